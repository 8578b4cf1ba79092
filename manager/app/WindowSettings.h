// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The four settings the main window keeps in the store (section "Velmora"):
// AddOnsOnly (chk(1)), CarManagerDirectory (dir(0)), CarFolder (dir(2)) and
// AddOnCarFolder (dir(1)).
#include <QString>
#include <array>

class frmVLM;

// What the load made of each setting, so that the unload writes back only
// values that were loaded, or that the player changed since: a stored value
// that could not be shown (a folder that is gone, a store that could not be
// read) stays in the store.
struct WindowSettingsLoad
{
    struct Value
    {
        bool recorded = false; // the load got as far as this value
        bool loaded = false;   // the stored value is what the control shows
        QString shownAfterLoad;
    };
    Value addOnsOnly;
    std::array<Value, 3> folders; // CarManagerDirectory, CarFolder, AddOnCarFolder
};

// Applied at load. A missing AddOnsOnly is stored as "1" and ticks the box;
// a stored folder that no longer exists leaves its lists where they were.
// A failure of the store itself reaches the caller; what was recorded so far
// stays in `load`.
void LoadWindowSettings(frmVLM& form, WindowSettingsLoad& load);

// Saved at unload, in the order above, each value only when it was loaded or
// has changed since the load; a failure is reported and the remaining keys
// are not saved.
void SaveWindowSettings(frmVLM& form, const WindowSettingsLoad& load);

// At start, before the window is made: the remembered package folder of dir(0)
// is listed and its descriptor read on helper threads while the controls are
// built. A stored folder that cannot be found starts nothing.
void StartReadingRememberedPackage();
// Once the window has loaded: a reading the load did not take is dropped.
void DropRememberedPackageReading();
