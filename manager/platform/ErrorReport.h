// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The standard error report and the platform's standard message box.
#include "VbError.h"

#include <QString>
#include <exception>
#include <utility>

enum class ReportStyle {
    HandlerError, // OK only; caption is the title followed directly by "Error"
    Information,  // information icon; bare title as caption
    Critical,     // critical icon; "number description"; bare title as caption
};

enum class MsgIcon { None, Information, Critical, Exclamation, Question };

namespace ErrorReport {
// The program title shown in captions (string 102 until the start routine sets it).
void setTitle(const QString& title);
QString title();

// The report's text: the number, the description and, on a line of its own,
// the file the error is about.
QString text(const VbError& error, ReportStyle style);
// Shows a VbError in the given style.
void show(const VbError& error, ReportStyle style);
}

// The standard message box: text, OK button, icon and caption.
void MsgBox(const QString& text, MsgIcon icon, const QString& caption);

namespace ErrorReport {
// What shows the message box. This layer has no widgets: the widget layer
// installs it (widgets/Modal.cpp), so it is there in every program that can
// show a dialog. Without it, the text goes to the error output.
using MessageBoxFunction = void (*)(const QString& text, MsgIcon icon, const QString& caption);
void setMessageBox(MessageBoxFunction show);
}

// Runs a routine's body and reports any failure in the routine's style.
// Returns false when the body failed.
template <class Body>
bool Trap(ReportStyle style, Body&& body)
{
    try {
        std::forward<Body>(body)();
        return true;
    } catch (const VbError& e) {
        ErrorReport::show(e, style);
    } catch (const std::exception& e) {
        ErrorReport::show(VbError(VbErr::InvalidCall, QString::fromLocal8Bit(e.what())), style);
    }
    return false;
}
