// SPDX-License-Identifier: GPL-3.0-or-later
// Operations on whole folders: create, copy, move, delete.
#include "FileSystem.h"

#include "FileSystemDetail.h"
#include "HostFiles.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QDirIterator>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <optional>
#include <filesystem>
#include <system_error>
#include <vector>

using namespace FileSystemDetail;
namespace fs = std::filesystem;

namespace {

using HostFiles::fail;
using HostFiles::fromStd;
using HostFiles::toStd;

// Removes the tree, deepest entries first, each one through the fault seam
// (shown: the Windows form of a host path).
void removeTree(const QString& host, const std::function<QString(const QString&)>& shown)
{
    std::error_code ec;
    const fs::path root = toStd(host);
    std::vector<fs::path> folders{root}; // each folder before those inside it
    fs::recursive_directory_iterator it(root, ec);
    if (ec)
        fail(ec, VbErr::PathNotFound, host);
    for (const fs::recursive_directory_iterator end; it != end;) {
        const fs::path path = it->path();
        const bool folder = it->is_directory(ec) && !it->is_symlink(ec);
        if (folder) {
            folders.push_back(path);
        } else {
            FileFaults::check(FileFaults::Op::Delete, shown(fromStd(path)));
            if (!fs::remove(path, ec) || ec)
                fail(ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory), VbErr::PathNotFound,
                     fromStd(path));
        }
        it.increment(ec);
        if (ec)
            fail(ec, VbErr::PathNotFound, host);
    }
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
        FileFaults::check(FileFaults::Op::Delete, shown(fromStd(*folder)));
        fs::remove(*folder, ec);
        if (ec)
            fail(ec, VbErr::PathNotFound, fromStd(*folder));
    }
}

// Renames a folder to a name that must be free: never onto a folder that
// appeared there meanwhile, not even an empty one.
void renameNoReplace(const QString& from, const QString& to)
{
    if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
                    RENAME_NOREPLACE)
        == 0)
        return;
    if (errno != EINVAL && errno != ENOSYS)
        throw VbError::onPath(AtomicFile::errorNumber(errno, VbErr::PathNotFound), to);
    // A file system without the flag: look, then rename.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        throw VbError::onPath(VbErr::FileExists, to);
    std::error_code ec;
    fs::rename(toStd(from), toStd(to), ec);
    if (ec)
        fail(ec, VbErr::PathNotFound, to);
}

// Whether the target folder is the source or lies inside it: a copy or move
// there would never end.
bool insideItself(const QString& hostSource, const QString& hostTarget)
{
    const QString sourceClean = QFileInfo(hostSource).canonicalFilePath();
    const QString targetClean = QDir::cleanPath(QFileInfo(hostTarget).absoluteFilePath());
    return targetClean == sourceClean || targetClean.startsWith(sourceClean + QLatin1Char('/'));
}

// Whether a symbolic link in the tree under root can be recreated as it is in
// a copy: a relative link whose target stays inside the tree.
bool linkStaysInside(const fs::path& link, const fs::path& root)
{
    std::error_code ec;
    const fs::path target = fs::read_symlink(link, ec);
    if (ec || target.empty() || target.is_absolute())
        return false;
    const fs::path base = root.lexically_normal();
    const fs::path lexical = (link.parent_path() / target).lexically_normal();
    const fs::path relative = lexical.lexically_relative(base);
    if (relative.empty() || *relative.begin() == "..")
        return false;
    // Through other links on the way it must stay inside too.
    const fs::path real = fs::weakly_canonical(link.parent_path() / target, ec);
    const fs::path realRoot = fs::weakly_canonical(root, ec);
    if (ec)
        return false;
    const fs::path realRelative = real.lexically_relative(realRoot);
    return !realRelative.empty() && *realRelative.begin() != "..";
}

// The first symbolic link under the host folder that a copy could not
// recreate as it is; empty when there is none.
QString firstForeignLink(const QString& hostRoot)
{
    const fs::path root = toStd(hostRoot);
    std::error_code ec;
    fs::recursive_directory_iterator it(root, ec);
    if (ec)
        fail(ec, VbErr::PathNotFound, hostRoot);
    for (const fs::recursive_directory_iterator end; it != end;) {
        if (it->is_symlink(ec) && !linkStaysInside(it->path(), root))
            return fromStd(it->path());
        it.increment(ec);
        if (ec)
            fail(ec, VbErr::PathNotFound, hostRoot);
    }
    return QString();
}

// Copies the tree under hostSource into hostTarget: each file with its
// permissions and modification time, each folder with its modification time,
// and each link inside the tree as the same relative link. A fresh target is
// ours alone, so its files need no write-beside step of their own. The walk
// reads each entry's type from the listing and each file's size with one
// stat, so a tree of small files costs little beyond the copying itself.
void copyTree(const QString& hostSource, const QString& hostTarget, bool fresh, bool overwrite,
              const FileSystem::Progress& progress, const std::function<QString(const QString&)>& shown,
              const QString& shownTarget)
{
    using Kind = HostFiles::Entry::Kind;
    const fs::path source = toStd(hostSource);
    const fs::path target = toStd(hostTarget);
    const std::string& sourceText = source.native();
    const std::size_t prefix = sourceText.size() + (sourceText.ends_with('/') ? 0 : 1);
    qint64 files = 0;
    qint64 bytes = 0;
    std::vector<std::pair<fs::path, std::timespec>> folderTimes;
    std::error_code ec;
    fs::create_directories(target, ec);
    if (ec)
        fail(ec, VbErr::PathNotFound, hostTarget);
    fs::recursive_directory_iterator it(source, ec);
    if (ec)
        fail(ec, VbErr::PathNotFound, hostSource);
    for (const fs::recursive_directory_iterator end; it != end;) {
        const fs::path& from = it->path();
        const fs::path to = target / from.native().substr(prefix);
        const QString fromHost = fromStd(from);
        const QString toHost = fromStd(to);
        const HostFiles::Entry entry = HostFiles::entryOf(from, VbErr::PathNotFound);
        if (entry.kind == Kind::Special) // a pipe, socket or device: no part of a folder we copy
            throw VbError::onPath(VbErr::PathFileAccess, fromHost);
        if (entry.kind != Kind::Folder) {
            // The seam sees the file read and the file written, as the user knows them.
            FileFaults::check(FileFaults::Op::Read, shown(fromHost));
            FileFaults::check(FileFaults::Op::Write, shownTarget + shown(toHost).mid(shown(hostTarget).size()));
        }
        if (entry.kind == Kind::Link) {
            if (!linkStaysInside(from, source))
                throw VbError::onPath(VbErr::BadFileName, fromHost);
            const fs::path link = fs::read_symlink(from, ec);
            if (ec)
                fail(ec, VbErr::PathNotFound, fromHost);
            if (!fresh && fs::is_symlink(fs::symlink_status(to, ec))) {
                if (!overwrite)
                    throw VbError::onPath(VbErr::FileExists, toHost);
                fs::remove(to, ec);
            }
            fs::create_symlink(link, to, ec);
            if (ec)
                fail(ec, VbErr::PathNotFound, toHost);
            ++files;
            if (progress)
                progress(files, bytes);
        } else if (entry.kind == Kind::Folder) {
            fs::create_directories(to, ec);
            if (ec)
                fail(ec, VbErr::PathNotFound, toHost);
            folderTimes.emplace_back(to, entry.modified);
        } else {
            if (fresh) {
                HostFiles::copyFileAsIs(from, to, entry);
            } else {
                if (QFileInfo::exists(toHost)) {
                    if (!overwrite)
                        throw VbError::onPath(VbErr::FileExists, toHost);
                    if (readOnly(toHost))
                        throw VbError::onPath(VbErr::PermissionDenied, toHost);
                }
                copyBeside(toHost, [&](const QString& temp) { HostFiles::copyFileAsIs(from, toStd(temp), entry); });
            }
            ++files;
            bytes += entry.size;
            if (progress)
                progress(files, bytes);
        }
        it.increment(ec);
        if (ec)
            fail(ec, VbErr::PathNotFound, hostSource);
    }
    // Folder times last, deepest first: writing into a folder changes its time.
    for (auto folder = folderTimes.rbegin(); folder != folderTimes.rend(); ++folder)
        HostFiles::setFolderTimes(folder->first, folder->second, folder->second);
    if (const std::optional<HostFiles::Entry> root = HostFiles::followedEntryOf(source))
        HostFiles::setFolderTimes(target, root->accessed, root->modified);
}

} // namespace

void FileSystem::CreateFolder(const QString& path) const
{
    FileFaults::check(FileFaults::Op::Write, path);
    const Resolved r = resolve(path);
    if (r.exists)
        throw VbError::onPath(VbErr::FileExists, path);
    const QString parent = parentOf(r.host);
    if (!QFileInfo(parent).isDir())
        throw VbError::onPath(VbErr::PathNotFound, path);
    AtomicFile::removeLeftovers(parent);
    std::error_code ec;
    if (!fs::create_directory(toStd(r.host), ec) || ec)
        throw VbError::onPath(
            AtomicFile::errorNumber(ec ? ec.value() : EEXIST, VbErr::PathNotFound), path);
    AtomicFile::syncFolder(parent);
}

void FileSystem::CopyFolder(const QString& source, const QString& target, bool overwrite,
                            const Progress& progress) const
{
    FileFaults::check(FileFaults::Op::Read, source);
    const Resolved src = resolve(source);
    if (!src.exists || !QFileInfo(src.host).isDir())
        throw VbError::onPath(VbErr::PathNotFound, source);
    const QString dst = targetFilePath(source, target);
    FileFaults::check(FileFaults::Op::Write, windowsPath(dst));
    if (insideItself(src.host, dst))
        throw VbError::onPath(VbErr::PermissionDenied, windowsPath(dst));
    if (!QFileInfo(parentOf(dst)).isDir())
        throw VbError::onPath(VbErr::PathNotFound, windowsPath(dst));
    if (QFileInfo(dst).isFile())
        throw VbError::onPath(VbErr::FileExists, windowsPath(dst));
    // Without overwrite the copy is a new folder or nothing: it never merges
    // into a folder that is there already, whatever the letter case of its name.
    if (!overwrite && (QFileInfo::exists(dst) || QFileInfo(dst).isSymLink()))
        throw VbError::onPath(VbErr::FileExists, windowsPath(dst));

    const QString link = firstForeignLink(src.host);
    if (!link.isEmpty()) // refused before anything is written
        throw VbError::onPath(VbErr::BadFileName, windowsPath(link));
    // A new target arrives whole: the tree is copied beside it and renamed into
    // place, so a failed copy leaves no half folder behind.
    const bool fresh = !QFileInfo::exists(dst);
    AtomicFile::removeLeftovers(parentOf(dst));
    const QString into = fresh ? AtomicFile::tempPathFor(dst) : dst;
    const AtomicFile::TempInUse inUse(into);
    const auto shown = [this](const QString& host) { return windowsPath(host); };
    mapped(*this, [&] {
        try {
            copyTree(src.host, into, fresh, overwrite, progress, shown, windowsPath(dst));
            // The copy's data and the names inside it last before a new target
            // takes its name: one sync of the target's file system, not one per file.
            AtomicFile::syncFileSystem(into);
            if (fresh) {
                renameNoReplace(into, dst);
                AtomicFile::syncFolder(parentOf(dst));
            }
        } catch (VbError& e) {
            if (fresh) {
                std::error_code ignored;
                fs::remove_all(toStd(into), ignored); // the partial copy is ours alone
                if (e.path().startsWith(into + QLatin1Char('/')) || e.path() == into)
                    e.setPath(dst + e.path().mid(into.size()));
            }
            throw;
        } catch (...) {
            if (fresh) {
                std::error_code ignored;
                fs::remove_all(toStd(into), ignored);
            }
            throw;
        }
    });
}

void FileSystem::MoveFolder(const QString& source, const QString& target, const Progress& progress) const
{
    FileFaults::check(FileFaults::Op::Move, source);
    const Resolved src = resolve(source);
    if (!src.exists || !QFileInfo(src.host).isDir())
        throw VbError::onPath(VbErr::PathNotFound, source);
    const QString dst = targetFilePath(source, target);
    if (QFileInfo::exists(dst) || QFileInfo(dst).isSymLink())
        throw VbError::onPath(VbErr::FileExists, windowsPath(dst));
    if (!QFileInfo(parentOf(dst)).isDir())
        throw VbError::onPath(VbErr::PathNotFound, windowsPath(dst));
    if (insideItself(src.host, dst)) // the folder itself exists, refused above
        throw VbError::onPath(VbErr::PermissionDenied, windowsPath(dst));

    AtomicFile::removeLeftovers(parentOf(src.host)); // a move changes both folders
    AtomicFile::removeLeftovers(parentOf(dst));
    int renameError = 0;
    if (::renameat2(AT_FDCWD, QFile::encodeName(src.host).constData(), AT_FDCWD, QFile::encodeName(dst).constData(),
                    RENAME_NOREPLACE)
        != 0) {
        renameError = errno;
        if (renameError == EINVAL || renameError == ENOSYS) { // a file system without the flag
            std::error_code ec;
            fs::rename(toStd(src.host), toStd(dst), ec);
            renameError = ec ? ec.value() : 0;
        }
    }
    if (renameError == 0) {
        AtomicFile::syncFolder(parentOf(dst));
        if (parentOf(dst) != parentOf(src.host))
            AtomicFile::syncFolder(parentOf(src.host));
        return;
    }
    if (renameError != EXDEV)
        throw VbError::onPath(AtomicFile::errorNumber(renameError, VbErr::PathNotFound), source);
    // Another file system. The folder steps aside first, so that its own name
    // never holds a half-removed tree; then the whole tree is copied (a new
    // target arrives whole or not at all), and only then the source removed.
    const QString aside = joinHost(parentOf(src.host), MovingAsideName(QFileInfo(src.host).fileName()));
    if (QFileInfo::exists(aside) || QFileInfo(aside).isSymLink())
        throw VbError::onPath(VbErr::FileExists, windowsPath(aside));
    std::error_code ec;
    fs::rename(toStd(src.host), toStd(aside), ec);
    if (ec)
        throw VbError::onPath(AtomicFile::errorNumber(ec.value(), VbErr::PathNotFound), source);
    AtomicFile::syncFolder(parentOf(src.host));
    try {
        CopyFolder(windowsPath(aside), windowsPath(dst), false, progress);
    } catch (...) {
        std::error_code ignored;
        fs::rename(toStd(aside), toStd(src.host), ignored);
        throw;
    }
    mapped(*this, [&] { removeTree(aside, [this](const QString& host) { return windowsPath(host); }); });
    AtomicFile::syncFolder(parentOf(src.host));
}

QString FileSystem::MovingAsideName(const QString& folderName)
{
    return folderName + QStringLiteral(".velmora-moving");
}

bool FileSystem::FolderCovers(const QString& whole, const QString& part) const noexcept
{
    try {
        const fs::path root = toStd(hostPath(part));
        const fs::path other = toStd(hostPath(whole));
        std::error_code ec;
        fs::recursive_directory_iterator it(root, fs::directory_options::none, ec);
        for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const fs::path there = other / it->path().lexically_relative(root);
            struct stat a {};
            struct stat b {};
            if (::lstat(it->path().c_str(), &a) != 0 || ::lstat(there.c_str(), &b) != 0)
                return false;
            if ((a.st_mode & S_IFMT) != (b.st_mode & S_IFMT))
                return false;
            if (S_ISREG(a.st_mode) && (a.st_size != b.st_size || a.st_mtim.tv_sec != b.st_mtim.tv_sec))
                return false;
        }
        return !ec;
    } catch (...) {
        return false;
    }
}

QString FileSystem::LinkNotCopied(const QString& folder) const
{
    const Resolved r = resolve(folder);
    if (!r.exists || !QFileInfo(r.host).isDir())
        throw VbError::onPath(VbErr::PathNotFound, folder);
    const QString link = mapped(*this, [&] { return firstForeignLink(r.host); });
    return link.isEmpty() ? QString() : windowsPath(link);
}

FileSystem::FolderSurvey FileSystem::Survey(const QString& folder, qint64 blockSize) const
{
    FileFaults::check(FileFaults::Op::List, folder);
    const Resolved r = resolve(folder);
    if (!r.exists || !QFileInfo(r.host).isDir())
        throw VbError::onPath(VbErr::PathNotFound, folder);
    using Kind = HostFiles::Entry::Kind;
    FolderSurvey survey;
    const qint64 block = blockSize > 0 ? blockSize : 4096;
    const auto blocks = [block](qint64 bytes) { return (bytes + block - 1) / block * block; };
    const auto note = [this](QString& first, const QString& host) {
        if (first.isEmpty())
            first = windowsPath(host);
    };
    const auto checkFolder = [&](const QString& host) {
        // Removing or adding an entry needs write and search rights on its folder.
        if (::faccessat(AT_FDCWD, QFile::encodeName(host).constData(), W_OK | X_OK, AT_EACCESS) != 0)
            note(survey.lockedFolder, host);
        if (::faccessat(AT_FDCWD, QFile::encodeName(host).constData(), R_OK | X_OK, AT_EACCESS) != 0)
            note(survey.unreadable, host);
        survey.roomNeeded += block; // a folder takes a block of its own
    };
    checkFolder(r.host);
    survey.foreignLink = mapped(*this, [&] {
        const QString link = firstForeignLink(r.host);
        return link.isEmpty() ? QString() : windowsPath(link);
    });
    const fs::path root = toStd(r.host);
    std::error_code ec;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec);
    if (ec)
        throw VbError::onPath(AtomicFile::errorNumber(ec.value(), VbErr::PathNotFound), folder);
    for (const fs::recursive_directory_iterator end; it != end;) {
        const QString host = fromStd(it->path());
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0) {
            const HostFiles::Entry entry = HostFiles::entryOf(it->path(), VbErr::PathNotFound);
            switch (entry.kind) {
            case Kind::Folder:
                checkFolder(host);
                break;
            case Kind::Special:
                note(survey.special, host);
                break;
            case Kind::Link:
                survey.roomNeeded += block;
                break;
            case Kind::File: {
                ++survey.files;
                survey.bytes += entry.size;
                survey.roomNeeded += blocks(entry.size);
                if (!(entry.permissions & S_IWUSR))
                    note(survey.readOnlyFile, host);
                try {
                    FileFaults::check(FileFaults::Op::Read, windowsPath(host));
                    const int fd = ::open(it->path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd < 0)
                        note(survey.unreadable, host);
                    else
                        ::close(fd);
                } catch (const VbError&) {
                    note(survey.unreadable, host);
                }
                break;
            }
            }
        }
        it.increment(ec);
        if (ec)
            throw VbError::onPath(AtomicFile::errorNumber(ec.value(), VbErr::PathNotFound), folder);
    }
    return survey;
}

qint64 FileSystem::BlockSize(const QString& folder) const
{
    const Resolved r = resolve(folder);
    if (!r.exists || !QFileInfo(r.host).isDir())
        throw VbError::onPath(VbErr::PathNotFound, folder);
    const int size = QStorageInfo(r.host).blockSize();
    return size > 0 ? size : 4096;
}

void FileSystem::DeleteFolder(const QString& path, bool force) const
{
    FileFaults::check(FileFaults::Op::Delete, path);
    const Resolved r = resolve(path);
    if (!r.exists || !QFileInfo(r.host).isDir())
        throw VbError::onPath(VbErr::PathNotFound, path);
    if (!force) {
        // Refuse before removing anything, rather than leave half a tree. A
        // link is removed as a link, whatever it points to or whether it points anywhere.
        QDirIterator it(r.host, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (!it.fileInfo().isSymLink() && readOnly(file))
                throw VbError::onPath(VbErr::PermissionDenied, windowsPath(file));
        }
    }
    AtomicFile::removeLeftovers(parentOf(r.host));
    mapped(*this, [&] { removeTree(r.host, [this](const QString& host) { return windowsPath(host); }); });
    AtomicFile::syncFolder(parentOf(r.host));
}
