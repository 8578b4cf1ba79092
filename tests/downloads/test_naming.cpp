// SPDX-License-Identifier: GPL-3.0-or-later
// The names downloads and unpacked archives get in the downloads folder.
#include "TestFiles.h"
#include "downloads/DownloadFiles.h"
#include "downloads/DownloadNaming.h"
#include "downloads/UserFolders.h"
#include "platform/VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utime.h>

namespace {

TEST(DownloadNaming, SuggestedNamesBecomePlainFileNames)
{
    const struct
    {
        QString suggested;
        QString expected;
    } cases[] = {
        {"Lotus 49.zip", "Lotus 49.zip"},
        {"../../etc/passwd", "passwd"},
        {"..\\..\\gpl.exe", "gpl.exe"},
        {"..", "download"},
        {"", "download"},
        {".hidden.zip", "hidden.zip"},
        {"C:evil.zip", "Cevil.zip"},
        {"a\x01<b>|c?*.7z", "abc.7z"},
        {"trailing dots. . .", "trailing dots"},
        {QString::fromUtf8("Pédro Rodríguez.zip"), QString::fromUtf8("Pédro Rodríguez.zip")},
        {QString(300, QLatin1Char('x')) + ".zip", QString(196, QLatin1Char('x')) + ".zip"},
        // Windows devices, whatever the extension.
        {"CON", "CON_"},
        {"NUL.7z", "NUL_.7z"},
        {"com1.tar.gz", "com1_.tar.gz"},
        // An extension cut to 40 characters loses the blanks the cut leaves at its end.
        {"pack." + QString(37, QLatin1Char('e')) + "  tail", "pack." + QString(37, QLatin1Char('e'))},
    };
    for (const auto& c : cases) {
        const QString name = SafeDownloadName(c.suggested);
        EXPECT_EQ(name, c.expected) << c.suggested.toStdString();
        // Whatever comes out keeps the rules an archive's entries are held to.
        EXPECT_EQ(NameRuleBroken(name), QString()) << name.toStdString();
    }
}

TEST(DownloadNaming, ExtensionsAndArchiveFolders)
{
    const struct
    {
        QString name;
        QString base;
        QString extension;
        QString folder;
    } cases[] = {
        {"Lotus 49.zip", "Lotus 49", ".zip", "Lotus 49"},
        {"cars.v1.2.7z", "cars.v1.2", ".7z", "cars.v1.2"},
        {"pack.tar.gz", "pack", ".tar.gz", "pack"},
        {"pack.TAR.BZ2", "pack", ".TAR.BZ2", "pack"},
        {"notes.gz", "notes", ".gz", "notes"},
        {"README", "README", "", "README"},
        {"pack (1).zip", "pack (1)", ".zip", "pack (1)"},
        {"a. .zip", "a. ", ".zip", "a"},
        {"CON.zip", "CON", ".zip", "CON_"},
        {"aux.tar.gz", "aux", ".tar.gz", "aux_"},
        {"... .7z", "... ", ".7z", "archive"},
    };
    for (const auto& c : cases) {
        const NameParts parts = SplitExtension(c.name);
        EXPECT_EQ(parts.base, c.base) << c.name.toStdString();
        EXPECT_EQ(parts.extension, c.extension) << c.name.toStdString();
        EXPECT_EQ(ArchiveFolderName(c.name), c.folder) << c.name.toStdString();
        EXPECT_EQ(NameRuleBroken(ArchiveFolderName(c.name)), QString()) << c.name.toStdString();
    }
}

TEST(DownloadNaming, NameRules)
{
    const struct
    {
        QString name;
        const char* broken; // null: allowed
    } cases[] = {
        {"Lotus 49.3do", nullptr},
        {QString::fromUtf8("Fahrer – üß"), nullptr},
        {"CONSOLE.txt", nullptr},
        {"COM0", nullptr},
        {"con", "Windows device"},
        {"Aux.txt", "Windows device"},
        {"LPT9.dat.bak", "Windows device"},
        {"NUL .txt", "Windows device"},
        {"trailing.", "blank or a dot"},
        {"trailing ", "blank or a dot"},
        {"a|b", "does not allow"},
        {"..", "\"..\""},
        {"", "empty"},
        {QString(255, QLatin1Char('n')), nullptr},
        {QString(256, QLatin1Char('n')), "longer than the file system allows"},
        {QString(128, QChar(0xe9)), "longer than the file system allows"}, // 256 bytes of UTF-8
    };
    for (const auto& c : cases) {
        const QString broken = NameRuleBroken(c.name);
        if (!c.broken)
            EXPECT_EQ(broken, QString()) << c.name.toStdString();
        else
            EXPECT_TRUE(broken.contains(QLatin1String(c.broken))) << c.name.toStdString() << ": " << broken.toStdString();
    }
}

TEST(DownloadNaming, ATakenNameGetsTheNextFreeNumberIgnoringLetterCase)
{
    QTemporaryDir dir;
    WriteHostFile(dir.filePath("Lotus.zip"), "1");
    WriteHostFile(dir.filePath("lotus (1).ZIP"), "2");
    WriteHostFile(dir.filePath("pack.tar.gz"), "3");
    QDir(dir.path()).mkdir("Lotus");

    EXPECT_EQ(FreeName(dir.path(), "new.zip"), "new.zip");
    EXPECT_EQ(FreeName(dir.path(), "LOTUS.zip"), "LOTUS (2).zip");
    EXPECT_EQ(FreeName(dir.path(), "pack.tar.gz"), "pack (1).tar.gz");
    EXPECT_EQ(FreeName(dir.path(), "lotus"), "lotus (1)");
    // Names that running downloads hold count as taken.
    EXPECT_EQ(FreeName(dir.path(), "new.zip", {"NEW.zip", "new (1).zip"}), "new (2).zip");
}

TEST(DownloadFiles, AFinishedDownloadNeverReplacesAFile)
{
    QTemporaryDir dir;
    WriteHostFile(dir.filePath("Lotus.zip"), "first download");
    const QString work = DownloadWorkName(7, "Lotus.zip");
    WriteHostFile(dir.filePath(work), "second download");

    EXPECT_EQ(FinishDownload(dir.path(), work, "Lotus.zip"), "Lotus (1).zip");
    EXPECT_EQ(ReadHostFile(dir.filePath("Lotus.zip")), "first download");
    EXPECT_EQ(ReadHostFile(dir.filePath("Lotus (1).zip")), "second download");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(work)));

    // A work file that is gone is an error naming it, and nothing changes.
    EXPECT_THROW(FinishDownload(dir.path(), work, "Lotus.zip"), VbError);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(DownloadFiles, ADroppedDownloadTakesItsPartialFilesAndNothingElse)
{
    QTemporaryDir dir;
    const QString work = DownloadWorkName(4, "car [v2].zip");
    const QString other = DownloadWorkName(41, "car [v2].zip");
    for (const QString& name : {work, work + ".download", other, other + ".download",
                                QStringLiteral("car [v2].zip")})
        WriteHostFile(dir.filePath(name), "x");

    DiscardDownload(dir.path(), work);
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QStringList expected{other, other + ".download", QStringLiteral("car [v2].zip")};
    expected.sort();
    EXPECT_EQ(left, expected);
}

TEST(DownloadFiles, LeftoversOfAnEarlierRunAreSweptButNothingElse)
{
    QTemporaryDir dir;
    const QString oldWork = DownloadWorkName(1, "old.zip");
    const QString running = DownloadWorkName(2, "running.zip");
    const QString fresh = DownloadWorkName(3, "fresh.zip");
    for (const QString& name : {oldWork, running, fresh, QStringLiteral("mine.zip"), QStringLiteral(".velmora")})
        WriteHostFile(dir.filePath(name), "x");
    QDir(dir.path()).mkdir(".velmora-extract-abc123");
    WriteHostFile(dir.filePath(".velmora-extract-abc123/file.txt"), "x");
    // Two days old, but for "fresh", which another run may still be writing.
    const time_t longAgo = time(nullptr) - 2 * 24 * 3600;
    const utimbuf times{longAgo, longAgo};
    for (const QString& name : {oldWork, running, QStringLiteral("mine.zip"), QStringLiteral(".velmora"),
                                QStringLiteral(".velmora-extract-abc123")})
        ASSERT_EQ(utime(QFile::encodeName(dir.filePath(name)).constData(), &times), 0);

    SweepLeftoverWork(dir.path(), {running});
    QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    QStringList expected{running, fresh, QStringLiteral("mine.zip"), QStringLiteral(".velmora")};
    expected.sort();
    EXPECT_EQ(left, expected);
}

TEST(DownloadFolders, TheDownloadsFolderIsMadeAndNeverInsideTheGameFolder)
{
    QTemporaryDir dir;
    const QString before = DownloadsFolder();
    const QString game = dir.filePath("sierra/GPL");
    QDir().mkpath(game);

    SetDownloadsFolder(dir.filePath("home/Downloads/Velmora"));
    EXPECT_EQ(PrepareDownloadsFolder(game), dir.filePath("home/Downloads/Velmora"));
    EXPECT_TRUE(QFileInfo(dir.filePath("home/Downloads/Velmora")).isDir());

    for (const QString& inside : {game + "/Velmora", dir.filePath("sierra/gpl/downloads"), game}) {
        SetDownloadsFolder(inside);
        try {
            PrepareDownloadsFolder(game);
            ADD_FAILURE() << "accepted " << inside.toStdString();
        } catch (const VbError& e) {
            EXPECT_EQ(e.number(), 75);
            EXPECT_TRUE(e.description().contains(QDir::toNativeSeparators(inside))) << e.description().toStdString();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(game + "/Velmora"));
    SetDownloadsFolder(before);
}

} // namespace
