// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which drive letter stands for which host folder. On Windows each logical
// drive is itself; elsewhere the drives are those of the Wine prefix, plus one
// drive for the host root when none of them reaches it.
#include <QChar>
#include <QList>
#include <QString>

class DriveTable
{
public:
    struct Drive
    {
        QChar letter;  // upper case
        QString root;  // absolute host folder
    };

    void addDrive(QChar letter, const QString& hostRoot);
    const QList<Drive>& drives() const { return m_drives; }
    const Drive* find(QChar letter) const;
    // A drive whose folder is missing or unreadable is not ready.
    bool isReady(QChar letter) const;

    // The drives of a Wine prefix: each "x:" entry of its dosdevices folder.
    // A prefix without dosdevices (Wine makes it at its next start) has its
    // drive_c as C:.
    static DriveTable fromWinePrefix(const QString& prefix);
    // The table for this machine: the logical drives on Windows, else the
    // Wine prefix of $WINEPREFIX or ~/.wine.
    static DriveTable forHost();
    // The Wine prefix the table was made from (host folder), else empty text.
    QString prefix() const { return m_prefix; }

    // The table every file-system object uses unless given another.
    static const DriveTable& current();
    // A table of the caller's own (tests, tools): the start keeps it and
    // looks in no Wine prefix of the machine.
    static void setCurrent(const DriveTable& table);
    // Whether the table is the host's, to be chosen among its Wine prefixes
    // (by the start and the installation switch), rather than one a caller set.
    static bool followsHost();
    // The host's table as chosen among its prefixes.
    static void setHostTable(const DriveTable& table);
    // Forgets the table: the next use takes the host's again, as at a start.
    static void resetToHost();

private:
    void ensureHostRoot();
    QList<Drive> m_drives; // sorted by letter
    QString m_prefix;
};
