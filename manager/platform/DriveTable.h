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
    static DriveTable fromWinePrefix(const QString& prefix);
    // The table for this machine: the logical drives on Windows, else the
    // Wine prefix of $WINEPREFIX or ~/.wine.
    static DriveTable forHost();

    // The table every file-system object uses unless given another.
    static const DriveTable& current();
    static void setCurrent(const DriveTable& table);

private:
    void ensureHostRoot();
    QList<Drive> m_drives; // sorted by letter
};
