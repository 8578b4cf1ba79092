// SPDX-License-Identifier: GPL-3.0-or-later
#include "HostFiles.h"

#include "AtomicFile.h"
#include "VbError.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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
        : S_ISREG(st.st_mode)        ? HostFiles::Entry::Kind::File
                                     : HostFiles::Entry::Kind::Special;
    entry.permissions = st.st_mode & 07777;
    entry.size = st.st_size;
    entry.accessed = st.st_atim;
    entry.modified = st.st_mtim;
    return entry;
}

// Copies the bytes over the target. A failure to open or read names the
// source, a failure to write the target: the library's own copy reports a
// full disk as an input/output error, and names neither file rightly.
void copyBytes(const fs::path& source, const fs::path& target)
{
    struct Fd
    {
        int fd = -1;
        ~Fd()
        {
            if (fd >= 0)
                ::close(fd);
        }
    };
    const QString sourceHost = HostFiles::fromStd(source);
    const QString targetHost = HostFiles::fromStd(target);
    Fd in;
    // Not blocking, so that a named pipe in the way cannot hold the copy.
    in.fd = ::open(source.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in.fd < 0)
        failErrno(VbErr::FileNotFound, sourceHost);
    struct stat st {};
    if (::fstat(in.fd, &st) != 0)
        failErrno(VbErr::FileNotFound, sourceHost);
    if (!S_ISREG(st.st_mode))
        throw VbError::onPath(VbErr::PathFileAccess, sourceHost);
    ::fcntl(in.fd, F_SETFL, ::fcntl(in.fd, F_GETFL) & ~O_NONBLOCK);
    Fd out;
    out.fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out.fd < 0)
        failErrno(VbErr::PathNotFound, targetHost);
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            failErrno(VbErr::FileNotFound, sourceHost);
        }
        if (got == 0)
            break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out.fd, buffer.data() + done, size_t(got - done));
            if (put < 0) {
                if (errno == EINTR)
                    continue;
                failErrno(VbErr::PathNotFound, targetHost);
            }
            done += put;
        }
    }
    const int fd = out.fd;
    out.fd = -1;
    if (::close(fd) != 0)
        failErrno(VbErr::PathNotFound, targetHost);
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
