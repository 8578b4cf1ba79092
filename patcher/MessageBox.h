// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every message box of Typhra goes through here, so that a test can take the
// place of the user.
#include <QMessageBox>
#include <QString>
#include <functional>

class QWidget;

struct MessageRecord {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString text;
    QString title;
};

using MessageHandler = std::function<void(QWidget* parent, const MessageRecord& message)>;

// Shows the standard message box with an OK button and waits for it, or hands
// the message to the handler installed in its place.
void showMessage(QWidget* parent, const MessageRecord& message);

// Installs a handler in place of the message box; an empty one puts the box
// back. Returns the handler it replaces.
MessageHandler setMessageHandler(MessageHandler handler);
