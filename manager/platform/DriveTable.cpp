// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriveTable.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

void DriveTable::addDrive(QChar letter, const QString& hostRoot)
{
    const QChar up = letter.toUpper();
    m_drives.erase(std::remove_if(m_drives.begin(), m_drives.end(),
                                  [up](const Drive& d) { return d.letter == up; }),
                   m_drives.end());
    QString root = QDir::cleanPath(QDir::fromNativeSeparators(hostRoot));
    m_drives.append({up, root});
    std::sort(m_drives.begin(), m_drives.end(),
              [](const Drive& a, const Drive& b) { return a.letter < b.letter; });
}

const DriveTable::Drive* DriveTable::find(QChar letter) const
{
    const QChar up = letter.toUpper();
    for (const Drive& d : m_drives)
        if (d.letter == up)
            return &d;
    return nullptr;
}

bool DriveTable::isReady(QChar letter) const
{
    const Drive* d = find(letter);
    if (!d)
        return false;
    const QFileInfo info(d->root);
    return info.isDir() && info.isReadable() && info.isExecutable();
}

void DriveTable::ensureHostRoot()
{
#ifndef Q_OS_WIN
    for (const Drive& d : m_drives) {
        if (QFileInfo(d.root).canonicalFilePath() == QLatin1String("/"))
            return;
    }
    std::optional<QChar> free;
    if (!find(QLatin1Char('Z')))
        free = QLatin1Char('Z');
    for (char c = 'Y'; !free && c >= 'C'; --c)
        if (!find(QLatin1Char(c)))
            free = QLatin1Char(c);
    if (free)
        addDrive(*free, QStringLiteral("/"));
#endif
}

DriveTable DriveTable::fromWinePrefix(const QString& prefix)
{
    DriveTable table;
    table.m_prefix = QDir::cleanPath(QFileInfo(prefix).absoluteFilePath());
    const QString devices = QDir(prefix).filePath(QStringLiteral("dosdevices"));
    static const QRegularExpression driveName(QStringLiteral("^([A-Za-z]):$"));
    const QDir dir(devices);
    // System keeps dangling links, which are drives that are not ready.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const auto m = driveName.match(entry.fileName());
        if (!m.hasMatch())
            continue; // "x::" entries are raw devices
        QString root = entry.isSymLink() ? entry.symLinkTarget() : entry.absoluteFilePath();
        table.addDrive(m.captured(1).at(0), root);
    }
    const QString driveC = QDir(prefix).filePath(QStringLiteral("drive_c"));
    if (!QFileInfo(devices).isDir() && QFileInfo(driveC).isDir())
        table.addDrive(QLatin1Char('C'), driveC);
    table.ensureHostRoot();
    return table;
}

DriveTable DriveTable::forHost()
{
#ifdef Q_OS_WIN
    DriveTable table;
    for (const QFileInfo& drive : QDir::drives())
        table.addDrive(drive.absoluteFilePath().at(0), drive.absoluteFilePath());
    return table;
#else
    QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (prefix.isEmpty())
        prefix = QDir::home().filePath(QStringLiteral(".wine"));
    return fromWinePrefix(prefix);
#endif
}

namespace {
std::optional<DriveTable>& currentTable()
{
    static std::optional<DriveTable> table;
    return table;
}

bool& tableIsHosts()
{
    static bool hosts = true;
    return hosts;
}
}

const DriveTable& DriveTable::current()
{
    if (!currentTable())
        currentTable() = forHost();
    return *currentTable();
}

void DriveTable::setCurrent(const DriveTable& table)
{
    currentTable() = table;
    tableIsHosts() = false;
}

bool DriveTable::followsHost()
{
    return tableIsHosts();
}

void DriveTable::setHostTable(const DriveTable& table)
{
    currentTable() = table;
    tableIsHosts() = true;
}

void DriveTable::resetToHost()
{
    currentTable().reset();
    tableIsHosts() = true;
}
