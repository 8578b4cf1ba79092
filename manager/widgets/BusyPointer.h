// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The screen's busy mouse pointer (hourglass), one switch for the whole program.
namespace BusyPointer {
void set(bool busy);
bool isBusy();

// Sets the busy pointer for a scope and restores what was there before.
class Scope
{
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

private:
    bool m_wasBusy;
};

// The normal pointer for as long as it lives (a question asked in the middle
// of busy work); the busy one comes back after, if it was there.
class Pause
{
public:
    Pause();
    ~Pause();
    Pause(const Pause&) = delete;
    Pause& operator=(const Pause&) = delete;

private:
    bool m_wasBusy;
};
}
