// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every modal show of the program goes through here. The program runs the
// dialog's own event loop; a test installs a responder that answers the
// dialog instead (presses a button, picks a file) without a person.
#include <functional>

class QDialog;
class QWidget;

namespace Modal {
using Responder = std::function<int(QDialog& dialog)>;

// The program's main window: the owner of windows opened while no other
// window of the program is active.
void setMainWindow(QWidget* window);

// The window a window about to open belongs to: the modal dialog that is
// open, else the program's active window, else the main window; never the
// window itself. Null when none of them is shown.
QWidget* owner(const QWidget* window);

// Makes the window (a top-level one) belong to its owner before it is shown:
// the owner becomes its transient parent, so the desktop keeps it above the
// owner and, where windows cannot be placed by a program, places it there.
void belongToOwner(QWidget& window);

// Shows the dialog modally and returns its result code; it belongs to its
// owner, and activating another window of the program while it is open
// brings it back to the front with the keyboard.
int exec(QDialog& dialog);

// Installs a responder for as long as the guard lives; the previous one comes back after.
class ScopedResponder
{
public:
    explicit ScopedResponder(Responder responder);
    ~ScopedResponder();
    ScopedResponder(const ScopedResponder&) = delete;
    ScopedResponder& operator=(const ScopedResponder&) = delete;

private:
    Responder m_previous;
};
}
