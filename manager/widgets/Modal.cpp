// SPDX-License-Identifier: GPL-3.0-or-later
#include "Modal.h"

#include "platform/ErrorReport.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWindow>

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
    // A screen reader names the window by its caption and reads the report from its description.
    box.setAccessibleDescription(text);
    box.setStandardButtons(QMessageBox::Ok);
    Modal::exec(box);
}

// Installed as the program starts. Every dialog goes through this file, so
// it is linked into every program that can show one.
[[maybe_unused]] const bool messageBoxInstalled = (ErrorReport::setMessageBox(&showMessageBox), true);

QPointer<QWidget>& mainWindow()
{
    static QPointer<QWidget> window;
    return window;
}

bool canOwn(const QWidget* candidate, const QWidget* window)
{
    return candidate && candidate != window && candidate->isVisible() && candidate->isWindow();
}

// A window the dialog owns, or the dialog's own: its list's popup, a
// message it opened. Activating one of them is no leaving the dialog.
bool belongsTo(QWindow* window, QWindow* dialog)
{
    for (QWindow* w = window; w; w = w->transientParent() ? w->transientParent() : w->parent())
        if (w == dialog)
            return true;
    return false;
}

// While a modal dialog is open the other windows of the program take no
// input; a desktop that activates one of them anyway (a click on the main
// window) would leave the program looking frozen, the keyboard nowhere. The
// dialog comes back to the front with the keyboard, as on Windows.
void keepModalDialogInFront()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    installed = true;
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [](QWindow* focused) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !focused || !modal->isVisible() || !modal->windowHandle())
            return;
        if (belongsTo(focused, modal->windowHandle()))
            return;
        QTimer::singleShot(0, modal, [dialog = QPointer<QWidget>(modal)] {
            if (dialog && dialog->isVisible() && dialog == QApplication::activeModalWidget()) {
                dialog->raise();
                dialog->activateWindow();
            }
        });
    });
}

Modal::Responder& currentResponder()
{
    static Modal::Responder responder;
    return responder;
}
}

void Modal::setMainWindow(QWidget* window)
{
    mainWindow() = window;
}

QWidget* Modal::owner(const QWidget* window)
{
    for (QWidget* candidate : {QApplication::activeModalWidget(), QApplication::activeWindow(),
                               static_cast<QWidget*>(mainWindow())})
        if (canOwn(candidate, window))
            return candidate;
    return nullptr;
}

void Modal::belongToOwner(QWidget& window)
{
    if (!window.isWindow())
        return;
    QWidget* owner = Modal::owner(&window);
    if (!owner)
        return;
    window.winId(); // the window's handle, made now if it was not yet
    if (QWindow* handle = window.windowHandle()) {
        owner->winId();
        if (handle->transientParent() == nullptr)
            handle->setTransientParent(owner->windowHandle());
    }
}

int Modal::exec(QDialog& dialog)
{
    keepModalDialogInFront();
    belongToOwner(dialog);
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
