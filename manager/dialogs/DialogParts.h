// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small controls the textured dialogs are made of.
#include <QDialog>
#include <QLabel>
#include <memory>
#include <vector>

#include "platform/Trim.h"
#include "widgets/PictureButton.h"

class QKeyEvent;

// "MS Sans Serif" where the system has it, else a sans-serif of the same widths
// (Arial's), else the system's sans-serif; at the given size.
QFont DialogFont(double pointSize);

// An image control: shows a picture at its own size and raises Click and DblClick.
// The dialogs' picture buttons are image controls: they take the keyboard focus
// (Tab, arrows) and show it with a dotted frame inside the picture.
class ImageBox : public PictureButton
{
    Q_OBJECT

public:
    explicit ImageBox(QWidget* parent = nullptr) : PictureButton(parent) {}
    void setPicture(const QPixmap& picture) { setPixmap(picture); }
};

// A rectangle outline one pixel wide; it draws a frame and takes no input.
class ShapeOutline : public QWidget
{
    Q_OBJECT

public:
    explicit ShapeOutline(QWidget* parent = nullptr, const QColor& colour = Qt::white);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_colour;
};

// A label in the dialogs' text style: plain text, transparent, top-left, word-wrapped.
QLabel* MakeDialogLabel(QWidget* parent, double pointSize, const QColor& colour);

class QScrollBar;
class QTextLayout;

// The text of a message or question window, in the dialogs' text style. It
// wraps at blanks and also after each "\" or "/", so a path breaks at its
// separators; a run too long for a line breaks anywhere. Text taller than the
// label scrolls, with a scroll bar at its right.
class MessageLabel : public QLabel
{
    Q_OBJECT

public:
    MessageLabel(QWidget* parent, double pointSize, const QColor& colour);

    // Height in pixels the whole text needs at the given width.
    int textHeightFor(int width) const;
    // The lines as they are shown, without their line ends.
    QStringList lines() const;
    // The width the text is laid out at: the label's less any scroll bar.
    int textWidth() const;
    QScrollBar* scrollBar() const { return m_scroll; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return textHeightFor(width); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    // One layout per paragraph, laid out at width; returns the total height.
    int layOut(std::vector<std::unique_ptr<QTextLayout>>& layouts, int width) const;
    void updateScrollBar();

    QScrollBar* m_scroll = nullptr;
    QString m_laidOutText;
    QSize m_laidOutSize;
};

// Common ground of the dialogs: a load step run once, before the first show,
// and the keys users expect: Tab and the arrow keys move between the picture
// buttons, Space and Enter press the one that has the focus (Enter elsewhere
// presses the green one), Escape answers with the red one or closes the window.
class VelmoraDialog : public QDialog
{
    Q_OBJECT

public:
    explicit VelmoraDialog(Qt::WindowFlags flags);
    // Runs the window's load steps if they have not run yet.
    void Load();
    bool IsLoaded() const { return m_loaded; }
    // Loads the window and shows it modally through the program's one modal seam.
    int ShowModal();

    // The window's place and size in twips; touching them loads the window.
    void Move(int left, int top, int width, int height);
    int Left();
    int Top();
    int Width();
    int Height();

protected:
    virtual void Form_Load() = 0;
    // Lays the window out for its current size: after load, and at every change of size.
    virtual void Form_Resize() {}
    virtual void EnterPressed() = 0;
    // Escape closes the window unless a dialog says otherwise.
    virtual void EscapePressed() { close(); }
    // Makes the window fit its text when it is first displayed.
    virtual void FitText() {}
    // What the window says, for a screen reader: its first label's text.
    virtual QString AccessibleMessage() const;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void LayOut();

    // Where a freshly loaded window stands: the middle of the window it belongs
    // to (see Modal::owner), or of the screen when none is shown.
    void CentreOnOwner();
    // Grows the window's height until the label holds all of its text, up to
    // the screen's height (the label scrolls beyond that); centred again if it
    // grew. True when it grew.
    bool GrowToFit(MessageLabel* label);

private:
    bool handleKey(QKeyEvent* event, QWidget* receiver);
    // The picture buttons that take the focus, in their order.
    QList<ImageBox*> focusButtons() const;
    void moveButtonFocus(ImageBox* from, int step);

    void FirstDisplay();
    // Names the window for a screen reader by its caption, else by the first
    // sentence of its message, which it carries as its description.
    void NameWindow();

    bool m_loaded = false;
    bool m_displayed = false;
    QSize m_laidOutFor;
};

// The first sentence of a text: up to the first full stop, question or
// exclamation mark that ends a word, or the first line end; blanks trimmed.
QString FirstSentence(const QString& text);

// Runs one layout step; a failing step is skipped and the next one still runs.
template <class Step>
void Attempt(Step&& step)
{
    try {
        step();
    } catch (...) {
    }
}
