// SPDX-License-Identifier: GPL-3.0-or-later
#include "WorkProgress.h"

#include <QElapsedTimer>

namespace {
struct Running
{
    WorkProgress::Listener listener;
    qint64 files = 0;
    qint64 bytes = 0;
};

Running& running()
{
    static Running r;
    return r;
}

qint64 steadyMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}
}

void WorkProgress::advance(qint64 files, qint64 bytes)
{
    Running& r = running();
    if (!r.listener)
        return;
    r.files += files;
    r.bytes += bytes;
    r.listener(r.files, r.bytes, false);
}

WorkProgress::Finish::~Finish()
{
    Running& r = running();
    if (r.listener)
        r.listener(r.files, r.bytes, true);
}

WorkProgress::Scoped::Scoped(Listener listener)
    : m_previous(std::move(running().listener)), m_files(running().files), m_bytes(running().bytes)
{
    running() = {std::move(listener), 0, 0};
}

WorkProgress::Scoped::~Scoped()
{
    running() = {std::move(m_previous), m_files, m_bytes};
}

WorkProgress::Gate::Gate(Clock clock) : Gate(std::move(clock), Limits{}) {}

WorkProgress::Gate::Gate(Clock clock, Limits limits)
    : m_clock(clock ? std::move(clock) : Clock(steadyMs)), m_limits(limits), m_start(m_clock())
{
}

qint64 WorkProgress::Gate::elapsedMs() const
{
    return m_clock() - m_start;
}

WorkProgress::Gate::Step WorkProgress::Gate::next(qint64 filesDone, qint64 bytesDone)
{
    const qint64 now = m_clock();
    if (!m_shown) {
        if (filesDone < m_limits.files && bytesDone < m_limits.bytes && now - m_start < m_limits.showAfterMs)
            return Step::Nothing;
        m_shown = true;
        m_lastUpdate = now;
        return Step::Show;
    }
    if (now - m_lastUpdate < m_limits.tickMs)
        return Step::Nothing;
    m_lastUpdate = now;
    return Step::Update;
}
