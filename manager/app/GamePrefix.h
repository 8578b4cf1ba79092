// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's Wine prefix. Its drive letters are what the stored paths and
// the add-ons' records mean, so it belongs to the installation: the start
// takes $WINEPREFIX when the player sets it, else the prefix remembered with
// the game (setting WinePrefix, beside DriverIniFile), else ~/.wine; while
// searching for a game it looks in every prefix of the machine in turn.
//
// All of this applies only while the drive table follows the host: a table
// that a caller set (tests, tools) stays as it is, and the search runs over
// its drives alone, as it does on Windows.
#include "platform/DriveTable.h"
#include "platform/WinePrefixes.h"

#include <QList>
#include <QString>
#include <optional>

inline const QString kWinePrefixKey = QStringLiteral("WinePrefix");

// The drive table a start uses, from the remembered prefix (empty: none).
void UseStartPrefix(const QString& rememberedPrefix);

struct DriverIniSearch
{
    QString driverIni; // found, in the form of the drive table now in use; else empty
    struct Place
    {
        WinePrefix prefix;
        bool present = false; // it could be read; else it was passed over
    };
    QList<Place> searched; // the prefixes looked in; none for a caller's table
};

// The two default locations, first over every drive of each prefix in turn
// ($WINEPREFIX, ~/.wine, the launchers'), the prefix of the game found then
// becoming the drive table. A prefix that cannot be read is passed over.
DriverIniSearch SearchForDriverIni();

// The message of a start that found no game: string 103, and on a host with
// Wine prefixes which of them were searched and how to go on.
QString DriverIniNotFoundMessage(const DriverIniSearch& search);

// Where the driver.ini chooser opens: C:\ when the drive table has it ready
// (the prefix's drive_c), else the player's home.
QString ChooserStartFolder();

// A path the player chose (Windows form) that lies in a prefix's drive_c:
// that prefix's table and the path in it, so that drive letters mean that
// prefix's drives. Nothing when the path lies in no prefix, is already in
// its prefix's form, or the table does not follow the host.
struct PrefixMove
{
    DriveTable table;
    QString path;
};
std::optional<PrefixMove> PrefixMoveFor(const QString& windowsPath);

// Stores the prefix of the table in use as the game's (removes the setting
// when the table is no prefix that exists).
void RememberGamePrefix();

// The other prefixes of the machine that exist, for the installation chooser.
QList<WinePrefix> OtherWinePrefixes();
