// Operations on whole folders: create, copy, move, delete.
#include "FileSystem.h"

#include "FileSystemDetail.h"
#include "HostFiles.h"

#include <QDir>
#include <QDirIterator>
#include <cerrno>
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

void removeTree(const QString& host)
{
    std::error_code ec;
    fs::remove_all(toStd(host), ec);
    if (ec)
        fail(ec, VbErr::PathNotFound, host);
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
              const FileSystem::Progress& progress)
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
    const Resolved src = resolve(source);
    if (!src.exists || !QFileInfo(src.host).isDir())
        throw VbError::onPath(VbErr::PathNotFound, source);
    const QString dst = targetFilePath(source, target);
    if (insideItself(src.host, dst))
        throw VbError::onPath(VbErr::PermissionDenied, windowsPath(dst));
    if (!QFileInfo(parentOf(dst)).isDir())
        throw VbError::onPath(VbErr::PathNotFound, windowsPath(dst));
    if (QFileInfo(dst).isFile())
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
    mapped(*this, [&] {
        try {
            copyTree(src.host, into, fresh, overwrite, progress);
            if (fresh) {
                std::error_code ec;
                fs::rename(toStd(into), toStd(dst), ec);
                if (ec)
                    fail(ec, VbErr::PathNotFound, dst);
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
    const Resolved src = resolve(source);
    if (!src.exists || !QFileInfo(src.host).isDir())
        throw VbError::onPath(VbErr::PathNotFound, source);
    const QString dst = targetFilePath(source, target);
    if (QFileInfo::exists(dst))
        throw VbError::onPath(VbErr::FileExists, windowsPath(dst));
    if (!QFileInfo(parentOf(dst)).isDir())
        throw VbError::onPath(VbErr::PathNotFound, windowsPath(dst));
    if (insideItself(src.host, dst)) // the folder itself exists, refused above
        throw VbError::onPath(VbErr::PermissionDenied, windowsPath(dst));

    AtomicFile::removeLeftovers(parentOf(src.host)); // a move changes both folders
    AtomicFile::removeLeftovers(parentOf(dst));
    std::error_code ec;
    fs::rename(toStd(src.host), toStd(dst), ec);
    if (!ec) {
        AtomicFile::syncFolder(parentOf(dst));
        if (parentOf(dst) != parentOf(src.host))
            AtomicFile::syncFolder(parentOf(src.host));
        return;
    }
    if (ec != std::errc::cross_device_link)
        throw VbError::onPath(AtomicFile::errorNumber(ec.value(), VbErr::PathNotFound), source);
    // Another file system. The folder steps aside first, so that its own name
    // never holds a half-removed tree; then the whole tree is copied (a new
    // target arrives whole or not at all), and only then the source removed.
    const QString aside = joinHost(parentOf(src.host), MovingAsideName(QFileInfo(src.host).fileName()));
    if (QFileInfo::exists(aside))
        throw VbError::onPath(VbErr::FileExists, windowsPath(aside));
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
    mapped(*this, [&] { removeTree(aside); });
    AtomicFile::syncFolder(parentOf(src.host));
}

QString FileSystem::MovingAsideName(const QString& folderName)
{
    return folderName + QStringLiteral(".velmora-moving");
}

QString FileSystem::LinkNotCopied(const QString& folder) const
{
    const Resolved r = resolve(folder);
    if (!r.exists || !QFileInfo(r.host).isDir())
        throw VbError::onPath(VbErr::PathNotFound, folder);
    const QString link = mapped(*this, [&] { return firstForeignLink(r.host); });
    return link.isEmpty() ? QString() : windowsPath(link);
}

void FileSystem::DeleteFolder(const QString& path, bool force) const
{
    const Resolved r = resolve(path);
    if (!r.exists || !QFileInfo(r.host).isDir())
        throw VbError::onPath(VbErr::PathNotFound, path);
    if (!force) {
        // Refuse before removing anything, rather than leave half a tree.
        QDirIterator it(r.host, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (readOnly(file))
                throw VbError::onPath(VbErr::PermissionDenied, windowsPath(file));
        }
    }
    AtomicFile::removeLeftovers(parentOf(r.host));
    mapped(*this, [&] { removeTree(r.host); });
    AtomicFile::syncFolder(parentOf(r.host));
}
