// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How much one download may take: a limit of its own (a setting, 2 GB unless
// the player sets another) and the room on the drive of the downloads folder,
// where a reserve is always left free. A site decides what it sends, so both
// are checked before a download starts and again while it is written.
#include "downloads/DownloadFiles.h" // KeptFreeBytes

#include <QString>

// The limit in bytes: the setting "DownloadLimitMB" (application "Zarvolab",
// section "Velmora") in megabytes, or 2048 when it is missing or not a
// positive whole number.
qint64 DownloadLimitBytes();
inline constexpr qint64 kDefaultDownloadLimitMB = 2048;

// The room on the drive holding a folder (a host path); -1 where unknown.
struct DriveRoom
{
    qint64 available = -1; // what this user may still write
    qint64 total = -1;
};
DriveRoom RoomOn(const QString& hostFolder);

// Why a download of the announced size (-1: not announced) may not start, as
// the end of a sentence; empty text when it may.
QString DownloadStartRefusal(qint64 announced, qint64 limit, const DriveRoom& room);

// Why a running download must stop now; empty text while it may go on.
QString DownloadStopReason(qint64 received, qint64 limit, const DriveRoom& room);

// "2.0 MB", "512 KB", "17 bytes".
QString ByteSizeText(qint64 bytes);
