// SPDX-License-Identifier: GPL-3.0-or-later
#include "AddOnProgress.h"

#include "carfolder/frmCarFolderProgress.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {
AddOnWork*& current()
{
    static AddOnWork* work = nullptr;
    return work;
}

WorkProgress::Gate::Clock& progressClock()
{
    static WorkProgress::Gate::Clock c;
    return c;
}

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}
}

AddOnWork::AddOnWork(QWidget* mainWindow, const QString& caption)
    : m_main(mainWindow), m_caption(caption), m_gate(progressClock())
{
    current() = this;
    qApp->installEventFilter(this);
    m_listening = std::make_unique<WorkProgress::Scoped>(
        [this](qint64 files, qint64 bytes, bool finished) { progressed(files, bytes, finished); });
}

AddOnWork::~AddOnWork()
{
    m_listening.reset();
    // Input that arrived meanwhile is dropped now, not delivered afterwards.
    QCoreApplication::processEvents();
    qApp->removeEventFilter(this);
    m_window.reset();
    current() = nullptr;
}

bool AddOnWork::Running()
{
    return current() != nullptr;
}

frmCarFolderProgress* AddOnWork::Window()
{
    AddOnWork* work = current();
    return work && work->m_window && work->m_window->isVisible() ? work->m_window.get() : nullptr;
}

AddOnWork::ScopedClock::ScopedClock(WorkProgress::Gate::Clock c) : m_previous(std::move(progressClock()))
{
    progressClock() = std::move(c);
}

AddOnWork::ScopedClock::~ScopedClock()
{
    progressClock() = std::move(m_previous);
}

bool AddOnWork::eventFilter(QObject* watched, QEvent* event)
{
    if (m_main && watched->isWidgetType() && isUserInput(event->type())) {
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() == m_main)
            return true; // the main window takes no input while the work runs
    }
    return QObject::eventFilter(watched, event);
}

void AddOnWork::progressed(qint64 files, qint64 bytes, bool finished)
{
    if (finished) {
        if (m_window)
            m_window->hide();
        return;
    }
    switch (m_gate.next(files, bytes)) {
    case WorkProgress::Gate::Step::Nothing:
        return;
    case WorkProgress::Gate::Step::Show:
        m_window = std::make_unique<frmCarFolderProgress>();
        m_window->setCaption(m_caption);
        m_window->Load();
        m_window->show();
        break;
    case WorkProgress::Gate::Step::Update:
        break;
    }
    m_window->ShowCounts(files, bytes, m_gate.elapsedMs());
    QCoreApplication::processEvents();
}
