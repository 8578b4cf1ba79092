// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Input rules of the main window's text boxes.
#include <QPlainTextEdit>
#include <QString>

// KeyPress of the new car-folder name: digits, letters A-Z and a-z,
// Backspace and "_" pass; any other character comes back as 0 (discarded).
void FolderNameKeyFilter(int& keyAscii);

// What the new car-folder name keeps of a text: the characters the key
// filter lets through (Backspace aside, which is no character of a name).
QString FolderNameFilter(const QString& text);

// The box of the new car-folder name. Typed characters go through the key
// filter; text that arrives by any other way (the paste keys, the middle
// button, a drop) is filtered the same way before it goes in.
class FolderNameBox : public QPlainTextEdit
{
public:
    explicit FolderNameBox(QWidget* parent = nullptr);

protected:
    void insertFromMimeData(const QMimeData* source) override;
};

// LostFocus: the text without blanks at either end (other white space stays).
void TrimTextBox(QPlainTextEdit* box);

// MouseUp of the description box: nothing stays selected, caret at the start.
void DeselectTextBox(QPlainTextEdit* box);

// The whole text of a box, and replacing it.
QString TextOf(const QPlainTextEdit* box);
