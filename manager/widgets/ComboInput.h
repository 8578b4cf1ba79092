// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The combo boxes of the main window and their shared keyboard behaviour:
// typing jumps to the first entry that begins with what has been typed, and
// the edit part only ever shows list entries.
#include <QComboBox>

class QKeyEvent;

// A drop-down combo with an edit part. Click fires whenever an entry becomes
// the chosen one, by the user or by code; clearing the list, or entries being
// added, chooses nothing and fires nothing, and putting text into the edit
// part does not fire it either.
class ComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);

    // The edit part's selection, counted from 0; the start is the caret when
    // nothing is selected.
    int SelStart() const;
    int SelLength() const;
    void setSelection(int start, int length);

    // Text into the edit part; the chosen entry becomes none, without a Click.
    void setText(const QString& text);

    // Replaces every entry by these, choosing none and firing nothing. The
    // entries become one list of texts (no item data) set in one go rather
    // than one item object each: a package can hold thousands of items.
    void setItems(const QStringList& items);

    void showPopup() override;

signals:
    void Click();
    void DropDown();
};

// Key codes of the classic keyboard events.
namespace VbKey {
inline constexpr int Backspace = 8;
inline constexpr int Left = 37;
inline constexpr int F2 = 113;
}
// The classic key code of a Qt key (the keys this window reacts to), else 0.
int VbKeyCode(int qtKey);

// CB_FINDSTRING: the first entry, from the top, that begins with the text,
// ignoring letter case; -1 when none does.
int FindString(const QComboBox* box, const QString& text);

// CB_SHOWDROPDOWN with false: ask the box to hide its list.
void CloseDropDown(QComboBox* box);

// KeyDown: F2, Backspace and Left choose the first entry.
void ComboResetKey(ComboBox* box, int keyCode);

// KeyPress: the prefix search. The character itself is always discarded
// (keyAscii comes back 0).
void ComboTypeAhead(ComboBox* box, int& keyAscii);
