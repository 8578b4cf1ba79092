// SPDX-License-Identifier: GPL-3.0-or-later
#include "Remover.h"

#include "AddOnMessages.h"
#include "PackageFormat.h"
#include "app/Globals.h"
#include "app/clsIniFile.h"
#include "platform/PrivateProfile.h"
#include "WorkProgress.h"
#include "platform/FileHash.h"
#include "platform/FileSystem.h"
#include "platform/FolderBatch.h"
#include "platform/Prompts.h"
#include "resources/StringTable.h"

#include <algorithm>
#include <optional>

namespace {

const QString kJustAdded = QStringLiteral("just added");

QString folderOf(const QString& path)
{
    QString p = path;
    while (p.endsWith(QLatin1Char('\\')))
        p.chop(1);
    return p;
}

QString reason(const VbError& e)
{
    return QString::number(e.number()) + QLatin1Char(' ') + e.description();
}

QString uncertainReason(const QStringList& folders)
{
    return QStringLiteral(": another accessory replaced it too, and which came first cannot be told; its earlier "
                          "versions are kept in ")
        + folders.join(QStringLiteral(" and "));
}

bool isRecordName(const QString& fileName)
{
    const QString lower = fileName.toLower();
    return lower.startsWith(AddOnFiles::RecordPrefix) && lower.endsWith(QLatin1String(".zarv"));
}

// A file already gone counts as deleted.
void deleteIfThere(const FileSystem& fs, const QString& path)
{
    if (fs.FileExists(path))
        fs.DeleteFile(path, true);
}

// The kept file goes back complete or not at all: the copy is made beside
// the target and then takes its place.
void restore(const FileSystem& fs, const QString& teamPath, const QString& kept, const QString& name)
{
    const QString target = teamPath + QLatin1Char('\\') + name;
    if (!(fs.FileExists(target) && fs.IsReadOnly(target))) {
        fs.CopyFile(kept, teamPath + QLatin1Char('\\'), true);
        return;
    }
    // A read-only file cannot be replaced in one step; the restored copy is
    // complete beside it before it goes.
    const QString onDisk = fs.GetFile(target).section(QLatin1Char('\\'), -1);
    const QString beside = QStringLiteral("zarvrestore_") + onDisk + QStringLiteral(".tmp");
    fs.CopyFile(kept, teamPath + QLatin1Char('\\') + beside, true);
    fs.DeleteFile(target, true);
    fs.RenameFile(teamPath + QLatin1Char('\\') + beside, onDisk);
}

} // namespace

// ---- AccessoryUndo ----------------------------------------------------------

AccessoryUndo::AccessoryUndo(const FileSystem& fs, const QString& teamFolder, const QString& name)
    : m_fs(fs), m_folder(teamFolder), m_team(TeamFolderPath(teamFolder)), m_name(name)
{
    const QStringList files = m_fs.GetFiles(m_team); // the team folder must be there
    const QString own = AddOnFiles::Record(name).toLower();
    const auto read = [&](const QString& fileName) {
        Record r;
        r.fileName = fileName;
        const RecordReading reading = ReadAccessoryRecordText(PrivateProfile::DecodeText(m_fs.ReadAll(team(fileName))));
        r.recorded = reading.standard;
        r.standard = GameFolderPath(reading.standard);
        r.entries = reading.entries;
        r.checks = reading.checks;
        r.otherOriginals = reading.otherOriginals;
        r.sequence = reading.sequence;
        r.listsFiles = reading.listsFiles;
        return r;
    };
    for (const QString& f : files) {
        if (f.toLower() == own) {
            m_hasRecord = true;
            m_record = read(f);
        }
    }
    if (!m_hasRecord)
        return;
    if (!m_record.listsFiles)
        throw DamagedRecord{m_record.fileName};
    // Every entry is checked before the first file is touched.
    for (const auto& [file, state] : m_record.entries)
        if (!IsSafeName(file))
            throw UnsafeRecord{file};
    // Records without a sequence are the oldest; among them only the order
    // of removal that undoes them last-in first-out restores the folder.
    for (const QString& f : files) {
        if (f.toLower() == own || !isRecordName(f))
            continue;
        Record r = read(f);
        if (r.sequence > m_record.sequence)
            m_later.append(std::move(r));
        else if (r.sequence == 0 && m_record.sequence == 0)
            m_peers.append(std::move(r));
    }
    std::stable_sort(m_later.begin(), m_later.end(),
                     [](const Record& a, const Record& b) { return a.sequence < b.sequence; });

    for (qsizetype i = 0; i < m_record.entries.size(); ++i) {
        const auto& [file, state] = m_record.entries[i];
        // A record never deletes or overwrites the program's own files.
        if (AddOnFiles::IsBookkeepingName(file))
            continue;
        const bool replaced = state != kJustAdded;
        int to = -1;
        for (int i = 0; i < m_later.size() && to < 0; ++i)
            for (const auto& entry : m_later[i].entries)
                if (entry.first.compare(file, Qt::CaseInsensitive) == 0) {
                    to = i;
                    break;
                }
        if (to >= 0)
            m_handOvers.append({file, replaced, to});
        else
        {
            Own own{file, replaced, m_record.checks.value(i)};
            // Records of an older version say nothing of their order. One that
            // added a file another replaced is the older; two that both
            // replaced it cannot be told apart, and neither restores it.
            bool peerReplaced = false;
            bool peerClaims = false;
            QStringList folders;
            for (const Record& peer : m_peers)
                for (const auto& entry : peer.entries)
                    if (entry.first.compare(file, Qt::CaseInsensitive) == 0) {
                        peerClaims = true;
                        if (entry.second != kJustAdded) {
                            peerReplaced = true;
                            folders.append(peer.standard);
                        }
                    }
            for (const auto& [other, folder] : m_record.otherOriginals)
                if (other.compare(file, Qt::CaseInsensitive) == 0)
                    folders.append(GameFolderPath(folder));
            if (peerClaims && !replaced)
                own.leave = true;
            else if (replaced && (peerReplaced || !folders.isEmpty())) {
                folders.prepend(m_record.standard);
                folders.removeAll(QString());
                folders.removeDuplicates();
                own.uncertain = folders;
            }
            m_own.append(own);
        }
    }
}

QString AccessoryUndo::team(const QString& name) const
{
    return m_team + QLatin1Char('\\') + name;
}

// The accessory's copy of what a file was before it, or empty text.
QString AccessoryUndo::kept(const QString& file) const
{
    if (m_record.standard.isEmpty())
        return QString();
    const QString path = folderOf(m_record.standard) + QLatin1Char('\\') + file;
    return m_fs.FileExists(path) ? path : QString();
}

QStringList AccessoryUndo::obstacles() const
{
    QStringList problems;
    if (m_hasRecord && !m_fs.FolderWritable(m_team))
        problems.append(m_team + QStringLiteral(": the team folder cannot be written to"));
    const QString none = QStringLiteral(": no copy of the file it replaced is kept");
    const FolderBatch teamFolder(m_fs, m_team); // resolved once for every file
    for (const Own& own : m_own) {
        const QString& file = own.file;
        if (own.leave)
            continue;
        if (!own.uncertain.isEmpty())
            problems.append(file + uncertainReason(own.uncertain));
        else if (own.replaced && kept(file).isEmpty())
            problems.append(file + none);
        else if (teamFolder.FolderExists(file))
            problems.append(file + QStringLiteral(": a folder of that name is in the way"));
    }
    for (const HandOver& h : m_handOvers)
        if (h.replaced && kept(h.file).isEmpty())
            problems.append(h.file + none);
    return problems;
}

// A later accessory takes over this one's state of files it replaced again:
// this accessory's copy of the earlier file goes into the later one's backup
// folder, or its entry becomes "just added" where this one had added the file.
void AccessoryUndo::handOver(Record& later, const QList<HandOver>& files, QStringList& problems) const
{
    const bool needsBackup = std::any_of(files.begin(), files.end(), [](const HandOver& h) { return h.replaced; });
    const QString accessoryBackups = BackupParent(BackupPurpose::Accessory);
    const bool ownBackup = !later.standard.isEmpty() && later.standard.startsWith(accessoryBackups, Qt::CaseInsensitive)
        && m_fs.FolderExists(later.standard);
    bool standardChanged = false;
    if (needsBackup && !ownBackup) {
        // Its record points elsewhere (an older record's package folder), or
        // nowhere: it gets a backup folder of its own, with the copies it had.
        const QString made = MakeBackupFolder(BackupPurpose::Accessory, m_folder, [&](const QString& into) {
            for (const auto& [file, state] : later.entries) {
                const QString old =
                    later.standard.isEmpty() ? QString() : folderOf(later.standard) + QLatin1Char('\\') + file;
                if (state != kJustAdded && !old.isEmpty() && m_fs.FileExists(old))
                    m_fs.CopyFile(old, into, true);
            }
        });
        later.standard = made;
        standardChanged = true;
    }
    for (const HandOver& h : files) {
        auto entry = std::find_if(later.entries.begin(), later.entries.end(), [&](const auto& e) {
            return e.first.compare(h.file, Qt::CaseInsensitive) == 0;
        });
        if (!h.replaced) {
            entry->second = kJustAdded;
            continue;
        }
        const QString copy = kept(h.file);
        if (copy.isEmpty()) {
            problems.append(h.file + QStringLiteral(": no copy of the file it replaced is kept"));
            continue;
        }
        m_fs.CopyFile(copy, folderOf(later.standard) + QLatin1Char('\\'), true);
        entry->second = QStringLiteral("replaced existing");
    }

    AccessoryRecord rewritten;
    if (standardChanged)
        rewritten.standard = GameRelative(later.standard);
    else if (later.recorded != kNotFound)
        rewritten.standard = later.recorded;
    for (qsizetype i = 0; i < later.entries.size(); ++i)
        rewritten.entries.append({later.entries[i].first, later.entries[i].second != kJustAdded, later.checks.value(i)});
    rewritten.sequence = later.sequence;
    rewritten.otherOriginals = later.otherOriginals;
    TextWriter out = m_fs.CreateTextFile(team(later.fileName));
    for (const QString& line : RecordLines(rewritten))
        out.WriteLine(line);
    out.Close();
}

// The other records of an older version that claim the file take over this
// one's part: where this one added the file, the one that replaced it now
// counts as having added it; where both replaced it, they learn where this
// one's copy is, so that their removal does not pass it off as the original.
void AccessoryUndo::passToPeers(const Own& own)
{
    const QString mine = m_record.recorded == kNotFound ? QString() : m_record.recorded;
    for (Record& peer : m_peers) {
        bool changed = false;
        for (auto& entry : peer.entries) {
            if (entry.first.compare(own.file, Qt::CaseInsensitive) != 0 || entry.second == kJustAdded)
                continue;
            if (own.leave) {
                entry.second = kJustAdded;
                changed = true;
            } else if (!mine.isEmpty()) {
                peer.otherOriginals.append({entry.first, mine});
                changed = true;
            }
        }
        if (!changed)
            continue;
        AccessoryRecord rewritten;
        if (peer.recorded != kNotFound)
            rewritten.standard = peer.recorded;
        for (qsizetype i = 0; i < peer.entries.size(); ++i)
            rewritten.entries.append({peer.entries[i].first, peer.entries[i].second != kJustAdded, peer.checks.value(i)});
        rewritten.sequence = peer.sequence;
        rewritten.otherOriginals = peer.otherOriginals;
        TextWriter out = m_fs.CreateTextFile(team(peer.fileName));
        for (const QString& line : RecordLines(rewritten))
            out.WriteLine(line);
        out.Close();
        m_changed = true;
    }
}

// Whether the file is still what the accessory put there.
bool AccessoryUndo::asInstalled(const QString& path, const FileCheck& check) const
{
    if (m_fs.FileLen(path) != check.size)
        return false;
    return FingerprintOf(m_fs, path).hash == check.hash;
}

// A file the player changed since the accessory put it in (repainted, or put
// over it) is not the accessory's to overwrite or delete: it goes into a new
// dated backup folder first, and the notice names it. Older records, which
// know no sizes or hashes, keep the old behaviour.
void AccessoryUndo::keepChangedFiles()
{
    for (const Own& own : m_own) {
        if (!own.check || own.leave || !own.uncertain.isEmpty() || IsTeamDataFile(own.file, m_folder))
            continue;
        // Left where it is anyway, and reported.
        if (own.replaced && kept(own.file).isEmpty())
            continue;
        const QString path = team(own.file);
        if (!m_fs.FileExists(path) || m_fs.FolderExists(path) || asInstalled(path, *own.check))
            continue;
        if (m_changedIn.isEmpty())
            m_changedIn = MakeBackupFolder(BackupPurpose::Accessory, m_folder);
        const QString stored = m_fs.GetFile(path).section(QLatin1Char('\\'), -1);
        m_fs.MoveFile(path, m_changedIn);
        m_changedFiles.append(stored);
        m_changed = true;
    }
}

QStringList AccessoryUndo::run()
{
    QStringList problems;
    if (m_hasRecord) {
        keepChangedFiles();
        for (int i = 0; i < m_later.size(); ++i) {
            QList<HandOver> mine;
            for (const HandOver& h : m_handOvers)
                if (h.to == i)
                    mine.append(h);
            if (!mine.isEmpty()) {
                handOver(m_later[i], mine, problems);
                m_changed = true;
            }
        }
        // The team folder and the backup folder are resolved once; the files
        // are synced together, before the record goes.
        FolderBatch teamFolder(m_fs, m_team);
        std::optional<FolderBatch> keptFolder;
        if (!m_record.standard.isEmpty() && m_fs.FolderExists(m_record.standard))
            keptFolder.emplace(m_fs, folderOf(m_record.standard));
        for (const Own& own : m_own) {
            const QString& file = own.file;
            const bool replaced = own.replaced;
            if (own.leave) {
                passToPeers(own);
                continue;
            }
            if (!own.uncertain.isEmpty()) {
                passToPeers(own);
                problems.append(file + uncertainReason(own.uncertain));
                continue;
            }
            try {
                if (!replaced) {
                    // The team's data file stays, whatever a record says.
                    if (!IsTeamDataFile(file, m_folder) && teamFolder.FileExists(file)) {
                        teamFolder.DeleteIfThere(file);
                        m_changed = true;
                    }
                    WorkProgress::advance(1, 0);
                    continue;
                }
                if (!keptFolder || !keptFolder->FileExists(file)) {
                    // A car with the add-on's file beats a car with a hole.
                    problems.append(file + QStringLiteral(": no copy of the file it replaced is kept"));
                    continue;
                }
                if (teamFolder.FileExists(file) && teamFolder.IsReadOnly(file))
                    restore(m_fs, m_team, keptFolder->windowsPath(file), file);
                else
                    WorkProgress::advance(1, teamFolder.CopyIn(*keptFolder, file));
                m_changed = true;
            } catch (const VbError& e) {
                // The copy is still kept: another removal may bring it back.
                problems.append(file + QStringLiteral(": ") + reason(e));
                m_recordKept = true;
            }
        }
        teamFolder.Sync();
    }
    if (m_recordKept)
        return problems;
    m_changed = m_changed || m_hasRecord;
    deleteIfThere(m_fs, team(AddOnFiles::Description(m_name)));
    deleteIfThere(m_fs, team(AddOnFiles::Bitmap(m_name)));
    deleteIfThere(m_fs, team(AddOnFiles::Jpeg(m_name)));
    deleteIfThere(m_fs, team(AddOnFiles::Record(m_name)));
    return problems;
}

// ---- complete car and the action --------------------------------------------

namespace {

struct CarRemoval
{
    QString keptIn;     // the backup folder that now holds the removed car, or empty
    QString putBackFrom; // the backup the car it replaced came back from, or empty
    QString replacedIn;  // where the car it replaced is kept, when it was not put back
    bool replacedWhole = false;
    QString gameCarIn;   // the end of the chain of backups: the game's own car
};

// The removal's own note beside the car: where it goes, where the car put
// back comes from (empty when none is), and how far it got.
struct Journal
{
    QString into;   // full path ending in "\"
    QString from;   // full path ending in "\", or empty
    int phase = 1;  // 1: the add-on car goes out; 2: the car it replaced comes back
};

std::optional<Journal> readJournal(const FileSystem& fs, const QString& path)
{
    if (!fs.FileExists(path))
        return std::nullopt;
    TextReader in = fs.OpenTextFile(path);
    QStringList lines;
    while (!in.AtEndOfStream() && lines.size() < 3)
        lines.append(in.ReadLine().trimmed());
    Journal j;
    j.into = GameFolderPath(lines.value(0));
    j.from = GameFolderPath(lines.value(1));
    j.phase = lines.value(2) == QLatin1String("2") ? 2 : 1;
    if (j.into.isEmpty())
        return std::nullopt;
    for (QString* f : {&j.into, &j.from})
        if (!f->isEmpty() && !f->endsWith(QLatin1Char('\\')))
            f->append(QLatin1Char('\\'));
    return j;
}

void writeJournal(const FileSystem& fs, const QString& path, const Journal& j)
{
    TextWriter out = fs.CreateTextFile(path);
    out.WriteLine(GameRelative(j.into));
    out.WriteLine(GameRelative(j.from));
    out.WriteLine(QString::number(j.phase));
    out.Close();
}

// Moves every file of one folder but the kept ones into another; throws on
// the first failure.
void moveAll(const FileSystem& fs, const QString& from, const QString& into, const std::function<bool(const QString&)>& stays)
{
    for (const QString& f : fs.GetFiles(folderOf(from)))
        if (!stays(f)) {
            fs.MoveFile(from + f, into);
            WorkProgress::advance(1, 0);
        }
}

// The removal cannot go back to where it started: says where each part is.
struct CarSplit
{
    QString message;
};

// The add-on car goes into a dated backup folder, as a car replaced by an
// installation does; the car it replaced comes back from the backup its
// install made, when that backup is whole. All or nothing: a failure moves
// everything back. The team's .dat file and sub-folders stay.
CarRemoval removeCompleteCar(const FileSystem& fs, const QString& folder)
{
    const QString teamPath = TeamFolderPath(folder);
    const QString team = teamPath + QLatin1Char('\\');
    const QString journalPath = team + AddOnFiles::CarRemoval;
    CarRemoval result;
    const auto teamOwn = [&](const QString& f) {
        return IsTeamDataFile(f, folder) || f.compare(AddOnFiles::CarRemoval, Qt::CaseInsensitive) == 0
            || f.compare(AddOnFiles::CarArriving, Qt::CaseInsensitive) == 0;
    };
    const auto bookkeepingOf = [](const QString& f) { return f.compare(AddOnFiles::CarFiles, Qt::CaseInsensitive) == 0; };

    // A removal cut short goes on from where it stopped.
    std::optional<Journal> journal = readJournal(fs, journalPath);
    if (!journal) {
        QString origin = FolderNamedIn(fs, team + AddOnFiles::CarOrigin);
        // An installation cut short: the car it was replacing is gathered
        // whole into the backup it was going to, and put back from there.
        const QString arriving = team + AddOnFiles::CarArriving;
        if (fs.FileExists(arriving)) {
            origin = FolderNamedIn(fs, arriving);
            if (const std::optional<CarFileList> list = origin.isEmpty() ? std::nullopt : ReadCarList(fs, origin))
                for (const auto& [name, size] : *list)
                    if (fs.FileExists(team + name) && !fs.FileExists(origin + name))
                        fs.MoveFile(team + name, origin);
        }
        CarFileList carFiles;
        for (const QString& f : fs.GetFiles(teamPath))
            if (!teamOwn(f))
                carFiles.append({f, fs.FileLen(team + f)});
        // Only a whole car is put back.
        const QString whole = !origin.isEmpty() && CarBackupWhole(fs, origin) ? origin : QString();
        if (carFiles.isEmpty() && whole.isEmpty()) {
            deleteIfThere(fs, team + AddOnFiles::CarArriving);
            return result;
        }
        Journal j;
        j.into = MakeBackupFolder(BackupPurpose::Car, folder);
        j.from = whole;
        try {
            WriteCarList(fs, j.into, carFiles);
            writeJournal(fs, journalPath, j);
        } catch (const VbError&) {
            try {
                deleteIfThere(fs, j.into + AddOnFiles::CarFiles);
                fs.DeleteFolder(folderOf(j.into));
            } catch (const VbError&) {
                // an empty folder of ours, named by nothing
            }
            throw;
        }
        journal = j;
    } else if (!fs.FolderExists(journal->into)) {
        fs.CreateFolder(journal->into);
    }
    result.keptIn = journal->into;

    try {
        if (journal->phase == 1) {
            moveAll(fs, team, journal->into, teamOwn);
            if (!journal->from.isEmpty()) {
                journal->phase = 2;
                writeJournal(fs, journalPath, *journal);
            }
        }
        if (!journal->from.isEmpty())
            moveAll(fs, journal->from, team, bookkeepingOf);
    } catch (const VbError& failure) {
        // Back to where it started: the car it replaced into its backup, the
        // add-on car into the team folder.
        try {
            if (journal->phase == 2) {
                moveAll(fs, team, journal->from, teamOwn);
                journal->phase = 1;
                writeJournal(fs, journalPath, *journal);
            }
            moveAll(fs, journal->into, team, bookkeepingOf);
            deleteIfThere(fs, journal->into + AddOnFiles::CarFiles);
            if (fs.GetFiles(folderOf(journal->into)).isEmpty() && fs.GetSubFolders(folderOf(journal->into)).isEmpty())
                fs.DeleteFolder(folderOf(journal->into));
            fs.DeleteFile(journalPath, true);
        } catch (const VbError&) {
            throw CarSplit{AddOnMessages::CarRemovalSplit(teamPath, journal->into, journal->phase == 2 ? journal->from : QString(),
                                                          QString::number(failure.number()) + QLatin1Char(' ') + failure.description())};
        }
        throw;
    }
    if (!journal->from.isEmpty()) {
        // Emptied: its list goes, and the folder with it unless the player
        // put something of their own there.
        deleteIfThere(fs, journal->from + AddOnFiles::CarFiles);
        if (fs.GetFiles(folderOf(journal->from)).isEmpty() && fs.GetSubFolders(folderOf(journal->from)).isEmpty())
            fs.DeleteFolder(folderOf(journal->from));
        result.putBackFrom = journal->from;
    } else {
        // Its origin note went along with it, if it had been written.
        QString replaced = FolderNamedIn(fs, journal->into + AddOnFiles::CarOrigin);
        if (fs.FileExists(team + AddOnFiles::CarArriving))
            replaced = FolderNamedIn(fs, team + AddOnFiles::CarArriving);
        result.replacedIn = replaced;
        const QStringList chain = CarChain(fs, replaced);
        result.gameCarIn = chain.isEmpty() ? QString() : chain.last();
    }
    // Nothing of a car went out (an installation killed before it brought any).
    if (fs.GetFiles(folderOf(journal->into)).size() == 1 && fs.GetSubFolders(folderOf(journal->into)).isEmpty()) {
        deleteIfThere(fs, journal->into + AddOnFiles::CarFiles);
        fs.DeleteFolder(folderOf(journal->into));
        result.keptIn.clear();
    }
    deleteIfThere(fs, team + AddOnFiles::CarArriving);
    fs.DeleteFile(journalPath, true);
    return result;
}

} // namespace

bool RemovesCompleteCar(const QString& teamFolder, const QString& addOnName)
{
    const FileSystem fs;
    const QString team = TeamFolderPath(teamFolder) + QLatin1Char('\\');
    return addOnName == AddOnFiles::CompleteCar
        && (fs.FileExists(team + AddOnFiles::CarMarker) || fs.FileExists(team + AddOnFiles::CarRemoval)
            || fs.FileExists(team + AddOnFiles::CarArriving));
}

RemovalOutcome RemoveAddOn(const QString& teamFolder, const QString& addOnName, Prompts& prompts,
                           const std::function<void()>& relist)
{
    const bool car = RemovesCompleteCar(teamFolder, addOnName);
    // Taking a car out of the game answers No on Enter, though a copy is kept.
    if (!prompts.Ask({LoadResString(car ? StringId::AskRemoveCar : StringId::AskRemoveAccessory), 4300, 1700,
                      car ? YesAnswer::Deletes : YesAnswer::Keeps,
                      LoadResString(car ? StringId::TipRemoveCar : StringId::TipRemoveAccessory),
                      LoadResString(car ? StringId::TipKeepCar : StringId::TipKeepAccessory)}))
        return RemovalOutcome::Declined;

    RemovalOutcome outcome = RemovalOutcome::Failed;
    QString notice = LoadResString(car ? StringId::CarRemoved : StringId::AccessoryRemoved);
    Trap(prompts, ReportStyle::HandlerError, [&] {
        try {
            if (!IsSafeName(addOnName))
                throw Refusal{AddOnMessages::UnsafeRecordEntry(addOnName)};
            const FileSystem fs;
            const WorkProgress::Finish done; // before any message, also a failure's
            if (car) {
                const CarRemoval removed = removeCompleteCar(fs, teamFolder);
                if (!removed.putBackFrom.isEmpty())
                    notice = AddOnMessages::CarPutBack(notice, removed.putBackFrom, removed.keptIn);
                else if (!removed.keptIn.isEmpty())
                    notice = AddOnMessages::NoCarNow(notice, removed.keptIn, removed.replacedIn, removed.gameCarIn,
                                                     !removed.replacedIn.isEmpty() && fs.FolderExists(removed.replacedIn));
                outcome = RemovalOutcome::Removed;
                return;
            }
            AccessoryUndo undo(fs, teamFolder, addOnName);
            const QStringList problems = undo.run();
            outcome = problems.isEmpty() ? RemovalOutcome::Removed : RemovalOutcome::Incomplete;
            if (!problems.isEmpty())
                notice = undo.recordKept() ? AddOnMessages::RemovalCutShort(problems)
                                           : AddOnMessages::NotRestored(notice, problems);
            if (!undo.changedFiles().isEmpty())
                notice = AddOnMessages::ChangedFilesKept(notice, undo.changedKeptIn(), undo.changedFiles());
        } catch (const AccessoryUndo::UnsafeRecord& unsafe) {
            outcome = RemovalOutcome::Refused;
            prompts.Message(AddOnMessages::UnsafeRecordEntry(unsafe.name));
        } catch (const AccessoryUndo::DamagedRecord& damaged) {
            outcome = RemovalOutcome::Refused;
            prompts.Message(AddOnMessages::DamagedRecord(damaged.record));
        } catch (const Refusal& refusal) {
            outcome = RemovalOutcome::Refused;
            prompts.Tell(refusal);
        } catch (const CarSplit& split) {
            outcome = RemovalOutcome::Failed;
            prompts.Message(split.message);
        }
    });
    if (outcome != RemovalOutcome::Removed && outcome != RemovalOutcome::Incomplete)
        return outcome;
    if (relist)
        relist();
    prompts.Message(notice);
    return outcome;
}
