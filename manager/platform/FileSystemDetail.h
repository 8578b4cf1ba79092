// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file-system object (FileSystem.h, what callers use) is built in parts:
// FileSystemPaths.cpp (path mapping, case resolution, what is at a path),
// TextFiles.cpp (8-bit text files), FileOperations.cpp (single files) and
// FolderOperations.cpp (whole folders); the host's own calls are in
// HostFiles. This is what the parts share.
#include "AtomicFile.h"
#include "FileSystem.h"
#include "HostFiles.h"
#include "VbError.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <system_error>

namespace FileSystemDetail {

inline bool isSeparator(QChar c)
{
    return c == QLatin1Char('\\') || c == QLatin1Char('/');
}

inline bool endsWithSeparator(const QString& path)
{
    return !path.isEmpty() && isSeparator(path.back());
}

inline QString joinHost(const QString& folder, const QString& name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

inline QString parentOf(const QString& host)
{
    return QFileInfo(host).absolutePath();
}

inline bool readOnly(const QString& host)
{
    return !(QFileInfo(host).permissions() & QFileDevice::WriteOwner);
}

// Our own temporaries are never the user's files: a listing leaves them out,
// so nothing copies, moves or shows a half-written file.
inline QStringList withoutOwnTemporaries(QStringList names)
{
    names.removeIf([](const QString& name) { return AtomicFile::isOwnTempName(name); });
    return names;
}

// Runs body; a failure that names a host path names it in the Windows form.
// The host-side code below the file-system object names host paths.
template <class Body>
auto mapped(const FileSystem& fs, Body&& body)
{
    try {
        return body();
    } catch (VbError& e) {
        if (e.path().startsWith(QLatin1Char('/')))
            e.setPath(fs.windowsPath(e.path()));
        throw;
    }
}

// Copies into a sibling of the target, then renames it over the target, so
// that the target is the whole copy or as it was. copy(temp) writes the sibling.
template <class Copy>
void copyBeside(const QString& hostTarget, Copy&& copy)
{
    AtomicFile::removeLeftovers(parentOf(hostTarget));
    const QString temp = AtomicFile::tempPathFor(hostTarget);
    const AtomicFile::TempInUse inUse(temp);
    try {
        copy(temp);
    } catch (VbError& e) {
        std::error_code ignored;
        std::filesystem::remove(HostFiles::toStd(temp), ignored);
        if (e.path() == temp)
            e.setPath(hostTarget); // the temporary is ours; the user knows the target
        throw;
    }
    AtomicFile::commit(temp, hostTarget);
}

}
