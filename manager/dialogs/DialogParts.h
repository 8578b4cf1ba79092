#pragma once
// Small controls the textured dialogs are made of.
#include <QDialog>
#include <QLabel>

#include "platform/Trim.h"

class QKeyEvent;

// "MS Sans Serif" where the system has it, else a sans-serif of the same widths
// (Arial's), else the system's sans-serif; at the given size.
QFont DialogFont(double pointSize);

// An image control: shows a picture at its own size and raises Click and DblClick.
class ImageBox : public QLabel
{
    Q_OBJECT

public:
    explicit ImageBox(QWidget* parent = nullptr);
    void setPicture(const QPixmap& picture);

signals:
    void Click();
    void DblClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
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

// Common ground of the dialogs: a load step run once, before the first show,
// and the keys users expect (Enter presses the green button, Escape the red one
// or closes the window).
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
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    void LayOut();

    // Where a freshly loaded window stands: the middle of the screen.
    void CentreOnScreen();

private:
    bool handleKey(QKeyEvent* event);

    void FirstDisplay();

    bool m_loaded = false;
    bool m_displayed = false;
    QSize m_laidOutFor;
};

// Runs one layout step; a failing step is skipped and the next one still runs.
template <class Step>
void Attempt(Step&& step)
{
    try {
        step();
    } catch (...) {
    }
}
