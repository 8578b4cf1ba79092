#include "TextInput.h"
#include "platform/Trim.h"

#include <QPlainTextEdit>
#include <QTextCursor>

void FolderNameKeyFilter(int& keyAscii)
{
    const int c = keyAscii;
    const bool pass = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
        || c == 8 || c == 95;
    if (!pass)
        keyAscii = 0;
}

QString TextOf(const QPlainTextEdit* box)
{
    return box->toPlainText();
}

void TrimTextBox(QPlainTextEdit* box)
{
    const QString text = box->toPlainText();
    const QString trimmed = TrimBlanks(text);
    if (trimmed != text)
        box->setPlainText(trimmed);
}

void DeselectTextBox(QPlainTextEdit* box)
{
    QTextCursor cursor = box->textCursor();
    cursor.setPosition(0);
    box->setTextCursor(cursor);
}
