// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host's own file calls (POSIX) that the file-system object needs beyond
// Qt and std::filesystem: an entry's mode and times, setting them on a copy,
// and the device a path lies on. They are kept here, in one place.
//
// Paths are host paths; a tree walk passes std::filesystem paths, which keep
// a name's bytes as they are. Failures throw VbError naming the host path;
// the file-system object turns it into the Windows form.
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

namespace HostFiles {

std::filesystem::path toStd(const QString& host);
QString fromStd(const std::filesystem::path& path);

// Throws the classic error of a failed call, naming the host path.
[[noreturn]] void fail(const std::error_code& error, int notFound, const QString& host);

// An entry as the host stores it.
struct Entry
{
    // Special: a named pipe, socket or device, which no car set holds and a
    // copy must not open (a pipe would wait for a writer for ever).
    enum class Kind { File, Folder, Link, Special };
    Kind kind = Kind::File;
    unsigned permissions = 0;
    qint64 size = 0;
    std::timespec accessed{};
    std::timespec modified{};
};
// The entry itself, a symbolic link not followed; throws notFound (or the
// host's own error) when it cannot be read.
Entry entryOf(const std::filesystem::path& path, int notFound);
// What the path leads to, links followed; nothing when it cannot be read.
std::optional<Entry> followedEntryOf(const std::filesystem::path& path);

// Copies a file's bytes, its permissions and its modification time as they
// are: a read-only file stays read-only. For a folder copy. A failure to read
// names the source, a failure to write (a full disk: 61) the target.
void copyFileAsIs(const std::filesystem::path& source, const std::filesystem::path& target,
                  const Entry& sourceEntry);
// Copies a file's bytes with the source's permissions, but writable by us, as
// a copy on the game's file system would be. For a single-file copy.
void copyFileWritable(const QString& source, const QString& target);

// Sets a folder's times; a failure is let pass, as a folder's time is no
// part of the user's data.
void setFolderTimes(const std::filesystem::path& path, const std::timespec& accessed,
                    const std::timespec& modified);

// The names in a folder ("." and ".." left out): all of them, or only those
// that lead to a folder (links followed), or only the others. The types come
// from the directory listing itself, so a folder of thousands of entries costs
// no look-up per entry. Throws the classic error of a failed read, naming
// `shown`.
enum class Listed { All, Files, Folders };
QStringList listFolder(const QString& host, Listed which, const QString& shown);

// The device (file system) a path lies on; nothing when it cannot be read.
std::optional<quint64> deviceOf(const QString& host);

}
