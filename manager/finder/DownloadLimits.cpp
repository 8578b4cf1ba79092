// SPDX-License-Identifier: GPL-3.0-or-later
#include "DownloadLimits.h"

#include "platform/SettingsStore.h"

#include <QStorageInfo>
#include <algorithm>

namespace {
constexpr qint64 kMB = 1024 * 1024;
}

qint64 DownloadLimitBytes()
{
    bool ok = false;
    const qint64 mb = SettingsStore::get(QStringLiteral("Zarvolab"), QStringLiteral("Velmora"),
                                         QStringLiteral("DownloadLimitMB"))
                          .trimmed()
                          .toLongLong(&ok);
    // A value too big to count in bytes is no limit the player meant.
    if (!ok || mb <= 0 || mb > (qint64(1) << 40))
        return kDefaultDownloadLimitMB * kMB;
    return mb * kMB;
}

DriveRoom RoomOn(const QString& hostFolder)
{
    QStorageInfo drive(hostFolder);
    if (!drive.isValid() || !drive.isReady())
        return {};
    return {drive.bytesAvailable(), drive.bytesTotal()};
}

QString ByteSizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    if (bytes < kMB)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    if (bytes < 1024 * kMB)
        return QStringLiteral("%1 MB").arg(double(bytes) / kMB, 0, 'f', 1);
    return QStringLiteral("%1 GB").arg(double(bytes) / (1024 * kMB), 0, 'f', 1);
}

QString DownloadStartRefusal(qint64 announced, qint64 limit, const DriveRoom& room)
{
    if (announced > limit)
        return QStringLiteral("it is %1, more than the %2 a download may take")
            .arg(ByteSizeText(announced), ByteSizeText(limit));
    if (room.available < 0)
        return {};
    const qint64 kept = KeptFreeBytes(room.total);
    // Whatever the size, the reserve must still be there when it starts.
    const qint64 needed = std::max<qint64>(announced, 0);
    if (room.available - needed < kept)
        return announced >= 0
            ? QStringLiteral("it is %1, and the drive has %2 free, of which %3 is kept free")
                  .arg(ByteSizeText(announced), ByteSizeText(room.available), ByteSizeText(kept))
            : QStringLiteral("the drive has only %1 free, of which %2 is kept free")
                  .arg(ByteSizeText(room.available), ByteSizeText(kept));
    return {};
}

QString DownloadStopReason(qint64 received, qint64 limit, const DriveRoom& room)
{
    if (received > limit)
        return QStringLiteral("it grew past the %1 a download may take").arg(ByteSizeText(limit));
    if (room.available >= 0 && room.available < KeptFreeBytes(room.total))
        return QStringLiteral("the drive has only %1 free, of which %2 is kept free")
            .arg(ByteSizeText(room.available), ByteSizeText(KeptFreeBytes(room.total)));
    return {};
}
