// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextInput.h"
#include "platform/Trim.h"

#include <QMimeData>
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

QString FolderNameFilter(const QString& text)
{
    QString kept;
    for (const QChar c : text) {
        int keyAscii = c.unicode();
        FolderNameKeyFilter(keyAscii);
        if (keyAscii != 0 && keyAscii != 8)
            kept += c;
    }
    return kept;
}

FolderNameBox::FolderNameBox(QWidget* parent) : QPlainTextEdit(parent)
{
    // Composed input would bypass the key filter; the name needs none.
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void FolderNameBox::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    const QString kept = FolderNameFilter(source->text());
    if (!kept.isEmpty())
        insertPlainText(kept);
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
