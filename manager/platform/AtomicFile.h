// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replacing a file so that it is always either the old file or the new one,
// whatever moment the program (or the machine) stops: the new content is
// written beside the target under a temporary name of our own, synced, renamed
// over the target, and the folder is synced so that the rename itself lasts.
//
// Temporary names are ".<target name>.vlm-<8 hex digits>.tmp". Such a file (or
// folder) left by a crash is removed at the next write to its folder.
//
// Paths here are host paths. Failures throw VbError with the host path of the
// file concerned; the file-system object turns it into the Windows form.
#include <QByteArray>
#include <QString>

namespace AtomicFile {

// A fresh temporary name beside hostTarget.
QString tempPathFor(const QString& hostTarget);

// True for a name of our own temporary naming.
bool isOwnTempName(const QString& name);

// Removes leftover temporaries of our own naming in hostFolder, once per
// folder and process (leftovers come from a process that died). Temporaries
// this process is still using are kept. Never throws.
void removeLeftovers(const QString& hostFolder);

// Marks a temporary as in use by this process, so that removeLeftovers keeps it.
class TempInUse
{
public:
    explicit TempInUse(const QString& hostTemp);
    ~TempInUse();
    TempInUse(const TempInUse&) = delete;
    TempInUse& operator=(const TempInUse&) = delete;

private:
    QString m_path;
};

// Replaces (or creates) hostTarget with bytes. An existing target keeps its
// permissions. On failure the target is as it was and no temporary is left.
void replace(const QString& hostTarget, const QByteArray& bytes);

// Makes hostTemp's content durable and renames it over hostTarget, then syncs
// the folder. On failure hostTemp is removed and hostTarget is as it was.
void commit(const QString& hostTemp, const QString& hostTarget);

// Makes a file's content durable (before it is renamed to a name that must
// stand for the whole file). Returns the errno of a failure, or 0.
int syncFile(const QString& hostFile);

// Syncs a folder's entries (after a rename, a create or a delete in it).
void syncFolder(const QString& hostFolder);

// Syncs the whole file system that holds hostFolder, once for many files
// written without a sync of their own.
void syncFileSystem(const QString& hostFolder);

// The classic error number of an errno value: 61 for a full disk.
int errorNumber(int error, int notFound);

}
