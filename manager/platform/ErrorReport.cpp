#include "ErrorReport.h"

#include "Modal.h"
#include "resources/StringTable.h"

#include <QMessageBox>

namespace {
QString& storedTitle()
{
    static QString title;
    return title;
}
}

void ErrorReport::setTitle(const QString& title)
{
    storedTitle() = title;
}

QString ErrorReport::title()
{
    return storedTitle().isEmpty() ? LoadResString(102) : storedTitle();
}

void MsgBox(const QString& text, MsgIcon icon, const QString& caption)
{
    QMessageBox box;
    switch (icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    box.setWindowTitle(caption);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    Modal::exec(box);
}

void ErrorReport::show(const VbError& error, ReportStyle style)
{
    const QString number = QString::number(error.number());
    switch (style) {
    case ReportStyle::HandlerError:
        MsgBox(number + QLatin1Char('\n') + error.description(), MsgIcon::None, title() + QStringLiteral("Error"));
        break;
    case ReportStyle::Information:
        MsgBox(number + QLatin1Char('\n') + error.description(), MsgIcon::Information, title());
        break;
    case ReportStyle::Critical:
        MsgBox(number + QLatin1Char(' ') + error.description(), MsgIcon::Critical, title());
        break;
    }
}
