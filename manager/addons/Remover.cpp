#include "Remover.h"

#include "AddOnMessages.h"
#include "PackageFormat.h"
#include "app/Globals.h"
#include "app/clsIniFile.h"
#include "platform/PrivateProfile.h"
#include "WorkProgress.h"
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
        r.sequence = reading.sequence;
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
    }
    std::stable_sort(m_later.begin(), m_later.end(),
                     [](const Record& a, const Record& b) { return a.sequence < b.sequence; });

    for (const auto& [file, state] : m_record.entries) {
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
            m_own.append({file, replaced});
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
    const QString none = QStringLiteral(": no copy of the file it replaced is kept");
    const FolderBatch teamFolder(m_fs, m_team); // resolved once for every file
    for (const auto& [file, replaced] : m_own) {
        if (replaced && kept(file).isEmpty())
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
    for (const auto& [file, state] : later.entries)
        rewritten.entries.append({file, state != kJustAdded});
    rewritten.sequence = later.sequence;
    TextWriter out = m_fs.CreateTextFile(team(later.fileName));
    for (const QString& line : RecordLines(rewritten))
        out.WriteLine(line);
    out.Close();
}

QStringList AccessoryUndo::run()
{
    QStringList problems;
    if (m_hasRecord) {
        for (int i = 0; i < m_later.size(); ++i) {
            QList<HandOver> mine;
            for (const HandOver& h : m_handOvers)
                if (h.to == i)
                    mine.append(h);
            if (!mine.isEmpty())
                handOver(m_later[i], mine, problems);
        }
        // The team folder and the backup folder are resolved once; the files
        // are synced together, before the record goes.
        FolderBatch teamFolder(m_fs, m_team);
        std::optional<FolderBatch> keptFolder;
        if (!m_record.standard.isEmpty() && m_fs.FolderExists(m_record.standard))
            keptFolder.emplace(m_fs, folderOf(m_record.standard));
        for (const auto& [file, replaced] : m_own) {
            try {
                if (!replaced) {
                    // The team's data file stays, whatever a record says.
                    if (!IsTeamDataFile(file, m_folder))
                        teamFolder.DeleteIfThere(file);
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
    QString originalIn; // where the car before it is kept, when the folder says
};

// The add-on car goes into a dated backup folder, as a car replaced by an
// installation does; the team's .dat file and sub-folders stay.
CarRemoval removeCompleteCar(const FileSystem& fs, const QString& folder)
{
    const QString teamPath = TeamFolderPath(folder);
    CarRemoval result;
    const QString origin = teamPath + QLatin1Char('\\') + AddOnFiles::CarOrigin;
    if (fs.FileExists(origin)) {
        TextReader in = fs.OpenTextFile(origin);
        if (!in.AtEndOfStream())
            result.originalIn = GameFolderPath(in.ReadLine().trimmed());
    }
    QStringList carFiles;
    for (const QString& f : fs.GetFiles(teamPath))
        if (!IsTeamDataFile(f, folder))
            carFiles.append(f);
    if (carFiles.isEmpty())
        return result;
    result.keptIn = MakeBackupFolder(BackupPurpose::Car, folder);
    for (const QString& f : carFiles) {
        fs.MoveFile(teamPath + QLatin1Char('\\') + f, result.keptIn);
        WorkProgress::advance(1, 0);
    }
    return result;
}

} // namespace

bool RemovesCompleteCar(const QString& teamFolder, const QString& addOnName)
{
    return addOnName == AddOnFiles::CompleteCar
        && FileSystem().FileExists(TeamFolderPath(teamFolder) + QLatin1Char('\\') + AddOnFiles::CarMarker);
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
                if (!removed.keptIn.isEmpty())
                    notice = AddOnMessages::RemovedCarKeptIn(notice, removed.keptIn, removed.originalIn);
                outcome = RemovalOutcome::Removed;
                return;
            }
            AccessoryUndo undo(fs, teamFolder, addOnName);
            const QStringList problems = undo.run();
            outcome = problems.isEmpty() ? RemovalOutcome::Removed : RemovalOutcome::Incomplete;
            if (!problems.isEmpty())
                notice = undo.recordKept() ? AddOnMessages::RemovalCutShort(problems)
                                           : AddOnMessages::NotRestored(notice, problems);
        } catch (const AccessoryUndo::UnsafeRecord& unsafe) {
            outcome = RemovalOutcome::Refused;
            prompts.Message(AddOnMessages::UnsafeRecordEntry(unsafe.name));
        } catch (const Refusal& refusal) {
            outcome = RemovalOutcome::Refused;
            prompts.Tell(refusal);
        }
    });
    if (outcome != RemovalOutcome::Removed && outcome != RemovalOutcome::Incomplete)
        return outcome;
    if (relist)
        relist();
    prompts.Message(notice);
    return outcome;
}
