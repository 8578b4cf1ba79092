// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The add-ons installed in a team folder, recognised from its files alone.
#include <QString>
#include <QStringList>

// The team folder name of an entry of the remove-mode team list, by its
// position ("coventry" for Cooper, "murasama" for Honda); empty for none.
QString TeamFolderAtListPosition(int position);

// "Complete Car" first when the car marker is there, then one name per
// record file whose name begins with "zarvacc_" (exactly so), in the file
// system's order. Names found so far stay in names when it throws: VbError 76
// for a missing folder, 5 for a record name too short to hold a name.
void ListInstalledAddOnNames(const QString& teamFolderPath, QStringList& names);
