// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Answers the modal dialogs a test expects and records what they said.
#include "widgets/Modal.h"

#include <QList>
#include <QString>
#include <functional>

class QDialog;

struct ShownDialog
{
    QString className; // e.g. "QMessageBox", "frmMsgBox"
    QString text;      // the message text (a message box's text, else the first label's)
    QString caption;   // the window title
    int icon = 0;      // QMessageBox::Icon for message boxes
};

class ModalRecorder
{
public:
    // answer runs for every dialog after it is recorded; without one, message
    // boxes are acknowledged and other dialogs rejected.
    explicit ModalRecorder(std::function<int(QDialog&)> answer = {});

    QList<ShownDialog> shown;
    QStringList texts() const;

private:
    Modal::ScopedResponder m_guard;
};
