// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtomicFile.h"

#include "VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QSet<QString>& cleanedFolders()
{
    static QSet<QString> folders;
    return folders;
}

QSet<QString>& tempsInUse()
{
    static QSet<QString> temps;
    return temps;
}

QByteArray encoded(const QString& host)
{
    return QFile::encodeName(host);
}

[[noreturn]] void failErrno(int error, int notFound, const QString& host)
{
    throw VbError::onPath(AtomicFile::errorNumber(error, notFound), host);
}

// fsync, where the file system supports it.
int syncFd(int fd)
{
    if (::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP)
        return 0;
    return errno;
}

void removeQuietly(const QString& host)
{
    ::unlink(encoded(host).constData());
}

} // namespace

int AtomicFile::errorNumber(int error, int notFound)
{
    switch (error) {
    case ENOENT: case ENOTDIR: return notFound;
    case EACCES: case EPERM: case EROFS: case ETXTBSY: case EBUSY: return VbErr::PermissionDenied;
    case ENOSPC: case EDQUOT: return VbErr::DiskFull;
    case EEXIST: case ENOTEMPTY: return VbErr::FileExists;
    case ENAMETOOLONG: case EINVAL: return VbErr::BadFileName;
    default: return VbErr::PathFileAccess;
    }
}

QString AtomicFile::tempPathFor(const QString& hostTarget)
{
    const QFileInfo info(hostTarget);
    QString folder = info.absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder
        + QStringLiteral(".%1.vlm-%2.tmp")
              .arg(info.fileName())
              .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

bool AtomicFile::isOwnTempName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^\\..+\\.vlm-[0-9a-f]{8}\\.tmp$"));
    return pattern.match(name).hasMatch();
}

AtomicFile::TempInUse::TempInUse(const QString& hostTemp) : m_path(QDir::cleanPath(hostTemp))
{
    tempsInUse().insert(m_path);
}

AtomicFile::TempInUse::~TempInUse()
{
    tempsInUse().remove(m_path);
}

void AtomicFile::removeLeftovers(const QString& hostFolder)
{
    const QString folder = QDir::cleanPath(hostFolder);
    if (cleanedFolders().contains(folder))
        return;
    const QDir dir(folder);
    if (!dir.exists())
        return; // nothing to clean yet; look again at the next write
    cleanedFolders().insert(folder);
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QString& name : names) {
        if (!isOwnTempName(name))
            continue;
        const QString path = folder + QLatin1Char('/') + name;
        if (tempsInUse().contains(path))
            continue;
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(encoded(path).toStdString()), ignored);
    }
}

int AtomicFile::syncFile(const QString& hostFile)
{
    const int fd = ::open(encoded(hostFile).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = syncFd(fd);
    ::close(fd);
    return error;
}

void AtomicFile::syncFolder(const QString& hostFolder)
{
    const int fd = ::open(encoded(hostFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return; // the entries are there; only their durability is not confirmed
    syncFd(fd);
    ::close(fd);
}

void AtomicFile::syncFileSystem(const QString& hostFolder)
{
    const int fd = ::open(encoded(hostFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    if (::syncfs(fd) != 0)
        ::sync(); // where syncfs is refused, everything
    ::close(fd);
}

void AtomicFile::commit(const QString& hostTemp, const QString& hostTarget)
{
    const int fd = ::open(encoded(hostTemp).constData(), O_RDONLY | O_CLOEXEC);
    int error = fd < 0 ? errno : syncFd(fd);
    if (fd >= 0)
        ::close(fd);
    if (error == 0 && ::rename(encoded(hostTemp).constData(), encoded(hostTarget).constData()) != 0)
        error = errno;
    if (error != 0) {
        removeQuietly(hostTemp);
        failErrno(error, VbErr::PathNotFound, hostTarget);
    }
    syncFolder(QFileInfo(hostTarget).absolutePath());
}

void AtomicFile::replace(const QString& hostTarget, const QByteArray& bytes)
{
    const QString folder = QFileInfo(hostTarget).absolutePath();
    removeLeftovers(folder);

    struct stat existing {};
    const bool exists = ::stat(encoded(hostTarget).constData(), &existing) == 0;
    const QString temp = tempPathFor(hostTarget);
    const TempInUse inUse(temp);
    const int fd = ::open(encoded(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        failErrno(errno, VbErr::PathNotFound, hostTarget);

    int error = 0;
    if (exists && ::fchmod(fd, existing.st_mode & 07777) != 0)
        error = errno;
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (error == 0 && left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno != EINTR)
                error = errno;
            continue;
        }
        if (n == 0) {
            error = ENOSPC; // no progress on a regular file: no room left
            continue;
        }
        data += n;
        left -= n;
    }
    if (error == 0)
        error = syncFd(fd);
    if (::close(fd) != 0 && error == 0)
        error = errno; // some file systems report a full disk only here
    if (error == 0 && ::rename(encoded(temp).constData(), encoded(hostTarget).constData()) != 0)
        error = errno;
    if (error != 0) {
        removeQuietly(temp);
        failErrno(error, VbErr::PathNotFound, hostTarget);
    }
    syncFolder(folder);
}
