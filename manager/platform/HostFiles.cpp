#include "HostFiles.h"

#include "AtomicFile.h"
#include "VbError.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void failErrno(int notFound, const QString& host)
{
    throw VbError::onPath(AtomicFile::errorNumber(errno, notFound), host);
}

HostFiles::Entry entryFromStat(const struct stat& st)
{
    HostFiles::Entry entry;
    entry.kind = S_ISLNK(st.st_mode) ? HostFiles::Entry::Kind::Link
        : S_ISDIR(st.st_mode)        ? HostFiles::Entry::Kind::Folder
                                     : HostFiles::Entry::Kind::File;
    entry.permissions = st.st_mode & 07777;
    entry.size = st.st_size;
    entry.accessed = st.st_atim;
    entry.modified = st.st_mtim;
    return entry;
}

// Copies the bytes over the target. A failure names the target when the
// source is there, else the source.
void copyBytes(const fs::path& source, const fs::path& target)
{
    std::error_code ec;
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        std::error_code ignored;
        const bool sourceThere = fs::exists(source, ignored);
        HostFiles::fail(ec, VbErr::PathNotFound, HostFiles::fromStd(sourceThere ? target : source));
    }
}

} // namespace

fs::path HostFiles::toStd(const QString& host)
{
    return fs::path(QFile::encodeName(host).toStdString());
}

QString HostFiles::fromStd(const fs::path& path)
{
    return QFile::decodeName(path.c_str());
}

void HostFiles::fail(const std::error_code& error, int notFound, const QString& host)
{
    throw VbError::onPath(AtomicFile::errorNumber(error.value(), notFound), host);
}

QStringList HostFiles::listFolder(const QString& host, Listed which, const QString& shown)
{
    DIR* dir = ::opendir(QFile::encodeName(host).constData());
    if (!dir)
        throw VbError::onPath(AtomicFile::errorNumber(errno, VbErr::PathNotFound), shown);
    QStringList names;
    int error = 0;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            error = errno;
            break;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (which != Listed::All) {
            bool folder = entry->d_type == DT_DIR;
            if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
                struct stat st {};
                folder = ::fstatat(::dirfd(dir), name, &st, 0) == 0 && S_ISDIR(st.st_mode);
            }
            if (folder != (which == Listed::Folders))
                continue;
        }
        names.append(QFile::decodeName(name));
    }
    ::closedir(dir);
    if (error != 0)
        throw VbError::onPath(AtomicFile::errorNumber(error, VbErr::PathNotFound), shown);
    return names;
}

HostFiles::Entry HostFiles::entryOf(const fs::path& path, int notFound)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        failErrno(notFound, fromStd(path));
    return entryFromStat(st);
}

std::optional<HostFiles::Entry> HostFiles::followedEntryOf(const fs::path& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return entryFromStat(st);
}

void HostFiles::copyFileAsIs(const fs::path& source, const fs::path& target, const Entry& sourceEntry)
{
    copyBytes(source, target);
    if (::chmod(target.c_str(), sourceEntry.permissions) != 0)
        failErrno(VbErr::PathNotFound, fromStd(target));
    const struct timespec times[2] = {sourceEntry.accessed, sourceEntry.modified};
    if (::utimensat(AT_FDCWD, target.c_str(), times, 0) != 0)
        failErrno(VbErr::PathNotFound, fromStd(target));
}

void HostFiles::copyFileWritable(const QString& source, const QString& target)
{
    struct stat st {};
    if (::stat(QFile::encodeName(source).constData(), &st) != 0)
        failErrno(VbErr::FileNotFound, source);
    const fs::path to = toStd(target);
    copyBytes(toStd(source), to);
    if (!(st.st_mode & S_IWUSR))
        ::chmod(to.c_str(), (st.st_mode & 07777) | S_IWUSR);
}

void HostFiles::setFolderTimes(const fs::path& path, const std::timespec& accessed, const std::timespec& modified)
{
    const struct timespec times[2] = {accessed, modified};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
}

std::optional<quint64> HostFiles::deviceOf(const QString& host)
{
    struct stat st {};
    if (::stat(QFile::encodeName(host).constData(), &st) != 0)
        return std::nullopt;
    return quint64(st.st_dev);
}
