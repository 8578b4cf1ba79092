// SPDX-License-Identifier: GPL-3.0-or-later
#include "GplFile.h"

#include "FieldValue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool findGplExe(const QString& folder)
{
    // The name filter matches without regard to case, like the game's own
    // directory search; only the exact spelling counts as found. Regular files
    // only: a pipe or device by that name would block or mislead the reads.
    const QStringList names = QDir(folder).entryList({QString::fromLatin1(kGplFileName)}, QDir::Files);
    return names.contains(QString::fromLatin1(kGplFileName), Qt::CaseSensitive);
}

FileResult readFields(const QString& path, const FieldPositions& positions, FieldValues* values)
{
    QFile file(path);
    if (!file.exists())
        return {FileError::NotFound, {}};
    if (!file.open(QIODevice::ReadOnly))
        return {FileError::OpenFailed, file.errorString()};
    FieldValues read;
    for (int f = 0; f < kFieldCount; ++f) {
        const qint64 offset = positions[f] - 1;
        if (offset < 0 || offset >= file.size())
            continue; // past the end: an empty value, which no check accepts
        if (!file.seek(offset))
            return {FileError::ReadFailed, file.errorString()};
        read[f] = file.read(kFieldLength);
        if (file.error() != QFileDevice::NoError)
            return {FileError::ReadFailed, file.errorString()};
    }
    *values = read;
    return {};
}

namespace {

bool hasWritePermission(const QFileInfo& info)
{
    // Root may write anything; the permission bits still say whether the
    // user marked the file read-only, and that is honoured.
    return info.permissions()
        & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther);
}

QString systemText(int error)
{
    return error ? QString::fromLocal8Bit(std::strerror(error)) : QString();
}

// An open descriptor, closed on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

bool readRange(int fd, qint64 offset, QByteArray* bytes)
{
    qint64 done = 0;
    while (done < bytes->size()) {
        const ssize_t n = ::pread(fd, bytes->data() + done, size_t(bytes->size() - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO; // the file ended early
            return false;
        }
        done += n;
    }
    return true;
}

// One write of the whole range; a short write goes on where it stopped.
// written: whether any byte reached the file.
bool writeRange(ByteWriter& writer, int fd, qint64 offset, const QByteArray& bytes, bool* written)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = writer.writeAt(fd, offset + done, bytes.constData() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += n;
        *written = true;
    }
    return true;
}

// Writes the range, syncs it and reads it back; 0 on success, else the error
// (EIO when the bytes read back differ).
int writeSyncedAndVerified(ByteWriter& writer, int fd, qint64 offset, const QByteArray& bytes, bool* written)
{
    if (!writeRange(writer, fd, offset, bytes, written) || writer.sync(fd) != 0)
        return errno ? errno : EIO;
    QByteArray back(bytes.size(), '\0');
    if (!readRange(fd, offset, &back))
        return errno ? errno : EIO;
    return back == bytes ? 0 : EIO;
}

} // namespace

qint64 ByteWriter::writeAt(int fd, qint64 offset, const char* data, qint64 size)
{
    return ::pwrite(fd, data, size_t(size), off_t(offset));
}

int ByteWriter::sync(int fd)
{
    return ::fsync(fd);
}

ByteWriter& systemWriter()
{
    static ByteWriter writer;
    return writer;
}

FileResult writeFields(const QString& path, const FieldPositions& positions, const FieldValues& values,
                       ByteWriter& writer)
{
    for (const QByteArray& value : values) {
        if (value.size() != kFieldLength)
            return {FileError::WriteFailed, QStringLiteral("bad field length")};
    }

    // Every check comes before the first byte is written.
    const QFileInfo info(path);
    if (!info.exists())
        return {FileError::NotFound, {}};
    if (!hasWritePermission(info))
        return {FileError::ReadOnly, {}};

    // Opened for writing in place: no new file, so owner, permissions, inode
    // and every hard link stay as they are, and a folder we may not write to
    // does not matter.
    Descriptor file;
    file.fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (file.fd < 0) {
        if (errno == ENOENT)
            return {FileError::NotFound, {}};
        return {FileError::OpenFailed, systemText(errno)};
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0)
        return {FileError::ReadFailed, systemText(errno)};
    if (!S_ISREG(st.st_mode))
        return {FileError::OpenFailed, {}};

    qint64 first = -1;
    qint64 end = 0;
    for (int f = 0; f < kFieldCount; ++f) {
        const qint64 offset = positions[f] - 1;
        if (offset < 0 || offset + kFieldLength > st.st_size)
            return {FileError::TooShort, {}};
        first = first < 0 ? offset : std::min(first, offset);
        end = std::max(end, offset + kFieldLength);
    }
    QByteArray original(end - first, '\0');
    if (!readRange(file.fd, first, &original))
        return {FileError::ReadFailed, systemText(errno)};
    QByteArray patched = original;
    for (int f = 0; f < kFieldCount; ++f) {
        const qint64 at = positions[f] - 1 - first;
        // The release was decided at start; a file swapped since then is not ours to patch.
        if (!hasFontName(original.mid(at, kFieldLength)))
            return {FileError::Changed, {}};
        patched.replace(at, kFieldLength, values[f]);
    }

    bool written = false;
    const int failure = writeSyncedAndVerified(writer, file.fd, first, patched, &written);
    if (failure == 0)
        return {};
    FileResult result;
    result.error = failure == ENOSPC || failure == EDQUOT ? FileError::DiskFull : FileError::WriteFailed;
    result.systemText = result.error == FileError::DiskFull ? QString() : systemText(failure);
    // Put the range back as it was; whether that worked is part of the report.
    // A write that failed before its first byte changed nothing.
    bool rewritten = false;
    result.restored = !written || writeSyncedAndVerified(writer, file.fd, first, original, &rewritten) == 0;
    return result;
}
