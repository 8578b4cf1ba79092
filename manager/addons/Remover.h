#pragma once
// Removing an installed add-on from a team folder: an accessory file by file
// from its install record, a complete car as everything but the team's .dat file.
#include <QString>
#include <functional>

class AddOnPrompts;

enum class RemovalOutcome {
    Declined, // the user answered No; nothing changed
    Removed,  // done; the list was rebuilt and the user told
    Refused,  // the record names a path outside the team folder; nothing changed
    Failed,   // a file operation failed and was reported; the record stays for another try
};

// Whether removing this entry of the list removes the complete car: its name
// is "Complete Car" and the folder holds an add-on car. An accessory that was
// installed under that name into a folder without an add-on car is removed as
// the accessory it is.
bool RemovesCompleteCar(const QString& teamFolder, const QString& addOnName);

// Asks, removes, then runs relist (the list again) and tells the user.
// teamFolder is the team folder's name ("lotus", "coventry").
RemovalOutcome RemoveAddOn(const QString& teamFolder, const QString& addOnName, AddOnPrompts& prompts,
                           const std::function<void()>& relist = {});
