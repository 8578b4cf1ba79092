// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Installing one package item into a team folder of the game, with backups of
// what it displaces. Everything it refuses, it refuses before any change.
#include <QString>

class PackageDescriptor;
class Prompts;

enum class InstallOutcome {
    Installed, // the files are in place and the user was told
    Refused,   // the user was told why; nothing was changed
    NoTeam,    // the team matches no team folder; nothing was changed, nothing said
    Failed,    // a file operation failed and was reported
    NotRead,   // the package's descriptor could not be read; reported, nothing changed
};

// One package item to install, as the package's descriptor describes it.
struct InstallRequest
{
    bool isAccessory = false;
    QString team;           // lower-cased; empty: the user chooses in the team chooser
    QString sourceFolder;   // the item's folder in the package
    QString itemName;
    QString standardFolder; // the package's standard folder, or empty
    QString packageFolder;
    // The package's descriptor as already read, or null: it is then read once here.
    const PackageDescriptor* package = nullptr;
};

// Failures are reported with the critical-icon report.
InstallOutcome InstallAddOn(const InstallRequest& request, Prompts& prompts);

// Gathers the item's kind, the team and the standard folder from the
// package's descriptor and installs it. An empty item name (no item listed)
// is refused with a message. A failure to read the descriptor is reported
// with the window handlers' report and gives NotRead.
InstallOutcome InstallPackageItem(const QString& packageFolder, const QString& itemName, Prompts& prompts);
