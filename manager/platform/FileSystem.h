// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The file-system object. Callers pass Windows-form paths such as
// C:\sierra\gpl\driver.ini (either separator); every component is resolved
// without regard to letter case, as the game's own file system does. Failures throw VbError
// with the classic numbers and the Windows-form path of the file they are about.
// Every file replaced or copied arrives whole (see AtomicFile).
#include "DriveTable.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// A seam for tests: a hook that sees each file operation before it runs and
// may throw VbError (a full disk, an unreadable file) or change the disk
// (a file that vanishes). The program itself sets none.
namespace FileFaults {
enum class Op { Read, Write, Delete, Move, List };
using Hook = std::function<void(Op op, const QString& windowsPath)>;
void check(Op op, const QString& windowsPath);
class Scoped
{
public:
    explicit Scoped(Hook hook);
    ~Scoped();
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;

private:
    Hook m_previous;
};
}

// Lines of an 8-bit text file, read whole at open.
class TextReader
{
public:
    explicit TextReader(const QByteArray& content);
    QString ReadLine(); // throws 62 past the end
    bool AtEndOfStream() const;

private:
    QByteArray m_content;
    qsizetype m_pos = 0;
};

// A text file being written. It replaces its target only at Close(), and
// completely; a writer dropped without Close() leaves the target as it was.
class TextWriter
{
public:
    // shownPath is the Windows form that failures name.
    TextWriter(const QString& hostPath, const QString& shownPath);
    TextWriter(TextWriter&&) noexcept = default;
    TextWriter& operator=(TextWriter&&) = delete;

    void WriteLine(const QString& line); // ends the line with CR LF
    void Close();

private:
    QString m_hostPath;
    QString m_shownPath;
    QByteArray m_content;
    bool m_open = true;
};

class FileSystem
{
public:
    // Reports files and bytes copied so far as a folder copy goes on.
    using Progress = std::function<void(qint64 filesDone, qint64 bytesDone)>;

    FileSystem();
    explicit FileSystem(const DriveTable& drives);

    // Path mapping.
    QString hostPath(const QString& windowsPath) const;      // resolves case; throws 52, 71, 76
    QString windowsPath(const QString& hostPath) const;      // reverse mapping, no trailing "\"

    // Drives, in letter order.
    QList<QChar> Drives() const;
    bool DriveReady(QChar letter) const;

    QString GetFile(const QString& path) const; // full path as spelled on disk; throws 53, 71
    bool FileExists(const QString& path) const noexcept;
    bool FolderExists(const QString& path) const noexcept;
    // Names directly in the folder, as stored on disk, in the file system's own order.
    QStringList GetFiles(const QString& folder) const;      // throws 76
    QStringList GetSubFolders(const QString& folder) const; // throws 76
    bool IsReadOnly(const QString& path) const;
    // Whether new files can be made in the folder (as a replace beside a file needs).
    bool FolderWritable(const QString& folder) const noexcept;
    // Whether the file is there and can be opened for reading; never a failure.
    bool IsReadable(const QString& path) const noexcept;
    qint64 FileLen(const QString& path) const;            // throws 53
    // Bytes free for us on the drive that holds the folder; throws 76.
    qint64 FreeBytes(const QString& folder) const;

    TextReader OpenTextFile(const QString& path) const;     // throws 53, 70
    TextWriter CreateTextFile(const QString& path) const;   // throws 76
    QByteArray ReadAll(const QString& path) const;          // throws 53, 70
    void WriteAllAtomic(const QString& path, const QByteArray& bytes) const;

    // A target ending in "\" is a folder: the file keeps its name there.
    void CopyFile(const QString& source, const QString& target, bool overwrite = true) const;
    void MoveFile(const QString& source, const QString& target) const;
    void DeleteFile(const QString& path, bool force = false) const;
    void RenameFile(const QString& path, const QString& newName) const;

    void CreateFolder(const QString& path) const;
    // Without overwrite, a target that is there already (in any letter case)
    // is refused with 58: the copy is a new folder, never merged into one.
    void CopyFolder(const QString& source, const QString& target, bool overwrite = true,
                    const Progress& progress = {}) const;
    // Within a drive a rename; across drives the folder steps aside
    // (MovingAsideName), is copied whole, and only then removed.
    void MoveFolder(const QString& source, const QString& target,
                    const Progress& progress = {}) const;
    void DeleteFolder(const QString& path, bool force = false) const;
    // A folder copy keeps each file's permissions and modification time, and
    // recreates a relative symbolic link whose target lies inside the folder
    // as the same link. Any other link cannot be copied: this gives the first
    // such link under the folder (Windows form), or an empty text. A copy
    // refuses such a folder before it writes anything.
    QString LinkNotCopied(const QString& folder) const; // throws 76
    // Whether every entry under `part` is under `whole` too, by the same name
    // and kind, each file with the same size and modification time: a folder
    // copy, and what is left of one as it is deleted, is covered by its
    // original. False when either cannot be read whole; never a failure.
    bool FolderCovers(const QString& whole, const QString& part) const noexcept;
    // What a folder holds, for the checks before it is copied, moved or
    // deleted; each text is the first such entry (Windows form), or empty.
    struct FolderSurvey
    {
        qint64 files = 0;
        qint64 bytes = 0;
        qint64 roomNeeded = 0; // bytes a copy takes, in whole blocks, folders and links included
        QString lockedFolder;  // a folder (the root included) whose entries cannot be removed or added
        QString special;       // a named pipe, socket or device
        QString unreadable;    // a file or folder that cannot be read
        QString readOnlyFile;  // what a delete without force refuses
        QString foreignLink;   // as LinkNotCopied
    };
    // Walks the folder once; blockSize is that of the drive a copy would go to.
    FolderSurvey Survey(const QString& folder, qint64 blockSize) const; // throws 76
    qint64 BlockSize(const QString& folder) const;                     // throws 76
    // Whether two existing paths lie on one file system, so that a move
    // between them is a rename.
    bool SameVolume(const QString& a, const QString& b) const; // throws 76
    // A folder moved to another drive first steps aside under this name
    // beside itself, so its old name is free only once it is away, and what
    // is left after an interruption is easy to find.
    static QString MovingAsideName(const QString& folderName);

private:
    struct Resolved
    {
        QString host;
        bool exists = false;
    };
    Resolved resolve(const QString& windowsPath) const;
    // The host path a whole-file write goes to, once the write may go ahead:
    // 70 for a read-only file, 76 for a folder that is not there.
    QString writeTarget(const QString& windowsPath) const;
    QString targetFilePath(const QString& source, const QString& target) const;

    DriveTable m_drives;
};
