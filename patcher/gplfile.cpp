#include "gplfile.h"

#include "fieldvalue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace typhra {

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

} // namespace

FileResult writeFields(const QString& path, const FieldPositions& positions, const FieldValues& values)
{
    for (const QByteArray& value : values) {
        if (value.size() != kFieldLength)
            return {FileError::WriteFailed, QStringLiteral("bad field length")};
    }

    const QFileInfo info(path);
    if (!info.exists())
        return {FileError::NotFound, {}};
    if (!hasWritePermission(info))
        return {FileError::ReadOnly, {}};

    QByteArray content;
    {
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly))
            return {FileError::OpenFailed, in.errorString()};
        content = in.readAll();
        if (in.error() != QFileDevice::NoError)
            return {FileError::ReadFailed, in.errorString()};
    }

    for (int f = 0; f < kFieldCount; ++f) {
        const qint64 offset = positions[f] - 1;
        if (offset < 0 || offset + kFieldLength > content.size())
            return {FileError::TooShort, {}};
        // The release was decided at start; a file swapped since then is not ours to patch.
        if (!hasFontName(content.mid(offset, kFieldLength)))
            return {FileError::Changed, {}};
    }
    for (int f = 0; f < kFieldCount; ++f)
        content.replace(positions[f] - 1, kFieldLength, values[f]);

    QSaveFile out(path); // writes beside the file and renames over it; keeps permissions
    if (!out.open(QIODevice::WriteOnly))
        return {FileError::WriteFailed, out.errorString()};
    if (out.write(content) != content.size()) {
        const QString why = out.errorString();
        out.cancelWriting();
        return {FileError::WriteFailed, why};
    }
    if (!out.commit())
        return {FileError::WriteFailed, out.errorString()};
    return {};
}

} // namespace typhra
