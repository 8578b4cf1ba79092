// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Wine prefixes of this machine, where a game may be installed: the one
// the player names ($WINEPREFIX), Wine's own (~/.wine), and those that the
// launchers keep (Lutris, Bottles, PlayOnLinux, Steam Play, Heroic, and
// prefixes under ~/Games).
//
// The launchers' files are outside input: they are read only up to a small
// size, and a path read from them only ever names a folder to look in.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct WinePrefix
{
    QString path;   // host folder, absolute and clean
    QString origin; // who keeps it: "WINEPREFIX", "Wine", "Lutris", "Bottles", …
    QString name;   // the game's, bottle's or drive's name where the launcher gives one

    // How the prefix is named to the player: "gpl (Bottles)".
    QString label() const;
};

// A folder that holds a prefix's drive_c (or its dosdevices).
bool IsWinePrefix(const QString& hostFolder);

// Every prefix in search order, each once: $WINEPREFIX (when set), ~/.wine,
// each Lutris game's prefix, the bottles (also of the Flatpak), the
// PlayOnLinux drives, Steam Play's pfx folders of every library, Heroic's
// prefixes, then the prefixes directly under ~/Games. The first three are
// listed even when missing, so that the player can be told; the launchers'
// folders give only the prefixes they hold.
QList<WinePrefix> FindWinePrefixes(const QString& home, const QString& winePrefixVariable);

// The prefix that a Lutris game's configuration names (its game: prefix:),
// or empty text. A leading "~/" stands for home.
QString LutrisGamePrefix(const QByteArray& yml, const QString& home);

// The library folders that Steam's libraryfolders.vdf lists (each entry's
// "path", or the value of a numbered key in the older form).
QStringList SteamLibraryFolders(const QByteArray& vdf);

// The prefix a host path lies in: the folder above the path's drive_c, or
// empty text when the path is in none.
QString PrefixOfHostPath(const QString& hostPath);
