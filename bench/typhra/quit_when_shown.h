// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ends the event loop once the window has painted itself for the first time,
// so that a whole-process timing measures start to window shown.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

class QuitWhenShown : public QObject {
public:
    explicit QuitWhenShown(QWidget* window)
        : m_window(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // After this paint is flushed to the screen.
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* m_window;
    bool m_done = false;
};
