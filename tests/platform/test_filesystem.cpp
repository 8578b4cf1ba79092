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

} // namespace
