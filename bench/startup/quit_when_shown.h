// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Ends the event loop once the window has painted itself for the first time,
// so that a whole-process timing measures start to window shown.
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>

// With --report-memory the process prints its peak resident memory at exit.
inline void ReportPeakMemoryAtExit(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--report-memory") == 0)
            std::atexit([] {
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                std::fprintf(stderr, "peak_rss_kb %ld\n", usage.ru_maxrss);
            });
}

class QuitWhenShown : public QObject
{
public:
    explicit QuitWhenShown(QWidget* window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // After this paint has reached the screen. exit() rather than
            // quit(): quit() asks every window to close, which Velmora answers
            // with its exit question.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    QWidget* m_window;
    bool m_done = false;
};

// The yardstick's window: the main window's size, shown, ending the run once
// painted. Every reference program starts its window through this.
inline void ShowBareWindow(QWidget& window)
{
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setFixedSize(627, 511);
    new QuitWhenShown(&window);
    window.show();
}
