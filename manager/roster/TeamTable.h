// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The game's seven racing teams: number, name, folder under cars\cars67,
// car-file prefix, badge bitmap and place in the alphabetical team list.
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

// The roster always has this many driver sections, driver_1 .. driver_19.
inline constexpr int DriverCount = 19;

struct TeamRow
{
    short TeamNumber;
    const char* TeamName;
    const char* TeamFolder;
    const char* FilePrefix;
    int BadgeBitmap;
    short ListPosition;

    QString name() const { return QString::fromLatin1(TeamName); }
    QString folder() const { return QString::fromLatin1(TeamFolder); }
    QString prefix() const { return QString::fromLatin1(FilePrefix); }
    // " Brabham "
    QString badgeTooltip() const;
    // " Brabham Driver "
    QString driverTooltip() const;
};

// In TeamNumber order.
inline constexpr std::array<TeamRow, 7> TeamTable{{
    {0, "Brabham", "brabham", "bra", 105, 0},
    {1, "BRM", "brm", "brm", 106, 1},
    {2, "Cooper", "coventry", "cov", 107, 2},
    {3, "Eagle", "eagle", "eag", 108, 3},
    {4, "Ferrari", "ferrari", "fer", 109, 4},
    {5, "Lotus", "lotus", "lot", 110, 6},
    {6, "Honda", "murasama", "mur", 111, 5},
}};

// The bitmap shown where no racing team applies.
inline constexpr int BannerBitmap = 104;

// The row of a team number, or nullptr outside 0..6.
const TeamRow* TeamByNumber(int teamNumber);

// Folder or team name in any case ("coventry" and "cooper" both mean Cooper);
// -1 for anything else.
short TeamNumberFromFolder(const QString& name);
// Position in the alphabetical team list (Honda before Lotus); -1 for anything else.
short TeamListIndexFromFolder(const QString& name);

// The rows in the order of the team lists (ListPosition: by name, Honda before Lotus).
QList<const TeamRow*> TeamsInListOrder();
// The team names in that order, as the team lists show them.
QStringList TeamListNames();
