// SPDX-License-Identifier: GPL-3.0-or-later
// The file-system object's paths: Windows-form paths mapped to the host
// through the drive table, every component resolved without regard to letter
// case, and what is at a path.
#include "FileSystem.h"

#include "FileSystemDetail.h"
#include "HostFiles.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>

using namespace FileSystemDetail;

FileSystem::FileSystem() : m_drives(DriveTable::current()) {}

FileSystem::FileSystem(const DriveTable& drives) : m_drives(drives) {}

FileSystem::Resolved FileSystem::resolve(const QString& windowsPath) const
{
    if (windowsPath.size() < 2 || windowsPath[1] != QLatin1Char(':') || !windowsPath[0].isLetter())
        throw VbError::onPath(VbErr::BadFileName, windowsPath);
    const DriveTable::Drive* drive = m_drives.find(windowsPath[0]);
    if (!drive)
        throw VbError::onPath(VbErr::PathNotFound, windowsPath);
    if (!m_drives.isReady(drive->letter))
        throw VbError::onPath(VbErr::DiskNotReady, windowsPath);

    // Split into components; "." is dropped and ".." goes up, never above the drive root.
    QStringList parts;
    QString rest = windowsPath.mid(2);
    rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
    for (const QString& part : rest.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }

    Resolved r{drive->root, true};
    for (const QString& part : parts) {
        const QString exact = joinHost(r.host, part);
        if (!r.exists || QFileInfo::exists(exact)) {
            r.host = exact; // below a missing folder nothing exists, whatever the case
            continue;
        }
        QStringList matches;
        QDir dir(r.host);
        const QStringList names =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : names)
            if (name.compare(part, Qt::CaseInsensitive) == 0)
                matches.append(name);
        if (matches.isEmpty()) {
            r.host = exact; // new entries take the caller's spelling
            r.exists = false;
        } else {
            matches.sort();
            r.host = joinHost(r.host, matches.first());
            r.exists = QFileInfo::exists(r.host); // a dangling link is no entry to use
        }
    }
    return r;
}

QString FileSystem::hostPath(const QString& windowsPath) const
{
    return resolve(windowsPath).host;
}

QString FileSystem::windowsPath(const QString& hostPath) const
{
    const QString clean = QDir::cleanPath(QFileInfo(hostPath).absoluteFilePath());
    const DriveTable::Drive* best = nullptr;
    for (const DriveTable::Drive& d : m_drives.drives()) {
        const QString root = d.root;
        const bool under = clean == root || root == QLatin1String("/")
            || clean.startsWith(root + QLatin1Char('/'));
        if (under && (!best || root.size() > best->root.size()))
            best = &d;
    }
    if (!best)
        return QDir::toNativeSeparators(clean);
    QString rest = clean.mid(best->root == QLatin1String("/") ? 1 : best->root.size() + 1);
    if (clean == best->root)
        rest.clear();
    return QString(best->letter) + QStringLiteral(":\\") + rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

QList<QChar> FileSystem::Drives() const
{
    QList<QChar> letters;
    for (const DriveTable::Drive& d : m_drives.drives())
        letters.append(d.letter);
    return letters;
}

bool FileSystem::DriveReady(QChar letter) const
{
    return m_drives.isReady(letter);
}

QString FileSystem::GetFile(const QString& path) const
{
    const Resolved r = resolve(path);
    if (!r.exists || !QFileInfo(r.host).isFile())
        throw VbError::onPath(VbErr::FileNotFound, path);
    return windowsPath(r.host);
}

bool FileSystem::FileExists(const QString& path) const noexcept
{
    try {
        const Resolved r = resolve(path);
        return r.exists && QFileInfo(r.host).isFile();
    } catch (...) {
        return false;
    }
}

bool FileSystem::FolderExists(const QString& path) const noexcept
{
    try {
        const Resolved r = resolve(path);
        return r.exists && QFileInfo(r.host).isDir();
    } catch (...) {
        return false;
    }
}

namespace {

// The files, or the sub-folders, of a host folder. A name whose bytes are not
// valid text is listed too (with replacement characters) rather than passed
// over: the caller can then refuse it.
QStringList listFolder(const QString& host, bool subFolders, const QString& shown)
{
    return withoutOwnTemporaries(
        HostFiles::listFolder(host, subFolders ? HostFiles::Listed::Folders : HostFiles::Listed::Files, shown));
}

} // namespace

QStringList FileSystem::GetFiles(const QString& folder) const
{
    FileFaults::check(FileFaults::Op::List, folder);
    const Resolved r = resolve(folder);
    if (!r.exists || !QFileInfo(r.host).isDir())
        throw VbError::onPath(VbErr::PathNotFound, folder);
    return listFolder(r.host, false, folder);
}

QStringList FileSystem::GetSubFolders(const QString& folder) const
{
    const Resolved r = resolve(folder);
    if (!r.exists || !QFileInfo(r.host).isDir())
        throw VbError::onPath(VbErr::PathNotFound, folder);
    return listFolder(r.host, true, folder);
}

bool FileSystem::IsReadOnly(const QString& path) const
{
    const Resolved r = resolve(path);
    if (!r.exists)
        throw VbError::onPath(VbErr::FileNotFound, path);
    return readOnly(r.host);
}

bool FileSystem::FolderWritable(const QString& folder) const noexcept
{
    try {
        const Resolved r = resolve(folder);
        const QFileInfo info(r.host);
        return r.exists && info.isDir() && info.isWritable();
    } catch (...) {
        return false;
    }
}

bool FileSystem::IsReadable(const QString& path) const noexcept
{
    try {
        FileFaults::check(FileFaults::Op::Read, path);
        const Resolved r = resolve(path);
        if (!r.exists || !QFileInfo(r.host).isFile())
            return false;
        QFile file(r.host);
        return file.open(QIODevice::ReadOnly);
    } catch (...) {
        return false;
    }
}

qint64 FileSystem::FileLen(const QString& path) const
{
    const Resolved r = resolve(path);
    const QFileInfo info(r.host);
    if (!r.exists || !info.isFile())
        throw VbError::onPath(VbErr::FileNotFound, path);
    return info.size();
}

qint64 FileSystem::FreeBytes(const QString& folder) const
{
    const Resolved r = resolve(folder);
    if (!r.exists || !QFileInfo(r.host).isDir())
        throw VbError::onPath(VbErr::PathNotFound, folder);
    return QStorageInfo(r.host).bytesAvailable();
}

QString FileSystem::targetFilePath(const QString& source, const QString& target) const
{
    if (!endsWithSeparator(target))
        return hostPath(target);
    const Resolved folder = resolve(target);
    if (!folder.exists || !QFileInfo(folder.host).isDir())
        throw VbError::onPath(VbErr::PathNotFound, target);
    const QString name = QFileInfo(hostPath(source)).fileName();
    return hostPath(windowsPath(folder.host) + QLatin1Char('\\') + name);
}

bool FileSystem::SameVolume(const QString& a, const QString& b) const
{
    const std::optional<quint64> first = HostFiles::deviceOf(hostPath(a));
    if (!first)
        throw VbError::onPath(VbErr::PathNotFound, a);
    const std::optional<quint64> second = HostFiles::deviceOf(hostPath(b));
    if (!second)
        throw VbError::onPath(VbErr::PathNotFound, b);
    return *first == *second;
}

