#pragma once
// Installing one package item into a team folder of the game, with backups of
// what it displaces. Everything it refuses, it refuses before any change.
#include <QString>

class AddOnPrompts;

enum class InstallOutcome {
    Installed, // the files are in place and the user was told
    Refused,   // the user was told why; nothing was changed
    NoTeam,    // the team matches no team folder; nothing was changed, nothing said
    Failed,    // a file operation failed and was reported
};

// is accessory, team (lower-cased; empty: the user chooses), source folder
// (the item folder), item name, the package's standard folder (or empty) and
// the package folder. Failures are shown with the critical-icon report.
InstallOutcome InstallAddOn(bool isAccessory, const QString& team, const QString& sourceFolder,
                            const QString& itemName, const QString& standardFolder,
                            const QString& packageFolder, AddOnPrompts& prompts);

// Gathers the item's kind, the team and the standard folder from the
// package's descriptor and installs it. An empty item name (no item listed)
// is refused with a message. A failure to read the descriptor is reported
// with the window handlers' report and sets readFailed.
InstallOutcome InstallPackageItem(const QString& packageFolder, const QString& itemName, AddOnPrompts& prompts,
                                  bool* readFailed = nullptr);
