// SPDX-License-Identifier: GPL-3.0-or-later
#include "DownloadFiles.h"

#include "DownloadNaming.h"
#include "platform/AtomicFile.h"
#include "platform/VbError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

qint64 KeptFreeBytes(qint64 driveBytes)
{
    if (driveBytes <= 0)
        return 0;
    return std::min(driveBytes / 20, qint64(256) << 20);
}

QString FinishDownload(const QString& hostFolder, const QString& workName, const QString& name,
                       const QSet<QString>& reserved)
{
    const QDir folder(hostFolder);
    const QString work = folder.filePath(workName);
    if (!QFileInfo(work).isFile())
        throw VbError(VbErr::FileNotFound,
                      QStringLiteral("File not found: %1").arg(QDir::toNativeSeparators(work)));
    // The engine wrote the file without a sync: its content lasts before it
    // takes its name, and the name lasts before the download counts as saved.
    if (const int error = AtomicFile::syncFile(work); error != 0)
        throw VbError::onPath(AtomicFile::errorNumber(error, VbErr::FileNotFound), QDir::toNativeSeparators(work));
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString free = FreeName(hostFolder, name, reserved);
        // QFile::rename never replaces an existing file.
        if (QFile::rename(work, folder.filePath(free))) {
            AtomicFile::syncFolder(hostFolder);
            return free;
        }
        if (!QFileInfo::exists(folder.filePath(free)))
            break;
    }
    throw VbError(VbErr::PathFileAccess,
                  QStringLiteral("The download could not be given its name in %1.").arg(QDir::toNativeSeparators(hostFolder)));
}

void DiscardDownload(const QString& hostFolder, const QString& workName)
{
    // The engine writes a partial file named after the work file until the
    // download completes, and removes it on its own only some time after a cancel.
    const QDir folder(hostFolder);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name == workName || name.startsWith(workName + QLatin1Char('.')))
            QFile::remove(folder.filePath(name));
    }
}

void SweepLeftoverWork(const QString& hostFolder, const QSet<QString>& inUse)
{
    const QDateTime anHourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QFileInfoList entries = QDir(hostFolder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        if (!IsWorkInProgressName(entry.fileName()) || inUse.contains(entry.fileName())
            || entry.lastModified().toUTC() > anHourAgo)
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}
