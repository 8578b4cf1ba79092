// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DriveTable.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString letters(const DriveTable& t)
{
    QString out;
    for (const auto& d : t.drives())
        out += d.letter;
    return out;
}

TEST(DriveTable, WinePrefixGivesItsDrivesPlusTheHostRoot)
{
    QTemporaryDir prefix;
    QDir p(prefix.path());
    p.mkpath(QStringLiteral("drive_c/sierra/gpl"));
    p.mkpath(QStringLiteral("games"));
    p.mkpath(QStringLiteral("dosdevices"));
    // Relative and absolute links, a dangling link, and a raw device entry.
    QFile::link(QStringLiteral("../drive_c"), p.filePath(QStringLiteral("dosdevices/c:")));
    QFile::link(p.filePath(QStringLiteral("games")), p.filePath(QStringLiteral("dosdevices/D:")));
    QFile::link(p.filePath(QStringLiteral("no-such-cdrom")), p.filePath(QStringLiteral("dosdevices/e:")));
    QFile::link(QStringLiteral("/dev/null"), p.filePath(QStringLiteral("dosdevices/d::")));

    const DriveTable t = DriveTable::fromWinePrefix(prefix.path());
    EXPECT_EQ(letters(t), QStringLiteral("CDEZ"));
    EXPECT_TRUE(t.isReady(QLatin1Char('c')));
    EXPECT_FALSE(t.isReady(QLatin1Char('E'))); // dangling: present, not ready
    EXPECT_EQ(t.find(QLatin1Char('Z'))->root, QStringLiteral("/"));

    const FileSystem fs(t);
    EXPECT_TRUE(fs.FolderExists(QStringLiteral("C:\\SIERRA\\GPL")));
    EXPECT_EQ(fs.windowsPath(p.filePath(QStringLiteral("drive_c/sierra"))), QStringLiteral("C:\\sierra"));
}

TEST(DriveTable, RootDriveTakesTheLastFreeLetterWhenZIsTaken)
{
    QTemporaryDir prefix;
    QDir p(prefix.path());
    p.mkpath(QStringLiteral("dosdevices"));
    p.mkpath(QStringLiteral("other"));
    QFile::link(p.filePath(QStringLiteral("other")), p.filePath(QStringLiteral("dosdevices/z:")));
    const DriveTable t = DriveTable::fromWinePrefix(prefix.path());
    EXPECT_EQ(letters(t), QStringLiteral("YZ"));
    EXPECT_EQ(t.find(QLatin1Char('Y'))->root, QStringLiteral("/"));

    // A missing prefix still reaches the host.
    EXPECT_EQ(letters(DriveTable::fromWinePrefix(p.filePath(QStringLiteral("absent")))), QStringLiteral("Z"));
}

} // namespace
