// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>
#include <functional>

class InstanceLock;

// The start routine: sets the program-wide paths, finds driver.ini (stored
// path, then two passes over the drives, then the user), refreshes the working
// copy and opens the main window. Returns whether the main window was opened.
bool Main();

// Opens the main window modelessly; tests replace it to stay headless.
void SetMainWindowOpener(std::function<void()> opener);

// The whole program: application set-up, Main, then the event loop.
int RunVelmora();

// The one message for a stored driver.ini path that no longer works: names
// the path, asks for the installation to be chosen again on the
// "GPL Directory" page, and says what the driver list shows until then.
QString InstallationMissingMessage(const QString& driverIni, bool workingCopy);
// Shows that message, as the start does.
void ShowInstallationMissing(const QString& driverIni, bool workingCopy);

// One Velmora per user: takes the lock, or says that Velmora is already
// running and returns false, and the start ends there.
bool ClaimSingleInstance(InstanceLock& lock);
