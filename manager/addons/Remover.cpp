#include "Remover.h"

#include "AddOnMessages.h"
#include "AddOnPrompts.h"
#include "PackageFormat.h"
#include "platform/BusyPointer.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "resources/StringTable.h"

namespace {

struct Refusal
{
    QString message;
};

class Removal
{
public:
    explicit Removal(const QString& teamFolder) : m_folder(teamFolder), m_team(TeamFolderPath(teamFolder)) {}

    void completeCar() const;
    void accessory(const QString& name) const;

private:
    QString team(const QString& name) const { return m_team + QLatin1Char('\\') + name; }
    // A file that is already gone counts as deleted.
    void deleteIfThere(const QString& name) const;
    void restore(const QString& kept, const QString& name) const;

    const FileSystem m_fs;
    const QString m_folder;
    const QString m_team;
};

void Removal::completeCar() const
{
    for (const QString& f : m_fs.GetFiles(m_team))
        if (!IsTeamDataFile(f, m_folder))
            m_fs.DeleteFile(team(f), true);
}

void Removal::deleteIfThere(const QString& name) const
{
    if (m_fs.FileExists(team(name)))
        m_fs.DeleteFile(team(name), true);
}

// The kept file goes back complete or not at all: the copy is made beside
// the target and then takes its place.
void Removal::restore(const QString& kept, const QString& name) const
{
    const QString target = team(name);
    if (!(m_fs.FileExists(target) && m_fs.IsReadOnly(target))) {
        m_fs.CopyFile(kept, m_team + QLatin1Char('\\'), true);
        return;
    }
    // A read-only file cannot be replaced in one step; the restored copy is
    // complete beside it before it goes.
    const QString onDisk = m_fs.GetFile(target).section(QLatin1Char('\\'), -1);
    const QString beside = QStringLiteral("zarvrestore_") + onDisk + QStringLiteral(".tmp");
    m_fs.CopyFile(kept, team(beside), true);
    m_fs.DeleteFile(target, true);
    m_fs.RenameFile(team(beside), onDisk);
}

void Removal::accessory(const QString& name) const
{
    if (!IsSafeName(name))
        throw Refusal{AddOnMessages::UnsafeRecordEntry(name)};
    m_fs.GetFiles(m_team); // the team folder must be there
    const QString record = team(AddOnFiles::Record(name));
    if (m_fs.FileExists(record)) {
        const RecordReading reading = ReadAccessoryRecord(record);
        // Every entry is checked before the first file is touched.
        for (const auto& [file, state] : reading.entries)
            if (!IsSafeName(file))
                throw Refusal{AddOnMessages::UnsafeRecordEntry(file)};
        const QString& standard = reading.standard;
        for (const auto& [file, state] : reading.entries) {
            if (state == QLatin1String("just added")) {
                deleteIfThere(file);
                continue;
            }
            const QString kept = standard + QLatin1Char('\\') + file;
            if (!standard.isEmpty() && m_fs.FolderExists(standard) && m_fs.FileExists(kept))
                restore(kept, file);
            else
                deleteIfThere(file);
        }
    }
    deleteIfThere(AddOnFiles::Record(name));
    deleteIfThere(AddOnFiles::Description(name));
    deleteIfThere(AddOnFiles::Bitmap(name));
    deleteIfThere(AddOnFiles::Jpeg(name));
}

} // namespace

bool RemovesCompleteCar(const QString& teamFolder, const QString& addOnName)
{
    return addOnName == AddOnFiles::CompleteCar
        && FileSystem().FileExists(TeamFolderPath(teamFolder) + QLatin1Char('\\') + AddOnFiles::CarMarker);
}

RemovalOutcome RemoveAddOn(const QString& teamFolder, const QString& addOnName, AddOnPrompts& prompts,
                           const std::function<void()>& relist)
{
    const bool car = RemovesCompleteCar(teamFolder, addOnName);
    BusyPointer::set(false);
    // A car's files are not backed up anywhere: its question answers No on Enter.
    const auto ask = car ? &AddOnPrompts::askBeforeDeleting : &AddOnPrompts::ask;
    if (!(prompts.*ask)(LoadResString(car ? 113 : 116), 4300, 1700, LoadResString(car ? 111 : 114),
                        LoadResString(car ? 112 : 115)))
        return RemovalOutcome::Declined;

    RemovalOutcome outcome = RemovalOutcome::Failed;
    Trap(ReportStyle::HandlerError, [&] {
        try {
            const Removal removal(teamFolder);
            if (car)
                removal.completeCar();
            else
                removal.accessory(addOnName);
            outcome = RemovalOutcome::Removed;
        } catch (const Refusal& refusal) {
            outcome = RemovalOutcome::Refused;
            prompts.tell(refusal.message);
        }
    });
    if (outcome != RemovalOutcome::Removed)
        return outcome;
    if (relist)
        relist();
    prompts.tell(LoadResString(car ? 117 : 118));
    return outcome;
}
