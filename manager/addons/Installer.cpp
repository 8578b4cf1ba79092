// SPDX-License-Identifier: GPL-3.0-or-later
#include "Installer.h"

#include "AddOnMessages.h"
#include "PackageFormat.h"
#include "PackageReader.h"
#include "Remover.h"
#include "platform/PrivateProfile.h"
#include "app/IniRoutines.h"
#include "WorkProgress.h"
#include "platform/FileHash.h"
#include "platform/FileSystem.h"
#include "platform/FolderBatch.h"
#include "platform/Prompts.h"
#include "resources/StringTable.h"

#include <QHash>

#include <algorithm>
#include <optional>

namespace {

// Changes were made, then the installation stopped; the message says what the player has.
struct Stopped
{
    QString message;
};

// Room for the counter a backup folder's name may take on.
const QString kCounterRoom = QStringLiteral("999");

bool isRecordName(const QString& fileName)
{
    const QString lower = fileName.toLower();
    return lower.startsWith(AddOnFiles::RecordPrefix) && lower.endsWith(QLatin1String(".zarv"));
}

class Installation
{
public:
    Installation(const QString& teamFolder, const QString& source, const QString& itemName,
                 const QString& standardFolder, const QString& descriptionFile, QString& afterFailure)
        : m_folder(teamFolder), m_team(TeamFolderPath(teamFolder)), m_source(source), m_item(itemName),
          m_standard(standardFolder), m_description(descriptionFile), m_afterFailure(afterFailure)
    {
    }

    // Each returns the notice for the player.
    QString completeCar();
    QString accessory();

private:
    QString team(const QString& name) const { return m_team + QLatin1Char('\\') + name; }
    QString source(const QString& name) const { return m_source + QLatin1Char('\\') + name; }
    QStringList sourceFiles() const;
    void transfer(const QString& packageFile, const QString& targetName) const;
    void transferPicturesAndDescription(const QString& bitmap, const QString& jpeg, const QString& description,
                                        bool markerWhenNoDescription) const;
    qint64 nextSequence(const QStringList& teamFiles) const;
    void checkLengths(const QStringList& paths) const;
    bool putOldCarBack(const QString& backup, const QStringList& carFiles, const QStringList& moved) const;

    const FileSystem m_fs;
    const QString m_folder; // team folder name, e.g. "lotus"
    const QString m_team;   // its full path, no final "\"
    const QString m_source;
    const QString m_item;
    const QString m_standard;
    const QString m_description; // the package's description of the item, or empty
    QString& m_afterFailure; // shown after the error report of a failure
};

QStringList Installation::sourceFiles() const
{
    // Listed before anything changes: a missing item folder fails here.
    const QStringList files = m_fs.GetFiles(m_source);
    QHash<QString, qsizetype> seen; // lower-cased name -> its position
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& f = files[i];
        if (!IsValidText(f))
            throw Refusal{AddOnMessages::InvalidText(f)};
        if (!IsSafeName(f))
            throw Refusal{AddOnMessages::UnsafeName(f)};
        if (AddOnFiles::IsBookkeepingName(f))
            throw Refusal{AddOnMessages::ReservedName(f)};
        // Two names that are one file on the game's file system.
        const QString lower = f.toLower();
        const auto at = seen.constFind(lower);
        if (at != seen.cend())
            throw Refusal{AddOnMessages::CaseTwins(files[*at], f)};
        seen.insert(lower, i);
    }
    return files;
}

void Installation::checkLengths(const QStringList& paths) const
{
    if (const auto tooLong = FirstOverlongPath(paths))
        throw Refusal{AddOnMessages::TooLong(*tooLong)};
}

// A package file becomes a team-folder file of a fixed name, complete or not
// at all; a missing package file leaves the target alone.
void Installation::transfer(const QString& packageFile, const QString& targetName) const
{
    if (!m_fs.FileExists(packageFile))
        return;
    const QString target = team(targetName);
    if (m_fs.FileExists(target) && m_fs.IsReadOnly(target))
        m_fs.DeleteFile(target, true); // our own bookkeeping file
    m_fs.CopyFile(packageFile, target, true);
}

void Installation::transferPicturesAndDescription(const QString& bitmap, const QString& jpeg,
                                                  const QString& description, bool markerWhenNoDescription) const
{
    transfer(source(AddOnFiles::ItemBitmap), bitmap);
    transfer(source(AddOnFiles::ItemJpeg), jpeg);
    if (!m_description.isEmpty()) {
        transfer(m_description, description);
    } else if (markerWhenNoDescription) {
        TextWriter out = m_fs.CreateTextFile(team(description));
        out.WriteLine(AddOnFiles::NoDescriptionLine);
        out.Close();
    }
}

// One more than the newest accessory of the team folder.
qint64 Installation::nextSequence(const QStringList& teamFiles) const
{
    qint64 newest = 0;
    for (const QString& f : teamFiles)
        if (isRecordName(f))
            newest = std::max(newest, ReadAccessoryRecordText(PrivateProfile::DecodeText(m_fs.ReadAll(team(f)))).sequence);
    return newest + 1;
}

// Takes out what this installation put in and moves the old car back.
// False when that could not be done completely.
bool Installation::putOldCarBack(const QString& backup, const QStringList& carFiles, const QStringList& moved) const
{
    try {
        QStringList before;
        for (const QString& f : carFiles)
            before.append(f.toLower());
        QStringList movedLower;
        for (const QString& f : moved)
            movedLower.append(f.toLower());
        for (const QString& f : m_fs.GetFiles(m_team)) {
            const QString lower = f.toLower();
            // Files not yet moved out are the old car's own and stay.
            if (!IsTeamDataFile(f, m_folder) && (!before.contains(lower) || movedLower.contains(lower)))
                m_fs.DeleteFile(team(f), true);
        }
        for (const QString& f : moved)
            m_fs.MoveFile(backup + f, m_team + QLatin1Char('\\'));
        if (!backup.isEmpty() && m_fs.FileExists(backup + AddOnFiles::CarFiles))
            m_fs.DeleteFile(backup + AddOnFiles::CarFiles, true);
        if (!backup.isEmpty() && m_fs.GetFiles(backup).isEmpty() && m_fs.GetSubFolders(backup).isEmpty())
            m_fs.DeleteFolder(backup);
        return true;
    } catch (const VbError&) {
        return false;
    }
}

QString Installation::completeCar()
{
    const QStringList files = sourceFiles();
    QStringList toCopy;
    for (const QString& f : files)
        // The team's data file belongs to the game, even when a package brings one.
        if (!AddOnFiles::IsItemPicture(f) && !IsTeamDataFile(f, m_folder))
            toCopy.append(f);
    const QString note = team(AddOnFiles::CarArriving);
    QStringList carFiles;
    for (const QString& f : m_fs.GetFiles(m_team))
        if (!IsTeamDataFile(f, m_folder) && f.compare(AddOnFiles::CarArriving, Qt::CaseInsensitive) != 0)
            carFiles.append(f);
    // A removal cut short is finished first, from remove mode.
    if (m_fs.FileExists(team(AddOnFiles::CarRemoval)))
        throw Refusal{AddOnMessages::CarRemovalUnfinished()};

    // An installation cut short (the program killed part-way) left its note:
    // the old car goes on into the backup it was going to, so that one
    // folder holds it whole; what the aborted run brought in is not part of it.
    QString resumed;
    QString reuse; // the backup a run cut short made before anything went into it
    QStringList stale;
    if (m_fs.FileExists(note)) {
        const QString named = FolderNamedIn(m_fs, note);
        const std::optional<CarFileList> list = named.isEmpty() ? std::nullopt : ReadCarList(m_fs, named);
        if (!list && !named.isEmpty() && m_fs.FolderExists(named))
            reuse = named;
        if (list) {
            resumed = named;
            QStringList rest;
            for (const QString& f : carFiles) {
                const bool listed = std::any_of(list->begin(), list->end(), [&](const auto& e) {
                    return e.first.compare(f, Qt::CaseInsensitive) == 0;
                });
                if (listed && !m_fs.FileExists(resumed + f))
                    rest.append(f);
                else
                    stale.append(f);
            }
            carFiles = rest;
        }
    }

    // Every check before the first change.
    const QString likelyBackup =
        BackupParent(BackupPurpose::Car) + m_folder + DateStamp(BackupClock::now()) + kCounterRoom + QLatin1Char('\\');
    QStringList created{team(AddOnFiles::CarMarker), team(AddOnFiles::CarBitmap), team(AddOnFiles::CarJpeg),
                        team(AddOnFiles::CarOrigin)};
    for (const QString& f : toCopy)
        created.append(team(f));
    for (const QString& f : carFiles)
        created.append(likelyBackup + f);
    checkLengths(created);

    // The item folder is resolved once for all of its files.
    FolderBatch from(m_fs, m_source);
    QStringList reads = toCopy;
    for (const QString& picture : {AddOnFiles::ItemBitmap, AddOnFiles::ItemJpeg})
        if (from.FileExists(picture))
            reads.append(picture);
    qint64 needed = 0;
    for (const QString& name : reads) {
        if (!from.IsReadable(name))
            throw Refusal{AddOnMessages::UnreadableFile(source(name))};
        needed += from.FileLen(name);
    }
    if (!m_description.isEmpty()) {
        if (!m_fs.IsReadable(m_description))
            throw Refusal{AddOnMessages::UnreadableFile(m_description)};
        needed += m_fs.FileLen(m_description);
    }
    if (needed > m_fs.FreeBytes(m_team))
        throw Refusal{AddOnMessages::NoRoom(m_team)};

    // The car that is there, an add-on car with its accessories included,
    // goes into a dated backup folder; on any failure it comes back.
    QString backup = resumed;
    QStringList moved;
    try {
        if (resumed.isEmpty() && !carFiles.isEmpty()) {
            // Named beside the car before anything goes in, so that a run cut
            // short finishes in the same folder.
            backup = reuse;
            if (backup.isEmpty()) {
                backup = MakeBackupFolder(BackupPurpose::Car, m_folder);
                TextWriter arriving = m_fs.CreateTextFile(note);
                arriving.WriteLine(GameRelative(backup));
                arriving.Close();
            }
            // What the backup must hold to be whole, before the first move.
            CarFileList list;
            for (const QString& f : carFiles)
                list.append({f, m_fs.FileLen(team(f))});
            WriteCarList(m_fs, backup, list);
        }
        // The aborted run's own bookkeeping goes; its copies are overwritten.
        for (const QString& f : stale)
            if (AddOnFiles::IsBookkeepingName(f))
                m_fs.DeleteFile(team(f), true);
        for (const QString& f : carFiles) {
            m_fs.MoveFile(team(f), backup);
            moved.append(f);
        }
        if (!backup.isEmpty()) {
            // Written once the old car is whole in its backup, so it is always right.
            TextWriter origin = m_fs.CreateTextFile(team(AddOnFiles::CarOrigin));
            origin.WriteLine(GameRelative(backup));
            origin.Close();
        }
        transferPicturesAndDescription(AddOnFiles::CarBitmap, AddOnFiles::CarJpeg, AddOnFiles::CarMarker, true);
        // The old car is kept whole by now; the new one is synced once, at its end.
        FolderBatch into(m_fs, m_team);
        for (const QString& f : toCopy)
            WorkProgress::advance(1, into.CopyIn(from, f));
        into.Sync();
        if (m_fs.FileExists(note))
            m_fs.DeleteFile(note, true);
    } catch (const VbError&) {
        // Resumed, the old car is all that its backup's list names.
        QStringList oldCar = carFiles;
        QStringList back = moved;
        if (!resumed.isEmpty()) {
            if (const std::optional<CarFileList> list = ReadCarList(m_fs, resumed)) {
                oldCar.clear();
                back.clear();
                for (const auto& [name, size] : *list) {
                    oldCar.append(name);
                    if (m_fs.FileExists(resumed + name))
                        back.append(name);
                }
            }
        }
        if (!putOldCarBack(backup, oldCar, back))
            m_afterFailure = AddOnMessages::OldCarNotPutBack(backup);
        throw;
    }
    const QString added = LoadResString(StringId::CarAdded);
    return backup.isEmpty() ? added : AddOnMessages::CarKeptIn(added, backup);
}

QString Installation::accessory()
{
    const bool carInstalled = m_fs.FileExists(team(AddOnFiles::CarMarker));
    if (!carInstalled && !m_standard.isEmpty())
        throw Refusal{LoadResString(StringId::AccessoriesNeedTheirCar), 4500, 2000};

    const QStringList files = sourceFiles();
    QStringList listed;
    for (const QString& f : files)
        if (!AddOnFiles::IsItemPicture(f))
            listed.append(f);
    const QStringList teamFiles = m_fs.GetFiles(m_team);
    // The team folder is resolved and listed once for all of the item's files.
    std::optional<FolderBatch> into(std::in_place, m_fs, m_team);

    // Installed before under this name: that installation is undone first,
    // exactly as "Remove Files" would, once it is sure to complete.
    std::optional<AccessoryUndo> undo;
    if (m_fs.FileExists(team(AddOnFiles::Record(m_item)))) {
        try {
            undo.emplace(m_fs, m_folder, m_item);
        } catch (const AccessoryUndo::UnsafeRecord& unsafe) {
            throw Refusal{AddOnMessages::UnsafeRecordEntry(unsafe.name)};
        } catch (const AccessoryUndo::DamagedRecord& damaged) {
            throw Refusal{AddOnMessages::DamagedEarlierRecord(damaged.record)};
        }
        const QStringList obstacles = undo->obstacles();
        if (!obstacles.isEmpty())
            throw Refusal{AddOnMessages::CannotUndoEarlier(obstacles)};
    }

    // The record must read back as written, in the code page it is stored in,
    // and every name made must fit.
    AccessoryRecord record;
    record.sequence = nextSequence(teamFiles);
    // Each file's size and hash as it goes in, so that a removal can tell a
    // file the player changed since.
    for (const QString& f : listed) {
        const FileFingerprint print = FingerprintOf(m_fs, source(f));
        record.entries.append({f, into->FileExists(f), FileCheck{print.size, print.hash}});
    }
    const QString likelyBackup = BackupParent(BackupPurpose::Accessory) + m_folder + DateStamp(BackupClock::now())
        + kCounterRoom + QLatin1Char('\\');
    AccessoryRecord probe = record;
    probe.standard = GameRelative(likelyBackup);
    if (const auto bad = FirstUnfaithfulEntry(probe))
        throw Refusal{AddOnMessages::UnrecordableName(*bad)};
    QStringList created{team(AddOnFiles::Record(m_item)), team(AddOnFiles::Description(m_item)),
                        team(AddOnFiles::Bitmap(m_item)), team(AddOnFiles::Jpeg(m_item))};
    for (const QString& f : listed)
        created << team(f) << likelyBackup + f;
    checkLengths(created);
    for (const RecordEntry& e : record.entries)
        if (e.replaced && into->IsReadOnly(e.fileName))
            throw VbError::onPath(VbErr::PermissionDenied, team(e.fileName)); // before anything is changed
    FolderBatch from(m_fs, m_source);

    if (undo) {
        const QStringList problems = undo->run();
        if (!problems.isEmpty()) {
            if (!undo->changed())
                throw Refusal{AddOnMessages::CannotUndoEarlier(problems)};
            throw Stopped{undo->recordKept() ? AddOnMessages::NotUndoneInPart(problems)
                                             : AddOnMessages::NotReinstalled(problems)};
        }
        into.emplace(m_fs, m_team); // the undo changed the folder
        for (RecordEntry& e : record.entries)
            e.replaced = into->FileExists(e.fileName);
    }

    // Every file it overwrites is kept in a backup folder of its own first,
    // whatever car the folder holds, so no removal depends on the package.
    const bool backup = std::any_of(record.entries.begin(), record.entries.end(),
                                    [](const RecordEntry& e) { return e.replaced; });
    if (backup) {
        const QString folder = MakeBackupFolder(BackupPurpose::Accessory, m_folder, [&](const QString& staging) {
            FolderBatch kept(m_fs, staging);
            for (const RecordEntry& e : record.entries)
                if (e.replaced)
                    kept.CopyIn(*into, e.fileName);
            // The copies last before the folder takes its name, and so
            // before the first original is overwritten.
            kept.Sync();
        });
        record.standard = GameRelative(folder);
    }
    // The record is complete before the first file goes in, so that a failure
    // part-way still leaves an accessory that can be removed.
    TextWriter out = m_fs.CreateTextFile(team(AddOnFiles::Record(m_item)));
    for (const QString& line : RecordLines(record))
        out.WriteLine(line);
    out.Close();

    for (const QString& f : listed)
        WorkProgress::advance(1, into->CopyIn(from, f));
    into->Sync();

    transferPicturesAndDescription(AddOnFiles::Bitmap(m_item), AddOnFiles::Jpeg(m_item),
                                   AddOnFiles::Description(m_item), false);
    const QString added = LoadResString(StringId::AccessoriesAdded);
    if (undo && !undo->changedFiles().isEmpty())
        return AddOnMessages::ChangedFilesKept(added, undo->changedKeptIn(), undo->changedFiles());
    return added;
}

// The package's descriptor read whole, or a refusal that says why it cannot be.
PackageDescriptor readDescriptor(const QString& packageFolder)
{
    try {
        return PackageDescriptor::ReadWhole(packageFolder);
    } catch (const VbError& e) {
        throw Refusal{AddOnMessages::UnreadableDescriptor(DescriptorPath(packageFolder),
                                                          QString::number(e.number()) + QLatin1Char(' ')
                                                              + e.description())};
    }
}

} // namespace

InstallOutcome InstallAddOn(const InstallRequest& request, Prompts& prompts)
{
    const QString& team = request.team;
    const QString& itemName = request.itemName;
    const QString& standardFolder = request.standardFolder;
    const QString& packageFolder = request.packageFolder;
    InstallOutcome outcome = InstallOutcome::Failed;
    QString afterFailure;
    Trap(prompts, ReportStyle::Critical, [&] {
        try {
            if (itemName.isEmpty())
                throw Refusal{AddOnMessages::NoItem()};
            if (!IsSafeName(itemName))
                throw Refusal{AddOnMessages::UnsafeName(itemName)};
            if (!team.isEmpty() && !IsSafeName(team))
                throw Refusal{AddOnMessages::UnsafeName(team)};
            // The package's car folder must lie inside the package.
            if (!standardFolder.isEmpty()) {
                const QString inside = packageFolder + QLatin1Char('\\');
                const QString name = standardFolder.startsWith(inside) ? standardFolder.mid(inside.size()) : standardFolder;
                if (!standardFolder.startsWith(inside) || !IsSafeName(name))
                    throw Refusal{AddOnMessages::UnsafeStandardFolder(name)};
            }
            const QString chosen = team.isEmpty() ? prompts.ChooseTeam() : team;
            const QString folder = TeamFolderFromName(chosen);
            if (folder.isEmpty()) {
                outcome = InstallOutcome::NoTeam;
                return;
            }
            // The descriptor is read once per installation, and whole.
            std::optional<PackageDescriptor> read;
            if (!request.package)
                read.emplace(readDescriptor(packageFolder));
            const QString description =
                (request.package ? *request.package : *read).installDescriptionFile(folder, itemName);
            Installation install(folder, request.sourceFolder, itemName, standardFolder, description, afterFailure);
            QString notice;
            {
                const WorkProgress::Finish done; // before any message, also a failure's
                notice = request.isAccessory ? install.accessory() : install.completeCar();
            }
            outcome = InstallOutcome::Installed;
            prompts.Message(notice);
        } catch (const Refusal& refusal) {
            outcome = InstallOutcome::Refused;
            prompts.Tell(refusal);
        } catch (const Stopped& stopped) {
            prompts.Message(stopped.message);
        }
    });
    if (!afterFailure.isEmpty())
        prompts.Message(afterFailure);
    return outcome;
}

InstallOutcome InstallPackageItem(const QString& packageFolder, const QString& itemName, Prompts& prompts)
{
    InstallOutcome outcome = InstallOutcome::Failed;
    const bool read = Trap(prompts, ReportStyle::HandlerError, [&] {
        // Team and kind come only from a descriptor read whole.
        std::optional<PackageDescriptor> whole;
        try {
            whole.emplace(readDescriptor(packageFolder));
        } catch (const Refusal& refusal) {
            prompts.Tell(refusal);
            outcome = InstallOutcome::NotRead;
            return;
        }
        const PackageDescriptor& package = *whole;
        // Two items whose names differ only in case would share one folder and one record.
        if (const auto twins = package.caseTwins()) {
            prompts.Message(AddOnMessages::CaseTwins(twins->first, twins->second));
            outcome = InstallOutcome::Refused;
            return;
        }
        outcome = InstallAddOn({package.kind(itemName) == ItemKindValue::Accessory, package.team(),
                                packageFolder + QLatin1Char('\\') + itemName, itemName, package.standardFolder(),
                                packageFolder, &package},
                               prompts);
    });
    return read ? outcome : InstallOutcome::NotRead;
}
