// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How far a long add-on operation has come, and when to say so. Widget-free:
// the installer and the remover count their files and bytes here; whoever
// runs the operation (the main window, through its progress window) listens
// for a while with WorkProgress::Scoped. Nobody listening costs nothing.
#include <QtGlobal>
#include <functional>

namespace WorkProgress {
// Files and bytes done so far in the running operation; finished once its
// file work is over (before its closing message or error report).
using Listener = std::function<void(qint64 filesDone, qint64 bytesDone, bool finished)>;

// Adds files and bytes to the running operation and tells the listener.
void advance(qint64 files, qint64 bytes);

// Tells the listener that the file work is over when it leaves its scope,
// also by an exception.
class Finish
{
public:
    Finish() = default;
    ~Finish();
    Finish(const Finish&) = delete;
    Finish& operator=(const Finish&) = delete;
};

class Scoped
{
public:
    explicit Scoped(Listener listener);
    ~Scoped();
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

private:
    Listener m_previous;
    qint64 m_files;
    qint64 m_bytes;
};

// When a long operation shows its progress window and how often the window
// is brought up to date. An operation shows it once its work passes a number
// of files or of bytes, or once it has run for about a second; after that the
// window is updated at most every tick, so that the event loop turns a few
// times a second, never once per file. Time comes from a clock that tests
// set, so they need no waiting.
class Gate
{
public:
    struct Limits
    {
        qint64 files = 1000;
        qint64 bytes = 256LL * 1024 * 1024;
        qint64 showAfterMs = 1000;
        qint64 tickMs = 100;
    };
    using Clock = std::function<qint64()>; // milliseconds, from any start

    enum class Step { Nothing, Show, Update };

    explicit Gate(Clock clock = {});
    Gate(Clock clock, Limits limits);
    // Given the totals so far, what the window should do now.
    Step next(qint64 filesDone, qint64 bytesDone);
    qint64 elapsedMs() const;
    bool shown() const { return m_shown; }

private:
    Clock m_clock;
    Limits m_limits;
    qint64 m_start;
    qint64 m_lastUpdate = 0;
    bool m_shown = false;
};
}
