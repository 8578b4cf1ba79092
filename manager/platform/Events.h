// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QCoreApplication>

// Lets the event loop run once, so the window stays responsive during long steps.
inline void DoEvents()
{
    QCoreApplication::processEvents();
}
