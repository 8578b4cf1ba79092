// SPDX-License-Identifier: GPL-3.0-or-later
#include "GamePrefix.h"

#include "clsReg.h"
#include "platform/FileSystem.h"
#include "platform/VbError.h"
#include "resources/StringTable.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kLocations[] = {QStringLiteral(":/sierra/gpl/driver.ini"), QStringLiteral(":/games/sierra/gpl/driver.ini")};
// The message names this many prefixes, then how many more.
constexpr int kPrefixesNamed = 8;

bool choosesAmongPrefixes()
{
#ifdef Q_OS_WIN
    return false;
#else
    return DriveTable::followsHost();
#endif
}

QString winePrefixVariable()
{
    return qEnvironmentVariable("WINEPREFIX");
}

QString samePlace(const QString& hostFolder)
{
    const QString canonical = QFileInfo(hostFolder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(hostFolder) : canonical;
}

// One pass of the drive scan. Drives that are not ready are skipped; any other
// failure than "file not found" reaches the caller.
QString scanDrives(const FileSystem& fs, const QString& location)
{
    for (const QChar letter : fs.Drives()) {
        try {
            return fs.GetFile(QString(letter) + location);
        } catch (const VbError& e) {
            if (e.number() != VbErr::FileNotFound && e.number() != VbErr::DiskNotReady)
                throw;
        }
    }
    return QString();
}

QString scanBothLocations(const FileSystem& fs)
{
    QString found;
    for (const QString& location : kLocations) {
        found = scanDrives(fs, location);
        if (!found.isEmpty())
            break;
    }
    return found;
}

} // namespace

void UseStartPrefix(const QString& rememberedPrefix)
{
    if (!choosesAmongPrefixes())
        return;
    QString prefix = winePrefixVariable();
    if (prefix.isEmpty())
        prefix = rememberedPrefix;
    if (prefix.isEmpty())
        prefix = QDir::home().filePath(QStringLiteral(".wine"));
    DriveTable::setHostTable(DriveTable::fromWinePrefix(prefix));
}

DriverIniSearch SearchForDriverIni()
{
    DriverIniSearch search;
    if (!choosesAmongPrefixes()) {
        search.driverIni = scanBothLocations(FileSystem());
        return search;
    }
    for (const WinePrefix& prefix : FindWinePrefixes(QDir::homePath(), winePrefixVariable())) {
        DriverIniSearch::Place place{prefix, IsWinePrefix(prefix.path)};
        search.searched.append(place);
        if (!place.present)
            continue;
        const DriveTable table = DriveTable::fromWinePrefix(prefix.path);
        try {
            search.driverIni = scanBothLocations(FileSystem(table));
        } catch (const VbError&) {
            continue; // a prefix that cannot be read is passed over
        }
        if (!search.driverIni.isEmpty()) {
            DriveTable::setHostTable(table);
            break;
        }
    }
    return search;
}

QString DriverIniNotFoundMessage(const DriverIniSearch& search)
{
    QString text = LoadResString(StringId::LocateDriverIni);
    if (search.searched.isEmpty())
        return text;
    text += QStringLiteral("\r\n\r\nVelmora looked for sierra\\gpl\\driver.ini and games\\sierra\\gpl\\driver.ini "
                           "on every drive of these Wine prefixes:");
    const qsizetype named = std::min<qsizetype>(search.searched.size(), kPrefixesNamed);
    for (qsizetype i = 0; i < named; ++i) {
        const DriverIniSearch::Place& place = search.searched[i];
        text += QStringLiteral("\r\n    ") + place.prefix.label() + QStringLiteral(": ") + place.prefix.path;
        if (!place.present)
            text += QStringLiteral(" (not there)");
    }
    if (search.searched.size() > named)
        text += QStringLiteral("\r\n    and %1 more").arg(search.searched.size() - named);
    text += QStringLiteral("\r\n\r\nPlease choose the game's driver.ini in the next window. Or close Velmora "
                           "and start it again with WINEPREFIX set to the game's prefix, for example:"
                           "\r\n    WINEPREFIX=~/Games/gpl velmora");
    return text;
}

QString ChooserStartFolder()
{
    if (!choosesAmongPrefixes())
        return QStringLiteral("c:\\");
    const FileSystem fs;
    if (fs.DriveReady(QLatin1Char('C')))
        return QStringLiteral("c:\\");
    const QString home = fs.windowsPath(QDir::homePath());
    if (fs.FolderExists(home))
        return home;
    for (const QChar letter : fs.Drives())
        if (fs.DriveReady(letter))
            return QString(letter) + QStringLiteral(":\\");
    return QStringLiteral("c:\\");
}

std::optional<PrefixMove> PrefixMoveFor(const QString& windowsPath)
{
    if (!choosesAmongPrefixes())
        return std::nullopt;
    QString host;
    try {
        host = FileSystem().hostPath(windowsPath);
    } catch (const VbError&) {
        return std::nullopt;
    }
    const QString prefix = PrefixOfHostPath(host);
    if (prefix.isEmpty())
        return std::nullopt;
    const DriveTable& current = DriveTable::current();
    const bool samePrefix = !current.prefix().isEmpty() && samePlace(current.prefix()) == samePlace(prefix);
    const DriveTable table = samePrefix ? current : DriveTable::fromWinePrefix(prefix);
    const QString moved = FileSystem(table).windowsPath(host);
    if (moved.size() < 3 || moved.at(1) != QLatin1Char(':'))
        return std::nullopt;
    const DriveTable::Drive* drive = table.find(moved.at(0));
    if (!drive || drive->root == QLatin1String("/"))
        return std::nullopt; // reached only through the host's root: nothing to gain
    // A drive root comes back as "C:\"; a path given with a final "\" keeps it.
    QString path = moved;
    if (windowsPath.endsWith(QLatin1Char('\\')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('\\');
    if (samePrefix && path.compare(windowsPath, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return PrefixMove{table, path};
}

void RememberGamePrefix()
{
    if (!choosesAmongPrefixes())
        return;
    const QString prefix = DriveTable::current().prefix();
    if (!prefix.isEmpty() && IsWinePrefix(prefix)) {
        SaveSetting(QStringLiteral("Velmora"), kWinePrefixKey, prefix);
    } else {
        clsReg reg;
        reg.setAppName(QStringLiteral("Zarvolab"));
        reg.setSection(QStringLiteral("Velmora"));
        reg.setKey(kWinePrefixKey);
        reg.RegDel();
    }
}

QList<WinePrefix> OtherWinePrefixes()
{
    QList<WinePrefix> others;
    if (!choosesAmongPrefixes())
        return others;
    const QString current = DriveTable::current().prefix();
    for (const WinePrefix& prefix : FindWinePrefixes(QDir::homePath(), winePrefixVariable()))
        if (IsWinePrefix(prefix.path) && (current.isEmpty() || samePlace(prefix.path) != samePlace(current)))
            others.append(prefix);
    return others;
}
