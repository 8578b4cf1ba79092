// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Names of downloaded files and of the folders archives unpack into. Pure
// text rules plus a look at what the downloads folder already holds; no
// widgets, no web engine.
#include <QSet>
#include <QString>

// Why a single name (of a file or folder, no separators) cannot be stored as
// it is on the game's file system and the host's: empty text when it can.
// Refused: an empty name, "." and "..", control and Windows-forbidden
// characters, a trailing blank or dot, a Windows device name (CON, PRN, AUX,
// NUL, COM1-9, LPT1-9, with any extension), more than 255 bytes of UTF-8.
QString NameRuleBroken(const QString& name);
constexpr qsizetype MaxNameBytes = 255;

// Whether the name is a Windows device name, whatever its extension and case.
bool IsDeviceName(const QString& name);

// A file name fit for the downloads folder, made from what the site suggests:
// the last path component only, no control characters or characters that
// Windows forbids, no leading dots (so never "..", never hidden), no trailing
// blanks or dots, no device name (an underscore follows one: "CON_"), at most
// 200 bytes of UTF-8. Empty or unusable: "download".
QString SafeDownloadName(const QString& suggested);

// The name split at its extension; a compound archive extension counts as
// one ("car.tar.gz" -> "car" + ".tar.gz"). A name without extension has "".
struct NameParts
{
    QString base;
    QString extension; // with its dot, or empty
};
NameParts SplitExtension(const QString& name);

// The name itself when no entry of the host folder has it (ignoring letter
// case, as the game's file system does) and it is not in reserved; else
// "base (1).ext", "base (2).ext" ... the first that is free.
QString FreeName(const QString& hostFolder, const QString& name, const QSet<QString>& reserved = {});

// The folder an archive unpacks into: its name without the archive extension
// ("Lotus 49.zip" -> "Lotus 49"), under the same rules as a download's name
// (no trailing blanks or dots, no device name); "archive" when nothing is left.
QString ArchiveFolderName(const QString& archiveName);

// Whether our own unfinished work (a download or an extraction in progress)
// uses this name in the downloads folder; such entries are never offered as
// downloads and are swept when they are left over from an earlier run.
bool IsWorkInProgressName(const QString& name);
QString DownloadWorkName(quint32 id, const QString& finalName);
QString ExtractionWorkPattern(); // QTemporaryDir template, relative to the folder
