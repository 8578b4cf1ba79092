// SPDX-License-Identifier: GPL-3.0-or-later
// The file-system object on this case-sensitive host: every operation is used
// with names spelled in another case than on disk.
#include "platform/DriveTable.h"
#include "platform/FileSystem.h"
#include "platform/VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class FileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(tmp.path()).mkpath(QStringLiteral("c/Sierra/GPL/Cars/Cars67/Lotus"));
        QDir(tmp.path()).mkpath(QStringLiteral("d"));
        table.addDrive(QLatin1Char('C'), tmp.filePath(QStringLiteral("c")));
        table.addDrive(QLatin1Char('D'), tmp.filePath(QStringLiteral("d")));
        table.addDrive(QLatin1Char('E'), tmp.filePath(QStringLiteral("missing-drive")));
        write(QStringLiteral("c/Sierra/GPL/Driver.INI"), "[ driver_1 ]\r\n");
        write(QStringLiteral("c/Sierra/GPL/Cars/Cars67/Lotus/Lotus.DAT"), "team");
        write(QStringLiteral("c/Sierra/GPL/Cars/Cars67/Lotus/LOT10.3do"), "shape");
    }

    void write(const QString& rel, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(tmp.filePath(rel)).absolutePath());
        QFile f(tmp.filePath(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& rel)
    {
        QFile f(tmp.filePath(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
    }
    bool onDisk(const QString& rel) { return QFileInfo::exists(tmp.filePath(rel)); }
    void makeReadOnly(const QString& rel)
    {
        QFile::setPermissions(tmp.filePath(rel), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    }

    int errorOf(const std::function<void()>& op)
    {
        try {
            op();
        } catch (const VbError& e) {
            return e.number();
        }
        return 0;
    }
    QString pathOf(const std::function<void()>& op)
    {
        try {
            op();
        } catch (const VbError& e) {
            return e.path();
        }
        return QStringLiteral("<no error>");
    }
    QFileDevice::Permissions modeOf(const QString& rel)
    {
        const auto all = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
            | QFileDevice::WriteOther | QFileDevice::ExeOther;
        return QFile::permissions(tmp.filePath(rel)) & all;
    }

    QTemporaryDir tmp;
    DriveTable table;
    const QString team = QStringLiteral("c:\\sierra\\gpl\\cars\\cars67\\lotus\\");
};

TEST_F(FileSystemTest, ResolvesEveryComponentIgnoringCaseAndReportsTheDiskSpelling)
{
    const FileSystem fs(table);
    EXPECT_TRUE(fs.FileExists(QStringLiteral("C:\\SIERRA\\gpl\\driver.ini")));
    EXPECT_TRUE(fs.FileExists(QStringLiteral("c:/sierra/gpl/driver.ini")));
    EXPECT_TRUE(fs.FolderExists(team));
    EXPECT_FALSE(fs.FileExists(team)); // a folder is no file
    EXPECT_FALSE(fs.FolderExists(QStringLiteral("C:\\sierra\\gpl\\driver.ini")));
    EXPECT_EQ(fs.GetFile(QStringLiteral("C:\\sierra\\gpl\\driver.ini")),
              QStringLiteral("C:\\Sierra\\GPL\\Driver.INI"));
    EXPECT_EQ(fs.windowsPath(tmp.filePath(QStringLiteral("c/Sierra"))), QStringLiteral("C:\\Sierra"));
    EXPECT_EQ(fs.windowsPath(tmp.filePath(QStringLiteral("d"))), QStringLiteral("D:\\"));
}

TEST_F(FileSystemTest, SeveralCaseVariantsResolveToTheFirstInSortedOrder)
{
    write(QStringLiteral("c/Sierra/GPL/notes.txt"), "lower");
    write(QStringLiteral("c/Sierra/GPL/NOTES.TXT"), "upper");
    const FileSystem fs(table);
    EXPECT_EQ(fs.ReadAll(QStringLiteral("C:\\sierra\\gpl\\Notes.Txt")), QByteArray("upper"));
    EXPECT_EQ(fs.ReadAll(QStringLiteral("C:\\sierra\\gpl\\notes.txt")), QByteArray("lower")); // exact wins
}

TEST_F(FileSystemTest, FailuresCarryTheClassicNumbers)
{
    const FileSystem fs(table);
    struct Case { const char* what; std::function<void()> op; int number; };
    const QList<Case> cases = {
        {"missing file", [&] { fs.GetFile(QStringLiteral("C:\\sierra\\gpl\\gpl.exe")); }, VbErr::FileNotFound},
        {"missing folder in path", [&] { fs.GetFile(QStringLiteral("C:\\games\\x.ini")); }, VbErr::FileNotFound},
        {"drive not ready", [&] { fs.GetFile(QStringLiteral("E:\\sierra\\gpl\\driver.ini")); }, VbErr::DiskNotReady},
        {"unknown drive", [&] { fs.GetFiles(QStringLiteral("Q:\\")); }, VbErr::PathNotFound},
        {"not a path", [&] { fs.GetFiles(QStringLiteral("sierra")); }, VbErr::BadFileName},
        {"list missing folder", [&] { fs.GetFiles(QStringLiteral("C:\\nothing")); }, VbErr::PathNotFound},
        {"open missing text", [&] { fs.OpenTextFile(QStringLiteral("C:\\x.txt")); }, VbErr::FileNotFound},
        {"create existing folder", [&] { fs.CreateFolder(QStringLiteral("c:\\SIERRA")); }, VbErr::FileExists},
        {"create without parent", [&] { fs.CreateFolder(QStringLiteral("c:\\a\\b")); }, VbErr::PathNotFound},
        {"copy missing source", [&] { fs.CopyFile(QStringLiteral("c:\\x"), QStringLiteral("c:\\y")); }, VbErr::FileNotFound},
        {"copy into missing folder", [&] { fs.CopyFile(team + "lot10.3do", QStringLiteral("c:\\no\\")); }, VbErr::PathNotFound},
        {"copy no overwrite", [&] { fs.CopyFile(team + "lot10.3do", team + "LOTUS.dat", false); }, VbErr::FileExists},
        {"move onto existing", [&] { fs.MoveFile(team + "lot10.3do", team + "lotus.dat"); }, VbErr::FileExists},
        {"delete missing", [&] { fs.DeleteFile(team + "none.3do"); }, VbErr::FileNotFound},
        {"delete missing folder", [&] { fs.DeleteFolder(QStringLiteral("c:\\none")); }, VbErr::PathNotFound},
        {"read past end", [&] { TextReader r(QByteArray("a")); r.ReadLine(); r.ReadLine(); }, VbErr::InputPastEnd},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.op), c.number) << c.what;
}

TEST_F(FileSystemTest, FailuresNameTheFileTheyAreAboutInWindowsForm)
{
    const FileSystem fs(table);
    QDir(tmp.path()).mkpath(QStringLiteral("c/Locked"));
    write(QStringLiteral("c/Locked/Driver.ini"), "x");
    makeReadOnly(QStringLiteral("c/Locked/Driver.ini"));
    struct Case { const char* what; std::function<void()> op; const char* path; };
    const QList<Case> cases = {
        {"missing file", [&] { fs.ReadAll(QStringLiteral("C:\\sierra\\gpl\\gpl.exe")); }, "C:\\sierra\\gpl\\gpl.exe"},
        {"drive not ready", [&] { fs.GetFiles(QStringLiteral("E:\\cars")); }, "E:\\cars"},
        // the target's spelling on disk, when the copy goes into a folder
        {"copy onto read-only", [&] { fs.CopyFile(team + "lot10.3do", QStringLiteral("c:\\locked\\driver.INI")); },
         "C:\\Locked\\Driver.ini"},
        {"copy no overwrite", [&] { fs.CopyFile(team + "lotus.dat", QStringLiteral("C:\\sierra\\gpl\\cars\\cars67\\lotus\\"), false); },
         "C:\\Sierra\\GPL\\Cars\\Cars67\\Lotus\\Lotus.DAT"},
        {"write into missing folder", [&] { fs.WriteAllAtomic(QStringLiteral("C:\\none\\driver.ini"), "x"); },
         "C:\\none\\driver.ini"},
        {"text file over read-only", [&] { fs.CreateTextFile(QStringLiteral("C:\\locked\\driver.ini")); },
         "C:\\locked\\driver.ini"},
        {"delete folder holding a read-only file", [&] { fs.DeleteFolder(QStringLiteral("c:\\locked")); },
         "C:\\Locked\\Driver.ini"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pathOf(c.op), QString::fromLatin1(c.path)) << c.what;
}

TEST_F(FileSystemTest, ListsNamesAsStoredOnDisk)
{
    const FileSystem fs(table);
    QStringList files = fs.GetFiles(team);
    files.sort();
    EXPECT_EQ(files, (QStringList{QStringLiteral("LOT10.3do"), QStringLiteral("Lotus.DAT")}));
    EXPECT_EQ(fs.GetSubFolders(QStringLiteral("c:\\sierra\\gpl\\cars\\cars67")), QStringList{QStringLiteral("Lotus")});
}

TEST_F(FileSystemTest, TextFilesReadBothLineEndsAndWriteCrLfOnlyWhenClosed)
{
    write(QStringLiteral("c/mixed.txt"), "one\r\ntwo\nthree");
    const FileSystem fs(table);
    TextReader in = fs.OpenTextFile(QStringLiteral("C:\\MIXED.TXT"));
    QStringList lines;
    while (!in.AtEndOfStream())
        lines << in.ReadLine();
    EXPECT_EQ(lines, (QStringList{"one", "two", "three"}));

    {
        TextWriter out = fs.CreateTextFile(QStringLiteral("C:\\Mixed.txt"));
        out.WriteLine(QStringLiteral("replaced"));
        // dropped without Close: the old file stays as it was
    }
    EXPECT_EQ(read(QStringLiteral("c/mixed.txt")), QByteArray("one\r\ntwo\nthree"));
    TextWriter out = fs.CreateTextFile(QStringLiteral("C:\\Mixed.txt"));
    out.WriteLine(QStringLiteral("caf\u00e9"));
    out.WriteLine(QString());
    out.Close();
    EXPECT_EQ(read(QStringLiteral("c/mixed.txt")), QByteArray("caf\xe9\r\n\r\n"));
}

TEST_F(FileSystemTest, CopyMoveRenameAndDeleteFiles)
{
    const FileSystem fs(table);
    QDir(tmp.path()).mkpath(QStringLiteral("c/Backup"));

    // Copy into a folder given with a final "\" keeps the file's disk name.
    fs.CopyFile(team + QStringLiteral("lot10.3DO"), QStringLiteral("C:\\BACKUP\\"));
    EXPECT_EQ(read(QStringLiteral("c/Backup/LOT10.3do")), QByteArray("shape"));
    // Copy over an existing file of another case replaces that file, not a new one.
    write(QStringLiteral("c/Backup/Other.mip"), "old");
    fs.CopyFile(team + QStringLiteral("lot10.3do"), QStringLiteral("C:\\backup\\other.MIP"));
    EXPECT_EQ(read(QStringLiteral("c/Backup/Other.mip")), QByteArray("shape"));
    EXPECT_EQ(QDir(tmp.filePath(QStringLiteral("c/Backup"))).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // A read-only target is refused and kept.
    makeReadOnly(QStringLiteral("c/Backup/Other.mip"));
    EXPECT_EQ(errorOf([&] { fs.CopyFile(team + "lot10.3do", QStringLiteral("C:\\backup\\OTHER.mip")); }),
              VbErr::PermissionDenied);
    // Delete: read-only only with force.
    EXPECT_EQ(errorOf([&] { fs.DeleteFile(QStringLiteral("C:\\backup\\other.mip")); }), VbErr::PermissionDenied);
    EXPECT_TRUE(onDisk(QStringLiteral("c/Backup/Other.mip")));
    fs.DeleteFile(QStringLiteral("C:\\backup\\other.mip"), true);
    EXPECT_FALSE(onDisk(QStringLiteral("c/Backup/Other.mip")));

    // New names take the caller's spelling; existing folders keep theirs.
    EXPECT_EQ(errorOf([&] { fs.MoveFile(QStringLiteral("c:\\backup\\lot10.3do"), team); }), VbErr::FileExists);
    EXPECT_TRUE(onDisk(QStringLiteral("c/Backup/LOT10.3do")));
    fs.CopyFile(team + QStringLiteral("lotus.dat"), QStringLiteral("c:\\backup\\Copy.Dat"));
    EXPECT_EQ(read(QStringLiteral("c/Backup/Copy.Dat")), QByteArray("team"));
    fs.RenameFile(QStringLiteral("c:\\BACKUP\\copy.dat"), QStringLiteral("Renamed.dat"));
    EXPECT_EQ(read(QStringLiteral("c/Backup/Renamed.dat")), QByteArray("team"));
    EXPECT_FALSE(onDisk(QStringLiteral("c/Backup/Copy.Dat")));
    fs.MoveFile(QStringLiteral("c:\\backup\\renamed.DAT"), QStringLiteral("D:\\"));
    EXPECT_EQ(read(QStringLiteral("d/Renamed.dat")), QByteArray("team"));
    EXPECT_FALSE(onDisk(QStringLiteral("c/Backup/Renamed.dat")));
}

TEST_F(FileSystemTest, FolderTreesCopyMoveAndDelete)
{
    const FileSystem fs(table);
    write(QStringLiteral("c/Sierra/GPL/Cars/Cars67/Lotus/Sub/deep.txt"), "deep");

    fs.CopyFolder(QStringLiteral("c:\\sierra\\gpl\\cars"), QStringLiteral("D:\\CarsCopy"));
    EXPECT_EQ(read(QStringLiteral("d/CarsCopy/Cars67/Lotus/Sub/deep.txt")), QByteArray("deep"));
    EXPECT_EQ(read(QStringLiteral("c/Sierra/GPL/Cars/Cars67/Lotus/Sub/deep.txt")), QByteArray("deep"));
    EXPECT_EQ(errorOf([&] { fs.CopyFolder(QStringLiteral("c:\\sierra"), QStringLiteral("c:\\sierra\\gpl\\inner")); }),
              VbErr::PermissionDenied); // never into itself

    fs.MoveFolder(QStringLiteral("d:\\carscopy"), QStringLiteral("D:\\Moved"));
    EXPECT_FALSE(onDisk(QStringLiteral("d/CarsCopy")));
    EXPECT_EQ(read(QStringLiteral("d/Moved/Cars67/Lotus/LOT10.3do")), QByteArray("shape"));
    EXPECT_EQ(errorOf([&] { fs.MoveFolder(QStringLiteral("d:\\moved"), QStringLiteral("C:\\SIERRA")); }),
              VbErr::FileExists);

    // Without force a read-only file refuses the delete before anything goes.
    makeReadOnly(QStringLiteral("d/Moved/Cars67/Lotus/Sub/deep.txt"));
    EXPECT_EQ(errorOf([&] { fs.DeleteFolder(QStringLiteral("D:\\MOVED")); }), VbErr::PermissionDenied);
    EXPECT_TRUE(onDisk(QStringLiteral("d/Moved/Cars67/Lotus/LOT10.3do")));
    fs.DeleteFolder(QStringLiteral("D:\\MOVED"), true);
    EXPECT_FALSE(onDisk(QStringLiteral("d/Moved")));
}

TEST_F(FileSystemTest, AtomicWriteReplacesCompletelyAndKeepsOtherEntries)
{
    const FileSystem fs(table);
    fs.WriteAllAtomic(QStringLiteral("c:\\sierra\\gpl\\DRIVER.ini"), "new content");
    EXPECT_EQ(read(QStringLiteral("c/Sierra/GPL/Driver.INI")), QByteArray("new content"));
    EXPECT_EQ(QDir(tmp.filePath(QStringLiteral("c/Sierra/GPL"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Driver.INI")}); // no temporary left behind
}

TEST_F(FileSystemTest, ReplacedFilesKeepTheirPermissions)
{
    const FileSystem fs(table);
    const QString rel = QStringLiteral("c/Sierra/GPL/Driver.INI");
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    QFile::setPermissions(tmp.filePath(rel), mode);
    fs.WriteAllAtomic(QStringLiteral("c:\\sierra\\gpl\\driver.ini"), "one");
    EXPECT_EQ(modeOf(rel), mode);
    TextWriter out = fs.CreateTextFile(QStringLiteral("c:\\sierra\\gpl\\driver.ini"));
    out.WriteLine(QStringLiteral("two"));
    out.Close();
    EXPECT_EQ(read(rel), QByteArray("two\r\n"));
    EXPECT_EQ(modeOf(rel), mode);
}

// A process killed in the middle of a write leaves its temporary behind; the
// next write to that folder, whichever operation it is, clears it away.
TEST_F(FileSystemTest, LeftoverTemporariesGoAtTheNextWriteToTheirFolder)
{
    struct Case { const char* what; const char* folder; std::function<void(const FileSystem&)> op; };
    const QList<Case> cases = {
        {"atomic write", "c/Sierra/GPL",
         [](const FileSystem& fs) { fs.WriteAllAtomic(QStringLiteral("c:\\sierra\\gpl\\driver.ini"), "new"); }},
        {"text file", "c/Sierra/GPL",
         [](const FileSystem& fs) { fs.CreateTextFile(QStringLiteral("c:\\sierra\\gpl\\driver.ini")).Close(); }},
        {"copy", "c/Sierra/GPL/Cars/Cars67/Lotus",
         [&](const FileSystem& fs) { fs.CopyFile(team + "lotus.dat", team + "lot5.mip"); }},
        {"delete", "c/Sierra/GPL/Cars/Cars67/Lotus",
         [&](const FileSystem& fs) { fs.DeleteFile(team + "lot10.3do"); }},
        {"new folder", "c/Sierra/GPL/Cars/Cars67",
         [](const FileSystem& fs) { fs.CreateFolder(QStringLiteral("c:\\sierra\\gpl\\cars\\cars67\\brm")); }},
        {"move out", "c/Sierra/GPL/Cars/Cars67/Lotus",
         [&](const FileSystem& fs) { fs.MoveFile(team + "lot10.3do", QStringLiteral("c:\\sierra\\")); }},
    };
    for (const Case& c : cases) {
        QTemporaryDir fresh; // each case its own folders: a folder is cleaned once per process
        ASSERT_TRUE(fresh.isValid());
        const QString root = fresh.filePath(QStringLiteral("c"));
        QDir().mkpath(root + QStringLiteral("/Sierra/GPL/Cars/Cars67/Lotus"));
        DriveTable drives;
        drives.addDrive(QLatin1Char('C'), root);
        const QString folder = fresh.filePath(QString::fromLatin1(c.folder));
        const auto put = [&](const QString& name) {
            QFile f(folder + QLatin1Char('/') + name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        };
        put(QStringLiteral("driver.ini"));
        put(QStringLiteral("Lotus.dat"));
        put(QStringLiteral("lot10.3do"));
        put(QStringLiteral(".driver.ini.vlm-0123abcd.tmp"));
        put(QStringLiteral(".lot5.mip.vlm-ffffffff.tmp"));
        QDir().mkpath(folder + QStringLiteral("/.cars67.vlm-00000001.tmp/lotus")); // a half folder copy
        // Names not of our making stay.
        put(QStringLiteral(".hidden"));
        put(QStringLiteral("notes.vlm-0123abcd.tmp"));
        put(QStringLiteral(".x.vlm-0123.tmp"));

        c.op(FileSystem(drives));

        QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& name : names)
            EXPECT_FALSE(name.contains(QStringLiteral(".vlm-")) && name.startsWith(QLatin1Char('.'))
                         && name != QStringLiteral(".x.vlm-0123.tmp"))
                << c.what << ": " << name.toStdString();
        EXPECT_TRUE(names.contains(QStringLiteral(".hidden"))) << c.what;
        EXPECT_TRUE(names.contains(QStringLiteral("notes.vlm-0123abcd.tmp"))) << c.what;
        EXPECT_TRUE(names.contains(QStringLiteral(".x.vlm-0123.tmp"))) << c.what;
    }
}

TEST_F(FileSystemTest, ListingsLeaveOutOurOwnTemporaries)
{
    write(QStringLiteral("c/Sierra/GPL/Cars/Cars67/Lotus/.lot5.mip.vlm-0123abcd.tmp"), "half");
    QDir(tmp.path()).mkpath(QStringLiteral("c/Sierra/GPL/Cars/.cars67.vlm-00000001.tmp/lotus"));
    write(QStringLiteral("c/Sierra/GPL/Cars/Cars67/Lotus/.hidden"), "theirs");
    const FileSystem fs(table);
    QStringList files = fs.GetFiles(team);
    files.sort();
    EXPECT_EQ(files, (QStringList{".hidden", "LOT10.3do", "Lotus.DAT"}));
    EXPECT_EQ(fs.GetSubFolders(QStringLiteral("c:\\sierra\\gpl\\cars")), QStringList{"Cars67"});
}

} // namespace
