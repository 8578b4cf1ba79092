// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderBatch.h"

#include "AtomicFile.h"
#include "FileSystem.h"
#include "HostFiles.h"
#include "VbError.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Converts a host path to the local 8-bit form that the POSIX calls below take.
QByteArray encoded(const QString& host)
{
    return QFile::encodeName(host);
}

using HostFiles::toStd;

} // namespace

// Checks the fault seam for listing, maps the folder to its host path and refuses anything that is
// not a directory. Sorting before add() lets the first spelling in sorted order keep each
// case-folded slot, so "A.txt" wins over "a.txt".
FolderBatch::FolderBatch(const FileSystem& fs, const QString& windowsFolder)
    : m_fs(fs), m_windowsFolder(windowsFolder)
{
    FileFaults::check(FileFaults::Op::List, windowsFolder);
    m_hostFolder = fs.hostPath(windowsFolder);
    struct stat st {};
    if (::stat(encoded(m_hostFolder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw VbError::onPath(VbErr::PathNotFound, windowsFolder);
    QStringList names = HostFiles::listFolder(m_hostFolder, HostFiles::Listed::All, windowsFolder);
    names.sort(); // the first match in sorted order wins, as the file-system object resolves
    for (const QString& name : names)
        add(name);
}

// Clears leftover temporaries only once per batch, at its first write; m_written makes later
// writes skip it.
void FolderBatch::beforeWrite()
{
    if (m_written)
        return;
    m_written = true;
    // Our own temporaries left by a process that died go at the first write.
    AtomicFile::removeLeftovers(m_hostFolder);
}

// Each fold keeps the spelling added first, and a later spelling of the same fold never replaces
// it.
void FolderBatch::add(const QString& storedName)
{
    m_names.insert(storedName);
    const QString folded = storedName.toCaseFolded();
    if (!m_firstFold.contains(folded))
        m_firstFold.insert(folded, storedName);
}

// An exact match wins over the folded lookup. With "A.txt" and "a.txt" both listed, Find("a.txt")
// gives "a.txt", while Find("A.TXT") gives "A.txt".
std::optional<QString> FolderBatch::Find(const QString& name) const
{
    if (m_names.contains(name))
        return name;
    const auto at = m_firstFold.constFind(name.toCaseFolded());
    if (at == m_firstFold.cend())
        return std::nullopt;
    return *at;
}

namespace {
bool statOf(const QString& host, struct stat& st)
{
    return ::stat(encoded(host).constData(), &st) == 0;
}
}

// A listed name whose host entry has since vanished gives false, because stat fails.
bool FolderBatch::FileExists(const QString& name) const
{
    const auto found = Find(name);
    struct stat st {};
    return found && statOf(m_hostFolder + QLatin1Char('/') + *found, st) && S_ISREG(st.st_mode);
}

bool FolderBatch::FolderExists(const QString& name) const
{
    const auto found = Find(name);
    struct stat st {};
    return found && statOf(m_hostFolder + QLatin1Char('/') + *found, st) && S_ISDIR(st.st_mode);
}

// Read-only means the owner write bit is clear.
bool FolderBatch::IsReadOnly(const QString& name) const
{
    const auto found = Find(name);
    struct stat st {};
    if (!found || !statOf(m_hostFolder + QLatin1Char('/') + *found, st))
        throw VbError::onPath(VbErr::FileNotFound, windowsPath(name));
    return !(st.st_mode & S_IWUSR);
}

// A fault at the seam counts as unreadable rather than as a failure. The file is then really
// opened and closed to test access.
bool FolderBatch::IsReadable(const QString& name) const
{
    try {
        FileFaults::check(FileFaults::Op::Read, windowsPath(name));
    } catch (const VbError&) {
        return false;
    }
    const auto found = Find(name);
    struct stat st {};
    if (!found || !statOf(m_hostFolder + QLatin1Char('/') + *found, st) || !S_ISREG(st.st_mode))
        return false;
    const int fd = ::open(encoded(m_hostFolder + QLatin1Char('/') + *found).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

qint64 FolderBatch::FileLen(const QString& name) const
{
    const auto found = Find(name);
    struct stat st {};
    if (!found || !statOf(m_hostFolder + QLatin1Char('/') + *found, st) || !S_ISREG(st.st_mode))
        throw VbError::onPath(VbErr::FileNotFound, windowsPath(name));
    return qint64(st.st_size);
}

// A name that is not found keeps the caller's spelling, e.g. "C:\Mods" and "x.dat" give
// "C:\Mods\x.dat".
QString FolderBatch::windowsPath(const QString& name) const
{
    QString folder = m_windowsFolder;
    if (!folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('\\');
    return folder + Find(name).value_or(name);
}

qint64 FolderBatch::CopyIn(const QString& sourceWindowsPath, const QString& targetName)
{
    return copy(m_fs.hostPath(sourceWindowsPath), sourceWindowsPath, targetName);
}

qint64 FolderBatch::CopyIn(const FolderBatch& from, const QString& name)
{
    const QString stored = from.Find(name).value_or(name);
    return copy(from.m_hostFolder + QLatin1Char('/') + stored, from.windowsPath(stored), stored);
}

// Every check runs before anything is written. A directory at the target is refused, and so is a
// target without owner write or one that is the source's own inode. The data then goes to a
// temporary beside the target and waits for Sync().
qint64 FolderBatch::copy(const QString& hostSource, const QString& shownSource, const QString& targetName)
{
    const QString target = Find(targetName).value_or(targetName);
    const QString shownTarget = windowsPath(target);
    FileFaults::check(FileFaults::Op::Read, shownSource);
    FileFaults::check(FileFaults::Op::Write, shownTarget);
    struct stat src {};
    if (!statOf(hostSource, src) || !S_ISREG(src.st_mode))
        throw VbError::onPath(VbErr::FileNotFound, shownSource);
    const QString hostTarget = m_hostFolder + QLatin1Char('/') + target;
    struct stat dst {};
    if (statOf(hostTarget, dst)) {
        if (S_ISDIR(dst.st_mode))
            throw VbError::onPath(VbErr::FileExists, shownTarget);
        if (!(dst.st_mode & S_IWUSR) || (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino))
            throw VbError::onPath(VbErr::PermissionDenied, shownTarget);
    }

    // Beside the target under a temporary name of our own, renamed over it
    // once it lasts (Sync).
    beforeWrite();
    const QString temp = AtomicFile::tempPathFor(hostTarget);
    // Ownership moves into the Waiting entry, so the marker lasts until m_waiting is cleared or
    // the batch is destroyed.
    auto inUse = std::make_unique<AtomicFile::TempInUse>(temp);
    std::error_code ec;
    fs::copy_file(toStd(hostSource), toStd(temp), fs::copy_options::overwrite_existing, ec);
    int error = ec.value();
    // A read-only source would give a read-only copy, so the owner write bit is added to keep it
    // replaceable by the batch.
    if (!error && !(src.st_mode & S_IWUSR) && ::chmod(encoded(temp).constData(), (src.st_mode & 07777) | S_IWUSR) != 0)
        error = errno;
    if (error) {
        std::error_code ignored;
        fs::remove(toStd(temp), ignored);
        // The error names the source if it vanished after the first stat, and otherwise the
        // target.
        const bool sourceGone = !statOf(hostSource, src);
        throw VbError::onPath(AtomicFile::errorNumber(error, VbErr::PathNotFound),
                              sourceGone ? shownSource : shownTarget);
    }
    m_waiting.push_back({temp, hostTarget, shownTarget, std::move(inUse)});
    // Recorded now, so Find sees the name before Sync renames the copy into place.
    add(target);
    return qint64(src.st_size);
}

void FolderBatch::DeleteIfThere(const QString& name)
{
    const auto found = Find(name);
    if (!found)
        return;
    const QString shown = windowsPath(*found);
    FileFaults::check(FileFaults::Op::Delete, shown);
    beforeWrite();
    const QString host = m_hostFolder + QLatin1Char('/') + *found;
    struct stat st {};
    if (!statOf(host, st) || !S_ISREG(st.st_mode))
        return; // no file of that name: a folder of that name is not it
    // ENOENT counts as deleted, since a file already gone is the wanted result.
    if (::unlink(encoded(host).constData()) != 0 && errno != ENOENT)
        throw VbError::onPath(AtomicFile::errorNumber(errno, VbErr::FileNotFound), shown);
    m_names.remove(*found);
    const QString folded = found->toCaseFolded();
    // If the removed name held its fold's slot, the remaining names of that fold are sorted and
    // the first takes over, keeping the constructor's rule.
    if (m_firstFold.value(folded) == *found) {
        m_firstFold.remove(folded);
        QStringList rest;
        for (const QString& n : std::as_const(m_names))
            if (n.toCaseFolded() == folded)
                rest.append(n);
        rest.sort();
        if (!rest.isEmpty())
            m_firstFold.insert(folded, rest.first());
    }
}

void FolderBatch::Sync()
{
    // Comes first so that every temporary's data lasts before a rename exposes it under the
    // target's name.
    AtomicFile::syncFileSystem(m_hostFolder);
    if (m_waiting.empty())
        return;
    std::optional<VbError> failure;
    for (const Waiting& w : m_waiting) {
        // A failed rename drops its temporary, and the remaining copies are still renamed before
        // the first failure is thrown.
        if (::rename(encoded(w.temp).constData(), encoded(w.target).constData()) == 0)
            continue;
        const int error = errno;
        ::unlink(encoded(w.temp).constData());
        if (!failure)
            failure = VbError::onPath(AtomicFile::errorNumber(error, VbErr::PathNotFound), w.shownTarget);
    }
    m_waiting.clear();
    AtomicFile::syncFolder(m_hostFolder);
    if (failure)
        throw *failure;
}

FolderBatch::~FolderBatch()
{
    // Copies that were never synced are removed, so no temporary outlives the batch.
    for (const Waiting& w : m_waiting)
        ::unlink(encoded(w.temp).constData());
}
