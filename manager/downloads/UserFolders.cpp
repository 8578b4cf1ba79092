// SPDX-License-Identifier: GPL-3.0-or-later
#include "UserFolders.h"

#include "platform/VbError.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString g_downloads;
QString g_profile;

// The canonical form when the path exists, else the cleaned absolute one.
QString comparable(const QString& hostPath)
{
    const QFileInfo info(hostPath);
    const QString canonical = info.canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

bool inside(const QString& path, const QString& folder)
{
    const QString p = comparable(path);
    const QString f = comparable(folder);
    // The game's file system ignores letter case, so a folder spelled
    // differently is still the game's.
    return p.compare(f, Qt::CaseInsensitive) == 0
        || p.startsWith(f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'), Qt::CaseInsensitive);
}
} // namespace

QString DownloadsFolder()
{
    if (!g_downloads.isEmpty())
        return g_downloads;
    QString base = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (base.isEmpty())
        base = QDir::homePath();
    return QDir(base).filePath(QStringLiteral("Velmora"));
}

QString WebProfileFolder()
{
    if (!g_profile.isEmpty())
        return g_profile;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("webprofile"));
}

void SetDownloadsFolder(const QString& hostFolder)
{
    g_downloads = hostFolder;
}

void SetWebProfileFolder(const QString& hostFolder)
{
    g_profile = hostFolder;
}

QString PrepareDownloadsFolder(const QString& gameHostFolder)
{
    const QString folder = DownloadsFolder();
    if (!gameHostFolder.isEmpty() && inside(folder, gameHostFolder))
        throw VbError(VbErr::PathFileAccess,
                      QStringLiteral("The downloads folder %1 lies inside the game folder; nothing is downloaded there.")
                          .arg(QDir::toNativeSeparators(folder)));
    if (!QDir().mkpath(folder))
        throw VbError(VbErr::PathNotFound,
                      QStringLiteral("The downloads folder %1 could not be made.").arg(QDir::toNativeSeparators(folder)));
    return folder;
}
