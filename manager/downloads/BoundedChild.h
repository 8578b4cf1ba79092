// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Work that a hostile file could make costly, run in a child process with a
// ceiling on its memory and processor time, so that the program itself never
// pays more than the ceiling. The child is a fork of this process: the work
// runs there on copies of everything, answers with a text, and exits.
#include <QByteArray>
#include <functional>

class StopRequest;

struct ChildLimits
{
    qint64 memoryBytes = 256ll << 20; // address space beyond what the child starts with
    int cpuSeconds = 300; // the clock on the wall may run twice as long
};

struct ChildOutcome
{
    enum class End {
        Answered,    // the work ran to its end; answer holds what it said
        OutOfMemory, // it needed more memory than the ceiling
        OutOfTime,   // it used up its processor time
        Stopped,     // the user stopped it
        Failed,      // the child ended any other way (or could not be made)
    };
    End end = End::Failed;
    QByteArray answer;
};

// Runs work in a child under the limits; the calling thread waits, and ends
// the child when stop is requested. Where processes cannot be forked, runs
// the work here, without limits.
ChildOutcome RunBounded(const std::function<QByteArray()>& work, const ChildLimits& limits,
                        const StopRequest* stop = nullptr);
