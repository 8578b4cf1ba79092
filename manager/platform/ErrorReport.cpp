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
