// SPDX-License-Identifier: GPL-3.0-or-later
#include "ErrorReport.h"

#include "resources/StringTable.h"

#include <cstdio>

namespace {
QString& storedTitle()
{
    static QString title;
    return title;
}

ErrorReport::MessageBoxFunction& installedMessageBox()
{
    static ErrorReport::MessageBoxFunction show = nullptr;
    return show;
}
}

void ErrorReport::setMessageBox(MessageBoxFunction show)
{
    installedMessageBox() = show;
}

void ErrorReport::setTitle(const QString& title)
{
    storedTitle() = title;
}

QString ErrorReport::title()
{
    return storedTitle().isEmpty() ? LoadResString(StringId::Title) : storedTitle();
}

void MsgBox(const QString& text, MsgIcon icon, const QString& caption)
{
    if (const ErrorReport::MessageBoxFunction show = installedMessageBox()) {
        show(text, icon, caption);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
}

QString ErrorReport::text(const VbError& error, ReportStyle style)
{
    const QString separator = style == ReportStyle::Critical ? QStringLiteral(" ") : QStringLiteral("\n");
    QString text = QString::number(error.number()) + separator + error.description();
    if (!error.path().isEmpty())
        text += QLatin1Char('\n') + error.path(); // the file it failed on, on a line of its own
    return text;
}

void ErrorReport::show(const VbError& error, ReportStyle style)
{
    switch (style) {
    case ReportStyle::HandlerError:
        MsgBox(text(error, style), MsgIcon::None, title() + QStringLiteral("Error"));
        break;
    case ReportStyle::Information:
        MsgBox(text(error, style), MsgIcon::Information, title());
        break;
    case ReportStyle::Critical:
        MsgBox(text(error, style), MsgIcon::Critical, title());
        break;
    }
}
