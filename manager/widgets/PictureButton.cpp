// SPDX-License-Identifier: GPL-3.0-or-later
#include "PictureButton.h"

#include "Accessibility.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

PictureButton::PictureButton(QWidget* parent) : QLabel(parent)
{
    InstallAccessibility();
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureButton::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    // The window's focus control, whether or not the window is active.
    if (window()->focusWidget() != this)
        return;
    // Inside the picture's shape when the control is cut to one (the help book).
    const QRect area = mask().isEmpty() ? rect() : mask().boundingRect() & rect();
    // A dark frame with white dots on it reads on the green and the red picture alike.
    QPainter painter(this);
    const QRect mark = area.adjusted(2, 2, -3, -3);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(mark);
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.drawRect(mark);
}

void PictureButton::focusInEvent(QFocusEvent* event)
{
    QLabel::focusInEvent(event);
    update();
}

void PictureButton::focusOutEvent(QFocusEvent* event)
{
    QLabel::focusOutEvent(event);
    update();
}

void PictureButton::mousePressEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a press and a release of the left button over the control.
    const bool click = m_pressed && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click)
        emit Click();
}

void PictureButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
    if (m_pressed)
        emit DblClick();
}

void PictureButton::keyPressEvent(QKeyEvent* event)
{
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    if (plain && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        press();
        return;
    }
    QLabel::keyPressEvent(event);
}
