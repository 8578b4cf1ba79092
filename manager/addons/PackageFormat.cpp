// SPDX-License-Identifier: GPL-3.0-or-later
#include "PackageFormat.h"

#include "app/Globals.h"
#include "app/IniRoutines.h"
#include "app/clsIniFile.h"
#include "platform/Ansi.h"
#include "platform/AtomicFile.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "platform/PrivateProfile.h"
#include "roster/TeamTable.h"

#include <QFile>
#include <QSet>

#include <algorithm>

namespace {
BackupClock::Source& clockSource()
{
    static BackupClock::Source source;
    return source;
}

const QString kJustAdded = QStringLiteral("just added");

// Reads a record from one snapshot of it, by ReadIniValue's rules.
RecordReading readRecord(const IniFileSnapshot& ini)
{
    const auto read = [&](const QString& section, const QString& key) { return ini.ReadIniValue(section, key); };
    RecordReading r;
    r.standard = read(QStringLiteral("standardfile"), QStringLiteral("standard"));
    for (int k = 1;; ++k) {
        const QString f = read(QStringLiteral("accessories"), QStringLiteral("file") + QString::number(k));
        // An empty name (or a failed read) ends the entries as a missing key does.
        if (f.toLower() == QLatin1String("not found!") || f.isEmpty())
            break;
        r.entries.append({f, read(QStringLiteral("accessories"), f).toLower()});
    }
    const QString sequence = read(QStringLiteral("install"), QStringLiteral("sequence"));
    bool ok = false;
    const qint64 n = sequence.toLongLong(&ok);
    r.sequence = ok && n > 0 ? n : 0;
    for (qsizetype k = 1; k <= r.entries.size(); ++k) {
        // "<size> <hash>"; anything else counts as no check.
        const QStringList parts =
            read(QStringLiteral("installedfiles"), QStringLiteral("file") + QString::number(k)).split(QLatin1Char(' '));
        std::optional<FileCheck> check;
        bool sized = false;
        if (parts.size() == 2) {
            const qint64 size = parts[0].toLongLong(&sized);
            if (sized && size >= 0 && !parts[1].isEmpty())
                check = FileCheck{size, parts[1].toLatin1().toLower()};
        }
        r.checks.append(check);
    }
    for (const auto& [file, state] : r.entries) {
        const QString other = read(QStringLiteral("otheroriginals"), file);
        if (!other.isEmpty() && other != kNotFound)
            r.otherOriginals.append({file, other});
    }
    return r;
}

bool listsFiles(const QString& text)
{
    for (const QString& line : PrivateProfile::Lines(text))
        if (const auto name = PrivateProfile::SectionName(line); name && name->compare(QLatin1String("accessories"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
}

QString AddOnFiles::Record(const QString& itemName)
{
    return RecordPrefix + itemName + QStringLiteral(".zarv");
}

QString AddOnFiles::Description(const QString& itemName)
{
    return QStringLiteral("zarvdesc_") + itemName + QStringLiteral(".zarv");
}

QString AddOnFiles::Bitmap(const QString& itemName)
{
    return QStringLiteral("zarvbmp_") + itemName + QStringLiteral(".bmp");
}

QString AddOnFiles::Jpeg(const QString& itemName)
{
    return QStringLiteral("zarvjpg_") + itemName + QStringLiteral(".jpg");
}

bool AddOnFiles::IsItemPicture(const QString& fileName)
{
    const QString lower = fileName.toLower();
    return lower == ItemBitmap || lower == ItemJpeg;
}

bool AddOnFiles::IsBookkeepingName(const QString& fileName)
{
    const QString lower = fileName.toLower();
    if (lower == CarMarker || lower == CarBitmap || lower == CarJpeg || lower == CarOrigin || lower == CarFiles
        || lower == CarRemoval || lower == CarArriving)
        return true;
    for (const char* prefix : {"zarvacc_", "zarvdesc_", "zarvbmp_", "zarvjpg_", "zarvrestore_"})
        if (lower.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

QString TeamFolderFromName(const QString& team)
{
    const TeamRow* row = TeamByNumber(TeamNumberFromFolder(team));
    return row ? row->folder() : QString();
}

QString FilePrefixOfFolder(const QString& teamFolder)
{
    const TeamRow* row = TeamByNumber(TeamNumberFromFolder(teamFolder));
    return row ? row->prefix() : QString();
}

QString TeamFolderPath(const QString& teamFolder)
{
    return strGPLFolder + QStringLiteral("cars\\cars67\\") + teamFolder;
}

bool IsTeamDataFile(const QString& fileName, const QString& teamFolder)
{
    return fileName.toLower() == teamFolder.toLower() + QStringLiteral(".dat");
}

QString ItemKey(const QString& itemName)
{
    return itemName.toLower().remove(QLatin1Char(' '));
}

bool IsSafeName(const QString& name)
{
    if (name.isEmpty())
        return false;
    bool onlyDots = true;
    for (const QChar c : name) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':'))
            return false;
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control)
            return false;
        if (c != QLatin1Char('.'))
            onlyDots = false;
    }
    return !onlyDots;
}

bool IsValidText(const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c == QChar::ReplacementCharacter)
            return false;
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return false;
    }
    return true;
}

std::optional<QString> FirstOverlongPath(const QStringList& windowsPaths)
{
    for (const QString& path : windowsPaths) {
        QString p = path;
        while (p.endsWith(QLatin1Char('\\')))
            p.chop(1);
        if (p.size() > kMaxWindowsPath)
            return path;
        for (const QString& part : p.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
            if (QFile::encodeName(part).size() > kMaxComponentBytes)
                return path;
    }
    return std::nullopt;
}

QString DateStamp(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    return QString::number(d.day()) + QString::number(d.month()) + QString::number(d.year())
        + QString::number(t.hour()) + QString::number(t.minute()) + QString::number(t.second());
}

QDateTime BackupClock::now()
{
    return clockSource() ? clockSource()() : QDateTime::currentDateTime();
}

BackupClock::Scoped::Scoped(Source source) : m_previous(std::move(clockSource()))
{
    clockSource() = std::move(source);
}

BackupClock::Scoped::~Scoped()
{
    clockSource() = std::move(m_previous);
}

QString BackupParent(BackupPurpose purpose)
{
    return strGPLFolder
        + (purpose == BackupPurpose::Car ? QStringLiteral("cars\\replacedcars\\")
                                         : QStringLiteral("cars\\replacedaccessories\\"));
}

namespace {

QString withoutSlash(QString path)
{
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    return path;
}

// Every backup folder of a team that its bookkeeping names, lower-cased,
// without a final "\": the records' standard folders, the car's origin and
// the origins kept with the cars in the car backups. A folder deleted by hand
// keeps its name taken, so no record can ever find another folder's files there.
QSet<QString> NamedBackupFolders(const FileSystem& fs, const QString& teamFolder)
{
    QSet<QString> named;
    const auto add = [&named](const QString& path) {
        if (!path.isEmpty())
            named.insert(withoutSlash(path).toLower());
    };
    const QString team = TeamFolderPath(teamFolder);
    try {
        for (const QString& f : fs.GetFiles(team)) {
            const QString lower = f.toLower();
            if (lower.startsWith(AddOnFiles::RecordPrefix) && lower.endsWith(QLatin1String(".zarv")))
                add(GameFolderPath(ReadAccessoryRecordText(PrivateProfile::DecodeText(fs.ReadAll(team + QLatin1Char('\\') + f))).standard));
        }
    } catch (const VbError&) {
        // a folder or record that cannot be read names nothing
    }
    add(FolderNamedIn(fs, team + QLatin1Char('\\') + AddOnFiles::CarOrigin));
    add(FolderNamedIn(fs, team + QLatin1Char('\\') + AddOnFiles::CarArriving));
    // A car removal under way names the folder it fills and the one it empties.
    try {
        const QString journal = team + QLatin1Char('\\') + AddOnFiles::CarRemoval;
        if (fs.FileExists(journal)) {
            TextReader in = fs.OpenTextFile(journal);
            for (int line = 0; line < 2 && !in.AtEndOfStream(); ++line)
                add(GameFolderPath(in.ReadLine().trimmed()));
        }
    } catch (const VbError&) {
    }
    const QString cars = BackupParent(BackupPurpose::Car);
    try {
        if (fs.FolderExists(cars))
            for (const QString& sub : fs.GetSubFolders(cars))
                if (sub.startsWith(teamFolder, Qt::CaseInsensitive))
                    add(FolderNamedIn(fs, cars + sub + QLatin1Char('\\') + AddOnFiles::CarOrigin));
    } catch (const VbError&) {
    }
    return named;
}

// The name a new backup folder gets, ending in "\"; the parent is made if missing.
// The stamp is as it always was; a counter follows whenever a folder of that
// name exists or any bookkeeping names one.
QString NewBackupFolderName(const FileSystem& fs, BackupPurpose purpose, const QString& teamFolder)
{
    const QString stamp = DateStamp(BackupClock::now());
    const QString parent = BackupParent(purpose);
    const QSet<QString> named = NamedBackupFolders(fs, teamFolder);
    const auto taken = [&](const QString& candidate) {
        return fs.FolderExists(candidate) || fs.FileExists(candidate) || named.contains(candidate.toLower());
    };
    QString folder;
    if (!fs.FolderExists(parent)) {
        fs.CreateFolder(parent);
        const QString base = parent + teamFolder + stamp;
        QString candidate = base;
        for (int n = 1; taken(candidate); ++n)
            candidate = base + QString::number(n);
        folder = candidate + QLatin1Char('\\');
    } else {
        // Records made once the parent exists carry this spelling; it is the
        // same folder on the game's file system.
        const QString spelled = purpose == BackupPurpose::Car
            ? parent
            : strGPLFolder + QStringLiteral("cars\\replacedAccessories\\");
        const QString base = spelled + teamFolder + stamp;
        QString candidate = base;
        for (int n = 1; taken(candidate); ++n)
            candidate = base + QString::number(n);
        folder = candidate + QLatin1Char('\\');
    }
    return folder;
}

} // namespace

QString MakeBackupFolder(BackupPurpose purpose, const QString& teamFolder)
{
    const FileSystem fs;
    const QString folder = NewBackupFolderName(fs, purpose, teamFolder);
    fs.CreateFolder(folder);
    return folder;
}

QString MakeBackupFolder(BackupPurpose purpose, const QString& teamFolder,
                         const std::function<void(const QString& folder)>& fill)
{
    const FileSystem fs;
    const QString folder = NewBackupFolderName(fs, purpose, teamFolder);
    const QString named = folder.chopped(1);
    const QString hostStaging = AtomicFile::tempPathFor(fs.hostPath(named));
    const AtomicFile::TempInUse inUse(hostStaging);
    const QString staging = fs.windowsPath(hostStaging);
    fs.CreateFolder(staging);
    try {
        fill(staging + QLatin1Char('\\'));
        fs.MoveFolder(staging, named);
    } catch (...) {
        try {
            fs.DeleteFolder(staging, true);
        } catch (...) {
            // the next write beside it removes it
        }
        throw;
    }
    return folder;
}

QString FolderNamedIn(const FileSystem& fs, const QString& file)
{
    try {
        if (!fs.FileExists(file))
            return QString();
        TextReader in = fs.OpenTextFile(file);
        const QString named = in.AtEndOfStream() ? QString() : GameFolderPath(in.ReadLine().trimmed());
        return named.isEmpty() || named.endsWith(QLatin1Char('\\')) ? named : named + QLatin1Char('\\');
    } catch (const VbError&) {
        return QString();
    }
}

void WriteCarList(const FileSystem& fs, const QString& backup, const CarFileList& files)
{
    // A tab never is part of a name the game can hold.
    TextWriter out = fs.CreateTextFile(backup + AddOnFiles::CarFiles);
    for (const auto& [name, size] : files)
        out.WriteLine(QString::number(size) + QLatin1Char('\t') + name);
    out.Close();
}

std::optional<CarFileList> ReadCarList(const FileSystem& fs, const QString& backup)
{
    try {
        const QString list = backup + AddOnFiles::CarFiles;
        if (!fs.FileExists(list))
            return std::nullopt;
        CarFileList files;
        TextReader in = fs.OpenTextFile(list);
        while (!in.AtEndOfStream()) {
            const QString line = in.ReadLine();
            const qsizetype tab = line.indexOf(QLatin1Char('\t'));
            bool ok = false;
            const qint64 size = tab > 0 ? line.left(tab).toLongLong(&ok) : -1;
            if (!ok || size < 0 || !IsSafeName(line.mid(tab + 1)))
                return std::nullopt; // damaged: not to be trusted
            files.append({line.mid(tab + 1), size});
        }
        return files;
    } catch (const VbError&) {
        return std::nullopt;
    }
}

bool CarBackupWhole(const FileSystem& fs, const QString& backup)
{
    const std::optional<CarFileList> files = ReadCarList(fs, backup);
    if (!files)
        return false;
    try {
        for (const auto& [name, size] : *files)
            if (!fs.FileExists(backup + name) || fs.FileLen(backup + name) != size)
                return false;
    } catch (const VbError&) {
        return false;
    }
    return true;
}

QStringList CarChain(const FileSystem& fs, const QString& backup)
{
    QStringList chain;
    for (QString at = backup; !at.isEmpty() && !chain.contains(at, Qt::CaseInsensitive) && chain.size() < 1000;
         at = FolderNamedIn(fs, at + AddOnFiles::CarOrigin))
        chain.append(at);
    return chain;
}

QString GameRelative(const QString& fullPath)
{
    if (!strGPLFolder.isEmpty() && fullPath.startsWith(strGPLFolder, Qt::CaseInsensitive))
        return fullPath.mid(strGPLFolder.size());
    return fullPath;
}

QString GameFolderPath(const QString& recorded)
{
    if (recorded.isEmpty() || recorded == kNotFound)
        return QString();
    const bool full = (recorded.size() >= 2 && recorded[1] == QLatin1Char(':'))
        || recorded.startsWith(QLatin1Char('\\')) || recorded.startsWith(QLatin1Char('/'));
    return full ? recorded : strGPLFolder + recorded;
}

QStringList RecordLines(const AccessoryRecord& record)
{
    QStringList lines;
    if (record.standard) {
        lines << QStringLiteral("[standardfile]") << QStringLiteral("standard = ") + *record.standard << QString();
    }
    lines << QStringLiteral("[accessories]");
    int k = 1;
    for (const RecordEntry& e : record.entries) {
        lines << QStringLiteral("file") + QString::number(k++) + QStringLiteral(" = ") + e.fileName;
        lines << e.fileName + (e.replaced ? QStringLiteral(" = replaced existing") : QStringLiteral(" = just added"));
    }
    // Sections of their own, which readers of the older form pass over.
    if (record.sequence > 0)
        lines << QString() << QStringLiteral("[install]") << QStringLiteral("sequence = ") + QString::number(record.sequence);
    if (!record.otherOriginals.isEmpty()) {
        lines << QString() << QStringLiteral("[otheroriginals]");
        for (const auto& [file, folder] : record.otherOriginals)
            lines << file + QStringLiteral(" = ") + folder;
    }
    if (std::any_of(record.entries.begin(), record.entries.end(), [](const RecordEntry& e) { return bool(e.check); })) {
        lines << QString() << QStringLiteral("[installedfiles]");
        k = 1;
        for (const RecordEntry& e : record.entries) {
            if (e.check)
                lines << QStringLiteral("file") + QString::number(k) + QStringLiteral(" = ") + QString::number(e.check->size)
                        + QLatin1Char(' ') + QString::fromLatin1(e.check->hash);
            ++k;
        }
    }
    return lines;
}

RecordReading ReadAccessoryRecord(const QString& recordPath)
{
    QString text;
    if (!Trap(ReportStyle::Information, [&] { text = PrivateProfile::ReadText(FileSystem(), recordPath); }))
        return RecordReading{}; // reported; a failed read finds nothing
    return ReadAccessoryRecordText(text);
}

RecordReading ReadAccessoryRecordText(const QStringList& lines)
{
    return ReadAccessoryRecordText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

RecordReading ReadAccessoryRecordText(const QString& text)
{
    RecordReading r = readRecord(IniFileSnapshot::FromText(text));
    r.listsFiles = listsFiles(text);
    return r;
}

std::optional<QString> FirstUnfaithfulEntry(const AccessoryRecord& record)
{
    // As stored: the text goes through the 8-bit code page first, where a
    // character it cannot hold becomes "?".
    const QString stored = Ansi::decode(Ansi::encode(RecordLines(record).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    const RecordReading back = ReadAccessoryRecordText(stored);
    const auto& want = record.entries;
    for (qsizetype i = 0; i < want.size(); ++i) {
        if (i >= back.entries.size())
            return want[i].fileName;
        const auto& [name, state] = back.entries[i];
        if (name != want[i].fileName || (state == kJustAdded) == want[i].replaced)
            return want[i].fileName;
        if (back.checks.value(i) != want[i].check)
            return want[i].fileName;
    }
    if (back.entries.size() != want.size())
        return back.entries[want.size()].first;
    // A restore reads the standard folder back as it was written.
    if (record.standard && back.standard != *record.standard)
        return *record.standard;
    if (back.sequence != record.sequence)
        return QString::number(record.sequence);
    return std::nullopt;
}
