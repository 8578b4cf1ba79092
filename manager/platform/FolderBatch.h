// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Many files into or out of one folder, as an installation or a removal of
// an add-on does them. The folder is resolved and listed once; a name in it
// is matched without regard to letter case through that listing, as the
// file-system object resolves it (the exact name if present, else the first
// case-insensitive match in sorted order; new entries take the caller's
// spelling). Each copied file arrives whole: it is written beside its target
// under a temporary name, and Sync() makes every copy lasting with one sync of
// the folder's file system, only then renames the copies over their targets
// and syncs the folder, so that no name ever stands for a copy a power cut
// could leave short. Nothing is synced per file. The caller syncs before it
// overwrites anything it must not lose, and at its end; a copy that was not
// synced when the batch goes is dropped.
//
// The batch's listing is its own: the operation that owns the batch is the
// only writer to the folder while it lasts. Failures throw VbError naming the
// Windows-form path.
#include "AtomicFile.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class FileSystem;

class FolderBatch
{
public:
    // Throws 76 when the folder is not there.
    FolderBatch(const FileSystem& fs, const QString& windowsFolder);

    // The folder as given, and as found on the host.
    const QString& windowsFolder() const { return m_windowsFolder; }
    const QString& hostFolder() const { return m_hostFolder; }

    // The name as stored of the entry a name finds, or nothing.
    std::optional<QString> Find(const QString& name) const;
    bool FileExists(const QString& name) const;
    bool FolderExists(const QString& name) const;
    // Throws 53 for a missing file.
    bool IsReadOnly(const QString& name) const;
    // Whether the file is there and can be opened for reading; never a failure.
    bool IsReadable(const QString& name) const;
    qint64 FileLen(const QString& name) const; // throws 53
    // The Windows-form path of a name in the folder, as found.
    QString windowsPath(const QString& name) const;

    // Copies a file into the folder under targetName (the entry it finds, in
    // any case, is replaced at the next Sync()): complete or absent, kept
    // writable by us, with the source's other permissions; a read-only or same
    // target is refused with 70, a folder in the way with 58. Returns the
    // bytes copied.
    qint64 CopyIn(const QString& sourceWindowsPath, const QString& targetName);
    // The same from a file of another batch's folder, keeping its stored name.
    qint64 CopyIn(const FolderBatch& from, const QString& name);
    // Deletes a file of the folder; a file already gone counts as deleted, and
    // an entry of that name that is no file is left alone.
    void DeleteIfThere(const QString& name);

    // Makes every change so far lasting: one sync of the folder's file system,
    // then the copies renamed into place and the folder synced. A copy that
    // cannot be renamed is dropped and the first such failure thrown, after
    // the others are in place.
    void Sync();

    ~FolderBatch();
    FolderBatch(const FolderBatch&) = delete;
    FolderBatch& operator=(const FolderBatch&) = delete;

private:
    qint64 copy(const QString& hostSource, const QString& shownSource, const QString& targetName);
    void add(const QString& storedName);
    void beforeWrite();

    const FileSystem& m_fs;
    QString m_windowsFolder;
    QString m_hostFolder;
    QSet<QString> m_names;               // every entry, as stored
    QHash<QString, QString> m_firstFold; // case-folded name -> first such entry in sorted order
    bool m_written = false;
    // Copies written beside their targets, waiting for Sync().
    struct Waiting
    {
        QString temp;
        QString target;
        QString shownTarget;
        std::unique_ptr<AtomicFile::TempInUse> inUse;
    };
    std::vector<Waiting> m_waiting;
};
