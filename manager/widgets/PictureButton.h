// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A button drawn by its picture: the dialogs' green and red buttons and the
// main window's help books. It takes the keyboard focus, shows it with a
// dotted frame inside the picture, is pressed by a click, Space or Enter, and
// a screen reader finds it as the push button its accessible name says.
#include <QLabel>

class PictureButton : public QLabel
{
    Q_OBJECT

public:
    explicit PictureButton(QWidget* parent = nullptr);
    // Pressed from the keyboard or by a screen reader: the same as a click.
    void press() { emit Click(); }

signals:
    void Click();
    void DblClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_pressed = false;
};
