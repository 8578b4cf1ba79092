// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Removing an installed add-on from a team folder: an accessory file by file
// from its install record, a complete car as everything but the team's .dat
// file, moved into a dated backup folder.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "PackageFormat.h"

class Prompts;
class FileSystem;

enum class RemovalOutcome {
    Declined,   // the user answered No; nothing changed
    Removed,    // done; the list was rebuilt and the user told
    Incomplete, // done, except files that could not be restored; they were kept and the user told which
    Refused,    // the record names a path outside the team folder; nothing changed
    Failed,     // a file operation failed and was reported; the record stays for another try
};

// Whether removing this entry of the list removes the complete car: its name
// is "Complete Car" and the folder holds an add-on car. An accessory that was
// installed under that name into a folder without an add-on car is removed as
// the accessory it is.
bool RemovesCompleteCar(const QString& teamFolder, const QString& addOnName);

// Undoing one accessory of a team folder, as "Remove Files" does and as a
// reinstallation does first. Files that a later accessory replaced again are
// left alone: this accessory's state of them passes to that later record, so
// stacked accessories can be removed in any order.
class AccessoryUndo
{
public:
    // Reads the accessory's record and the records of the accessories
    // installed after it. Throws VbError; a record that names a file outside
    // the team folder throws UnsafeRecord.
    AccessoryUndo(const FileSystem& fs, const QString& teamFolder, const QString& name);

    struct UnsafeRecord
    {
        QString name;
    };
    // The record no longer says what the accessory put in (emptied, cut off).
    struct DamagedRecord
    {
        QString record; // its file name
    };

    // What would keep the undo from completing, checked before any change:
    // each entry is "file: reason".
    QStringList obstacles() const;
    // Undoes the accessory; the record goes last, so that an undo cut short
    // can be run again. Returns the files it could not restore, as "file: reason".
    QStringList run();
    // After run(): a restore failed while its copy is still kept, so the
    // record stays and the removal can be run again.
    bool recordKept() const { return m_recordKept; }
    // After run(): whether it changed anything at all.
    bool changed() const { return m_changed; }
    // After run(): files the player had changed since the accessory put them
    // in, and the new backup folder they were moved into rather than lost.
    const QStringList& changedFiles() const { return m_changedFiles; }
    const QString& changedKeptIn() const { return m_changedIn; }

private:
    struct Record
    {
        QString fileName; // on disk
        QString recorded; // its "standard" value as written ("Not Found!" without one)
        QString standard; // full path of its backup folder, or empty
        QList<std::pair<QString, QString>> entries;
        QList<std::optional<FileCheck>> checks;
        QList<std::pair<QString, QString>> otherOriginals;
        qint64 sequence = 0;
        bool listsFiles = true;
    };
    struct Own
    {
        QString file;
        bool replaced;
        std::optional<FileCheck> check; // what the accessory put there, when the record says
        // Also claimed by another record of an older version:
        bool leave = false;     // this one is the older: the file is the other's now
        QStringList uncertain{}; // which came first cannot be told: the other copies' folders
    };
    struct HandOver
    {
        QString file;
        bool replaced;
        int to; // index into m_later
    };
    QString team(const QString& name) const;
    QString kept(const QString& file) const;
    void handOver(Record& later, const QList<HandOver>& files, QStringList& problems) const;
    bool asInstalled(const QString& path, const FileCheck& check) const;
    void keepChangedFiles();
    void passToPeers(const Own& own);

    const FileSystem& m_fs;
    const QString m_folder;
    const QString m_team;
    const QString m_name;
    bool m_hasRecord = false;
    bool m_recordKept = false;
    bool m_changed = false;
    Record m_record;
    QList<Record> m_later; // in install order
    QList<Record> m_peers; // other records without a sequence, when this one has none
    QList<HandOver> m_handOvers;
    QList<Own> m_own; // files this undo acts on
    QString m_changedIn;         // where the files the player changed went, or empty
    QStringList m_changedFiles;
};

// Asks, removes, then runs relist (the list again) and tells the user.
// teamFolder is the team folder's name ("lotus", "coventry").
RemovalOutcome RemoveAddOn(const QString& teamFolder, const QString& addOnName, Prompts& prompts,
                           const std::function<void()>& relist = {});
