#pragma once
// Every modal show of the program goes through here. The program runs the
// dialog's own event loop; a test installs a responder that answers the
// dialog instead (presses a button, picks a file) without a person.
#include <functional>

class QDialog;

namespace Modal {
using Responder = std::function<int(QDialog& dialog)>;

// Shows the dialog modally and returns its result code.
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
