#pragma once
// Input rules of the main window's text boxes.
#include <QString>

class QPlainTextEdit;

// KeyPress of the new car-folder name: digits, letters A-Z and a-z,
// Backspace and "_" pass; any other character comes back as 0 (discarded).
void FolderNameKeyFilter(int& keyAscii);

// LostFocus: the text without blanks at either end (other white space stays).
void TrimTextBox(QPlainTextEdit* box);

// MouseUp of the description box: nothing stays selected, caret at the start.
void DeselectTextBox(QPlainTextEdit* box);

// The whole text of a box, and replacing it.
QString TextOf(const QPlainTextEdit* box);
