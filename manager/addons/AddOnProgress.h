// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An installation or removal started from the main window. While it runs the
// main window takes no input (its clicks and keys are dropped, not kept for
// later) and no second operation can start; work that passes the limits of
// WorkProgress::Gate shows the car-folder copy's kind of progress window,
// with files and bytes done, which goes when the file work is over. The file
// work stays on this thread (its questions and messages are windows); the
// event loop turns only when the window is brought up to date.
#include "WorkProgress.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class QWidget;
class frmCarFolderProgress;

class AddOnWork : public QObject
{
public:
    AddOnWork(QWidget* mainWindow, const QString& caption);
    ~AddOnWork() override;

    // Whether an operation runs now: the add-on actions then do nothing.
    static bool Running();

    // The progress window while it is shown, else null (for tests).
    static frmCarFolderProgress* Window();

    // The clock the progress of operations started meanwhile is timed by.
    class ScopedClock
    {
    public:
        explicit ScopedClock(WorkProgress::Gate::Clock clock);
        ~ScopedClock();
        ScopedClock(const ScopedClock&) = delete;
        ScopedClock& operator=(const ScopedClock&) = delete;

    private:
        WorkProgress::Gate::Clock m_previous;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void progressed(qint64 files, qint64 bytes, bool finished);

    QPointer<QWidget> m_main;
    QString m_caption;
    WorkProgress::Gate m_gate;
    std::unique_ptr<frmCarFolderProgress> m_window;
    std::unique_ptr<WorkProgress::Scoped> m_listening;
};
