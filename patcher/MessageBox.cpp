// SPDX-License-Identifier: GPL-3.0-or-later
#include "MessageBox.h"

namespace {
MessageHandler& handler()
{
    static MessageHandler current;
    return current;
}
} // namespace

void showMessage(QWidget* parent, const MessageRecord& message)
{
    if (handler()) {
        handler()(parent, message);
        return;
    }
    QMessageBox box(message.icon, message.title, message.text, QMessageBox::Ok, parent);
    // A screen reader names the window by its caption and reads the message from its description.
    box.setAccessibleDescription(message.text);
    box.exec();
}

MessageHandler setMessageHandler(MessageHandler replacement)
{
    MessageHandler previous = std::move(handler());
    handler() = std::move(replacement);
    return previous;
}
