#include "Modal.h"

#include "platform/ErrorReport.h"

#include <QDialog>
#include <QMessageBox>

namespace {
// The standard message box of the error reports (platform/ErrorReport).
void showMessageBox(const QString& text, MsgIcon icon, const QString& caption)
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

// Installed as the program starts. Every dialog goes through this file, so
// it is linked into every program that can show one.
[[maybe_unused]] const bool messageBoxInstalled = (ErrorReport::setMessageBox(&showMessageBox), true);

Modal::Responder& currentResponder()
{
    static Modal::Responder responder;
    return responder;
}
}

int Modal::exec(QDialog& dialog)
{
    if (Responder& responder = currentResponder())
        return responder(dialog);
    return dialog.exec();
}

Modal::ScopedResponder::ScopedResponder(Responder responder)
    : m_previous(std::move(currentResponder()))
{
    currentResponder() = std::move(responder);
}

Modal::ScopedResponder::~ScopedResponder()
{
    currentResponder() = std::move(m_previous);
}
