// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// Shows the file chooser and returns the chosen file's full path, or empty text.
QString ChooseFile(const QString& startFolder, const QString& pattern, const QString& caption);

// Checks a folder as a game installation, asks the user, and on Yes switches
// the program to it. The folder has no final "\" unless it is a drive root.
bool ChangeInstallation(const QString& folder);

// Whether the folder holds a game installation, checked in the stated order.
enum class InstallationCheck { Valid, Invalid, TechnicalFailure };
InstallationCheck CheckInstallationFolder(const QString& folder);
