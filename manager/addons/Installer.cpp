#include "Installer.h"

#include "AddOnMessages.h"
#include "AddOnPrompts.h"
#include "PackageFormat.h"
#include "PackageReader.h"
#include "app/IniRoutines.h"
#include "platform/BusyPointer.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "resources/StringTable.h"

#include <algorithm>

namespace {

// A refusal leaves the installation before anything is changed.
struct Refusal
{
    QString message;
    int width = 0;
    int height = 0;
};

class Installation
{
public:
    Installation(const QString& teamFolder, const QString& source, const QString& itemName,
                 const QString& standardFolder, const QString& packageFolder)
        : m_folder(teamFolder), m_team(TeamFolderPath(teamFolder)), m_source(source), m_item(itemName),
          m_standard(standardFolder), m_package(packageFolder)
    {
    }

    void completeCar();
    void accessory();

private:
    QString team(const QString& name) const { return m_team + QLatin1Char('\\') + name; }
    QString source(const QString& name) const { return m_source + QLatin1Char('\\') + name; }
    QStringList sourceFiles() const;
    void transfer(const QString& packageFile, const QString& targetName) const;
    void transferPicturesAndDescription(const QString& bitmap, const QString& jpeg, const QString& description,
                                        bool markerWhenNoDescription) const;
    bool caseAIsFaithful(const QStringList& listed, AccessoryRecord& record) const;
    bool planBackup(const QStringList& files, const QStringList& listed, AccessoryRecord& record) const;

    const FileSystem m_fs;
    const QString m_folder; // team folder name, e.g. "lotus"
    const QString m_team;   // its full path, no final "\"
    const QString m_source;
    const QString m_item;
    const QString m_standard;
    const QString m_package;
};

QStringList Installation::sourceFiles() const
{
    // Listed before anything changes: a missing item folder fails here.
    const QStringList files = m_fs.GetFiles(m_source);
    for (const QString& f : files)
        if (!IsSafeName(f))
            throw Refusal{AddOnMessages::UnsafeName(f)};
    return files;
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
    const QString found = InstallDescriptionFile(m_package, m_folder, m_item);
    if (!found.isEmpty()) {
        transfer(found, description);
    } else if (markerWhenNoDescription) {
        TextWriter out = m_fs.CreateTextFile(team(description));
        out.WriteLine(AddOnFiles::NoDescriptionLine);
        out.Close();
    }
}

void Installation::completeCar()
{
    const QStringList files = sourceFiles();
    const bool addOnCarInstalled = m_fs.FileExists(team(AddOnFiles::CarMarker));
    QStringList carFiles;
    for (const QString& f : m_fs.GetFiles(m_team))
        if (!IsTeamDataFile(f, m_folder))
            carFiles.append(f);

    if (!addOnCarInstalled) {
        if (!carFiles.isEmpty()) {
            const QString backup = MakeBackupFolder(BackupPurpose::Car, m_folder);
            for (const QString& f : carFiles)
                m_fs.MoveFile(team(f), backup);
        }
    } else {
        // The add-on car came from a package; it is not kept.
        for (const QString& f : carFiles)
            m_fs.DeleteFile(team(f), true);
    }

    transferPicturesAndDescription(AddOnFiles::CarBitmap, AddOnFiles::CarJpeg, AddOnFiles::CarMarker, true);

    for (const QString& f : files) {
        // The team's data file belongs to the game, even when a package brings one.
        if (AddOnFiles::IsItemPicture(f) || IsTeamDataFile(f, m_folder))
            continue;
        m_fs.CopyFile(source(f), m_team + QLatin1Char('\\'), true);
    }
}

// Case A's record names the package's car folder as the place to restore
// from. That is only true when every file the accessory overwrites has an
// identical copy there, and every file found there is in the team folder.
bool Installation::caseAIsFaithful(const QStringList& listed, AccessoryRecord& record) const
{
    record = {};
    record.standard = m_standard;
    for (const QString& f : listed) {
        const QString kept = m_standard + QLatin1Char('\\') + f;
        const bool inStandard = m_fs.FileExists(kept);
        if (inStandard != m_fs.FileExists(team(f)))
            return false;
        if (inStandard && m_fs.ReadAll(kept) != m_fs.ReadAll(team(f)))
            return false;
        record.entries.append({f, inStandard});
    }
    return true;
}

// The record of an accessory whose overwritten files go into a backup folder
// of its own; true when that folder is needed.
bool Installation::planBackup(const QStringList& files, const QStringList& listed, AccessoryRecord& record) const
{
    record = {};
    bool holdsCar = false;
    for (const QString& f : m_fs.GetFiles(m_team))
        holdsCar = holdsCar || !IsTeamDataFile(f, m_folder);
    const bool anySourceThere =
        std::any_of(files.begin(), files.end(), [&](const QString& f) { return m_fs.FileExists(team(f)); });
    bool overwrites = false;
    for (const QString& f : listed) {
        const bool there = m_fs.FileExists(team(f));
        overwrites = overwrites || there;
        record.entries.append({f, there});
    }
    // A team folder holding only its .dat file still loses that file to an
    // accessory that brings one, so any overwrite calls for a backup.
    return (holdsCar && anySourceThere) || overwrites;
}

void Installation::accessory()
{
    const bool carInstalled = m_fs.FileExists(team(AddOnFiles::CarMarker));
    if (!carInstalled && !m_standard.isEmpty())
        throw Refusal{LoadResString(120), 4500, 2000};

    const QStringList files = sourceFiles();
    QStringList listed;
    for (const QString& f : files)
        if (!AddOnFiles::IsItemPicture(f))
            listed.append(f);

    // Case A when its record tells the truth; otherwise, and in cases B and C,
    // what is overwritten is backed up first.
    AccessoryRecord record;
    const bool backup = !(carInstalled && !m_standard.isEmpty() && caseAIsFaithful(listed, record))
        && planBackup(files, listed, record);

    for (const RecordEntry& e : record.entries)
        if (m_fs.FileExists(team(e.fileName)) && m_fs.IsReadOnly(team(e.fileName)))
            throw VbError(VbErr::PermissionDenied); // before anything is changed
    AccessoryRecord probe = record;
    if (backup)
        probe.standard = BackupParent(BackupPurpose::Accessory) + m_folder + DateStamp(BackupClock::now())
            + QLatin1Char('\\');
    if (const auto bad = FirstUnfaithfulEntry(probe))
        throw Refusal{AddOnMessages::UnrecordableName(*bad)};

    if (backup) {
        record.standard = MakeBackupFolder(BackupPurpose::Accessory, m_folder);
        for (const RecordEntry& e : record.entries)
            if (e.replaced)
                m_fs.CopyFile(team(e.fileName), *record.standard, true);
    }
    // The record is complete before the first file goes in, so that a failure
    // part-way still leaves an accessory that can be removed.
    TextWriter out = m_fs.CreateTextFile(team(AddOnFiles::Record(m_item)));
    for (const QString& line : RecordLines(record))
        out.WriteLine(line);
    out.Close();

    for (const QString& f : listed)
        m_fs.CopyFile(source(f), m_team + QLatin1Char('\\'), true);

    transferPicturesAndDescription(AddOnFiles::Bitmap(m_item), AddOnFiles::Jpeg(m_item),
                                   AddOnFiles::Description(m_item), false);
}

} // namespace

InstallOutcome InstallAddOn(bool isAccessory, const QString& team, const QString& sourceFolder,
                            const QString& itemName, const QString& standardFolder,
                            const QString& packageFolder, AddOnPrompts& prompts)
{
    const bool wasBusy = BusyPointer::isBusy();
    // The busy pointer is off while a message is shown.
    const auto tell = [&](const QString& message, int width = 0, int height = 0) {
        if (wasBusy)
            BusyPointer::set(false);
        prompts.tell(message, width, height);
        if (wasBusy)
            BusyPointer::set(true);
    };

    InstallOutcome outcome = InstallOutcome::Failed;
    Trap(ReportStyle::Critical, [&] {
        try {
            if (itemName.isEmpty())
                throw Refusal{AddOnMessages::NoItem()};
            if (!IsSafeName(itemName))
                throw Refusal{AddOnMessages::UnsafeName(itemName)};
            if (!team.isEmpty() && !IsSafeName(team))
                throw Refusal{AddOnMessages::UnsafeName(team)};
            const QString chosen = team.isEmpty() ? prompts.chooseTeam() : team;
            const QString folder = TeamFolderFromName(chosen);
            if (folder.isEmpty()) {
                outcome = InstallOutcome::NoTeam;
                return;
            }
            Installation install(folder, sourceFolder, itemName, standardFolder, packageFolder);
            if (isAccessory)
                install.accessory();
            else
                install.completeCar();
            outcome = InstallOutcome::Installed;
            tell(LoadResString(isAccessory ? 119 : 121));
        } catch (const Refusal& refusal) {
            outcome = InstallOutcome::Refused;
            tell(refusal.message, refusal.width, refusal.height);
        }
    });
    return outcome;
}

InstallOutcome InstallPackageItem(const QString& packageFolder, const QString& itemName, AddOnPrompts& prompts,
                                  bool* readFailed)
{
    InstallOutcome outcome = InstallOutcome::Failed;
    const bool read = Trap(ReportStyle::HandlerError, [&] {
        const QString descriptor = DescriptorPath(packageFolder);
        const QString team = ReadIniValue(QStringLiteral("header"), QStringLiteral("team"), descriptor).toLower();
        const bool isAccessory = ItemKind(descriptor, itemName) == ItemKindValue::Accessory;
        const QString standard = PackageStandardFolder(packageFolder);
        outcome = InstallAddOn(isAccessory, team, packageFolder + QLatin1Char('\\') + itemName, itemName, standard,
                               packageFolder, prompts);
    });
    if (readFailed)
        *readFailed = !read;
    return outcome;
}
