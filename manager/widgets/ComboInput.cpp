// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComboInput.h"

#include "Accessibility.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QStringListModel>

ComboBox::ComboBox(QWidget* parent) : QComboBox(parent)
{
    InstallAccessibility();
    // Editable through a line edit of our own: setEditable(true) would also
    // build the drop-down list at once, which waits here for the first drop-down.
    // The box types ahead by its own rule, without a completer. A line edit
    // that comes with one keeps QComboBox from building its default completer,
    // so every box lends the same idle one and takes it away again.
    static QPointer<QCompleter> none; // goes with the application
    if (!none) {
        none = new QCompleter(QCoreApplication::instance());
        none->setCompletionMode(QCompleter::InlineCompletion); // never builds a popup
    }
    auto* edit = new QLineEdit(this);
    // The edit part only ever shows list entries: typing moves the choice
    // (the type-ahead), and nothing else edits it, neither the Delete key nor
    // a paste by key, menu or middle button, nor a drop.
    edit->setReadOnly(true);
    edit->setCompleter(none);
    setLineEdit(edit);
    setCompleter(nullptr);
    // Leaving the box (Tab, a click elsewhere) or Enter chooses nothing: Qt
    // would choose the entry that matches the shown text, and a number shown
    // without being chosen would then fire a Click as the focus passes by.
    disconnect(edit, SIGNAL(editingFinished()), this, nullptr);
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(12);
    // With a placeholder the box chooses nothing when its first entry is
    // added, as the classic control does; an editable box never paints it.
    setPlaceholderText(QStringLiteral(" "));
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            emit Click();
    });
}

int ComboBox::SelStart() const
{
    const QLineEdit* edit = lineEdit();
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

int ComboBox::SelLength() const
{
    return int(lineEdit()->selectedText().size());
}

void ComboBox::setSelection(int start, int length)
{
    QLineEdit* edit = lineEdit();
    if (length > 0)
        edit->setSelection(start, length);
    else
        edit->setCursorPosition(start);
}

void ComboBox::setText(const QString& text)
{
    if (currentIndex() != -1)
        setCurrentIndex(-1);
    setEditText(text);
}

void ComboBox::setItems(const QStringList& items)
{
    const QSignalBlocker quiet(this);
    auto* list = qobject_cast<QStringListModel*>(model());
    if (!list) {
        list = new QStringListModel(this);
        setModel(list); // the box deletes the model it had
    }
    list->setStringList(items);
    setCurrentIndex(-1);
}

void ComboBox::showPopup()
{
    emit DropDown();
    QComboBox::showPopup();
}

int VbKeyCode(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Backspace:
        return VbKey::Backspace;
    case Qt::Key_Left:
        return VbKey::Left;
    case Qt::Key_F2:
        return VbKey::F2;
    default:
        return 0;
    }
}

int FindString(const QComboBox* box, const QString& text)
{
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemText(i).startsWith(text, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

void CloseDropDown(QComboBox* box)
{
    box->hidePopup();
}

void ComboResetKey(ComboBox* box, int keyCode)
{
    if (keyCode == VbKey::F2 || keyCode == VbKey::Backspace || keyCode == VbKey::Left)
        box->setCurrentIndex(0);
}

void ComboTypeAhead(ComboBox* box, int& keyAscii)
{
    const QString typed = QString(QChar(char16_t(keyAscii)));
    keyAscii = 0;
    const QString text = box->currentText();
    const QString search =
        (box->SelLength() == 0 ? text : text.left(box->SelStart())) + typed;
    const int idx = FindString(box, search);
    if (idx == -1)
        return;
    box->setCurrentIndex(idx);
    const int start = int(search.size());
    box->setSelection(start, int(box->currentText().size()) - start);
}
