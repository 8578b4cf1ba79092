// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Velmora's windows through a screen reader's eyes (support/AccessibleWalk.h),
// its picture buttons counted as the buttons they are.
#include "support/AccessibleWalk.h"
#include "widgets/PictureButton.h"

// The faults of the window's shown controls; empty when a screen reader finds
// every one named and every picture button a named push button.
inline QStringList AccessibilityFaults(QWidget* window)
{
    return AccessibilityFaultsOf(window, [](QWidget* w) { return qobject_cast<PictureButton*>(w) != nullptr; });
}
