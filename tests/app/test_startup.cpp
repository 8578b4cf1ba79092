// SPDX-License-Identifier: GPL-3.0-or-later
// The start routine's decisions and the installation switch, over a drive
// table of temporary folders.
#include "GameFixture.h"
#include "ModalRecorder.h"
#include "app/AppPaths.h"
#include "app/Globals.h"
#include "app/Installation.h"
#include "app/Startup.h"
#include "addons/PackageReader.h"
#include "app/clsReg.h"
#include "dialogs/frmYesNo.h"
#include "platform/DriveTable.h"
#include "platform/FileSystem.h"
#include "platform/VbError.h"
#include "widgets/DirListBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QThread>
#include <atomic>
#include <optional>
#include <gtest/gtest.h>

namespace {

QString setting(const QString& section, const QString& key)
{
    return ReadSetting(section, key);
}

void store(const QString& section, const QString& key, const QString& value)
{
    SaveSetting(section, key, value);
}

// Answers the question window with its green or red button, as a user would.
int pressYesNo(QDialog& dialog, bool yes)
{
    auto* question = qobject_cast<frmYesNo*>(&dialog);
    if (!question)
        return QDialog::Rejected;
    dialog.show();
    QTest::mouseClick(question->img[yes ? 0 : 1], Qt::LeftButton);
    return dialog.result();
}

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString& key : {QStringLiteral("DriverIniFile"), QStringLiteral("AddOnsOnly"),
                                   QStringLiteral("CarManagerDirectory")}) {
            clsReg r;
            r.setAppName(QStringLiteral("Zarvolab"));
            r.setSection(QStringLiteral("Velmora"));
            r.setKey(key);
            r.RegDel();
        }
        SetMainWindowOpener([this] { ++windowsOpened; });
    }
    void TearDown() override { SetMainWindowOpener(nullptr); }

    GameFixture game;
    int windowsOpened = 0;
};

TEST_F(StartupTest, FirstPassWinsOverAnEarlierDrivesSecondLocation)
{
    game.buildInstallation(QStringLiteral("C:\\games\\sierra\\gpl"));
    game.buildInstallation(QStringLiteral("D:\\Sierra\\GPL"));
    ASSERT_TRUE(Main());
    EXPECT_EQ(windowsOpened, 1);
    EXPECT_EQ(strDriverIni, QStringLiteral("D:\\Sierra\\GPL\\driver.ini"));
    EXPECT_EQ(strGPLFolder, QStringLiteral("D:\\Sierra\\GPL\\"));
    EXPECT_EQ(setting("Velmora", "DriverIniFile"), strDriverIni);
    EXPECT_EQ(strWorkingRoster, QStringLiteral("C:\\velmora\\driver.zarv"));
    EXPECT_TRUE(game.readFile(strWorkingRoster).startsWith("; GPL driver roster\r\n\r\n[driver_1]\r\n"));
    EXPECT_EQ(setting("ZARV", "ZARVURL"), strSiteURL);
    EXPECT_FALSE(strSiteURL.isEmpty());
}

TEST_F(StartupTest, SecondPassFindsGamesSierraGpl)
{
    game.buildInstallation(QStringLiteral("D:\\games\\sierra\\gpl"));
    ASSERT_TRUE(Main());
    EXPECT_EQ(strDriverIni, QStringLiteral("D:\\games\\sierra\\gpl\\driver.ini"));
    EXPECT_EQ(setting("Velmora", "DriverIniFile"), strDriverIni);
}

TEST_F(StartupTest, ADriveThatIsNotReadyIsSkipped)
{
    DriveTable table = DriveTable::current();
    table.addDrive(QLatin1Char('B'), game.driveHost('C') + QStringLiteral("/../no-such-drive"));
    DriveTable::setCurrent(table);
    game.buildInstallation(QStringLiteral("D:\\sierra\\gpl"));
    ASSERT_TRUE(Main());
    EXPECT_EQ(strDriverIni, QStringLiteral("D:\\sierra\\gpl\\driver.ini"));
}

TEST_F(StartupTest, StoredPathIsUsedWithoutScanAndNotWrittenAgain)
{
    game.buildInstallation(QStringLiteral("C:\\sierra\\gpl"));
    game.buildInstallation(QStringLiteral("D:\\mine"));
    store("Velmora", "DriverIniFile", QStringLiteral("D:\\mine\\driver.ini"));
    store("ZARV", "ZARVURL", QStringLiteral("http://127.0.0.1/site"));
    const QString settingsFile = QSettings(QStringLiteral("Zarvolab"), QStringLiteral("Zarvolab")).fileName();
    QFile::setPermissions(settingsFile, QFileDevice::ReadOwner); // any write would show in the time stamp
    const QDateTime before = QFileInfo(settingsFile).lastModified();
    QTest::qWait(20);

    ASSERT_TRUE(Main());
    EXPECT_EQ(strDriverIni, QStringLiteral("D:\\mine\\driver.ini"));
    EXPECT_EQ(strSiteURL, QStringLiteral("http://127.0.0.1/site"));
    EXPECT_EQ(QFileInfo(settingsFile).lastModified(), before);
    QFile::setPermissions(settingsFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(StartupTest, StoredPathWhoseFileWasRemovedKeepsThePreviousWorkingCopy)
{
    store("Velmora", "DriverIniFile", QStringLiteral("D:\\gone\\driver.ini"));
    game.writeFile(QStringLiteral("C:\\velmora\\driver.zarv"), "[driver_1]\r\nlast_name=Previous\r\n");
    ModalRecorder messages;
    ASSERT_TRUE(Main());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, InstallationMissingMessage(QStringLiteral("D:\\gone\\driver.ini"), true));
    EXPECT_EQ(windowsOpened, 1);
    EXPECT_EQ(game.readFile(QStringLiteral("C:\\velmora\\driver.zarv")),
              QByteArray("[driver_1]\r\nlast_name=Previous\r\n"));
}

// The remembered package folder is listed and its descriptor read on a helper
// while the window is built; the window's load takes that reading, and every
// read after the start goes to disk again.
TEST_F(StartupTest, TheRememberedPackageIsReadAheadForTheLoadOnly)
{
    game.buildInstallation(QStringLiteral("C:\\sierra\\gpl"));
    const QString descriptor = QStringLiteral("D:\\Packages\\Lotus49\\zarvcar.zarv");
    game.writeFile(descriptor,
                   "[header]\r\nteam=lotus\r\n[files]\r\nfile1desc=Complete Lotus\r\nfile2desc=Wheel Pack\r\n");
    game.makeFolder(QStringLiteral("D:\\Packages\\Lotus49\\Wheel Pack"));
    game.makeFolder(QStringLiteral("D:\\Packages\\Lotus49\\Complete Lotus"));
    store("Velmora", "CarManagerDirectory", QStringLiteral("d:\\packages\\LOTUS49"));

    std::atomic<int> readsOnHelper{0};
    std::atomic<int> readsOnMain{0};
    const FileFaults::Scoped count([&](FileFaults::Op op, const QString& path) {
        if (op == FileFaults::Op::Read && path.endsWith(QLatin1String("zarvcar.zarv"), Qt::CaseInsensitive))
            ++(QThread::currentThread() == qApp->thread() ? readsOnMain : readsOnHelper);
    });
    QString shownFolder;
    QStringList subFolders;
    QStringList items;
    SetMainWindowOpener([&] { // what the add page's load does
        DirListBox dir;
        dir.setPath(QStringLiteral("d:\\packages\\LOTUS49"));
        shownFolder = dir.Path();
        for (int i = 0; i < dir.ListCount(); ++i)
            subFolders.append(dir.List(i));
        items = PackageDescriptor::Read(dir.Path()).items();
    });
    ASSERT_TRUE(Main());
    EXPECT_EQ(shownFolder, QStringLiteral("D:\\Packages\\Lotus49"));
    EXPECT_EQ(subFolders, QStringList({QStringLiteral("D:\\Packages\\Lotus49\\Complete Lotus"),
                                       QStringLiteral("D:\\Packages\\Lotus49\\Wheel Pack")}));
    EXPECT_EQ(items, QStringList({QStringLiteral("Complete Lotus"), QStringLiteral("Wheel Pack")}));
    EXPECT_EQ(readsOnHelper, 1);
    EXPECT_EQ(readsOnMain, 0);

    game.writeFile(descriptor, "[files]\r\nfile1desc=Mirrors\r\n");
    game.makeFolder(QStringLiteral("D:\\Packages\\Lotus49\\Mirrors"));
    EXPECT_EQ(PackageDescriptor::Read(shownFolder).items(), QStringList{QStringLiteral("Mirrors")});
    EXPECT_EQ(readsOnMain, 1);
    DirListBox again;
    again.setPath(shownFolder);
    EXPECT_EQ(again.ListCount(), 3);
}

// A reading ahead that fails is left to the load, which reads and reports as
// it always does.
TEST_F(StartupTest, AFailedReadingAheadIsReportedByTheLoad)
{
    game.buildInstallation(QStringLiteral("C:\\sierra\\gpl"));
    game.writeFile(QStringLiteral("D:\\Packages\\Lotus49\\zarvcar.zarv"),
                   "[files]\r\nfile1desc=Complete Lotus\r\n");
    store("Velmora", "CarManagerDirectory", QStringLiteral("D:\\Packages\\Lotus49"));
    std::atomic<int> reads{0};
    const FileFaults::Scoped unreadable([&](FileFaults::Op op, const QString& path) {
        if (op == FileFaults::Op::Read && path.endsWith(QLatin1String("zarvcar.zarv"), Qt::CaseInsensitive)) {
            ++reads;
            throw VbError::onPath(VbErr::PermissionDenied, path);
        }
    });
    ModalRecorder messages;
    std::optional<PackageDescriptor> seen;
    SetMainWindowOpener([&] { seen = PackageDescriptor::Read(QStringLiteral("D:\\Packages\\Lotus49")); });
    ASSERT_TRUE(Main());
    ASSERT_TRUE(seen);
    EXPECT_TRUE(seen->isPackage());
    EXPECT_TRUE(seen->items().isEmpty());
    EXPECT_EQ(reads, 2); // the helper's, then the load's own
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.contains(QLatin1String("zarvcar.zarv"), Qt::CaseInsensitive));
}

TEST_F(StartupTest, CancelledChooserEndsWithNothingStored)
{
    ModalRecorder dialogs; // the chooser is rejected, the messages acknowledged
    EXPECT_FALSE(Main());
    EXPECT_EQ(windowsOpened, 0);
    ASSERT_EQ(dialogs.shown.size(), 3);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Unable to find driver.ini           Please locate file."));
    EXPECT_EQ(dialogs.shown[1].className, QStringLiteral("frmFile"));
    EXPECT_EQ(dialogs.shown[1].caption, QStringLiteral(" Please select the driver.ini file..."));
    EXPECT_EQ(dialogs.shown[2].text,
              QStringLiteral("The driver.ini file has not been located.  The program is terminating."));
    EXPECT_EQ(setting("Velmora", "DriverIniFile"), QString());
}

class ChangeInstallationTest : public StartupTest
{
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        game.buildInstallation(QStringLiteral("C:\\sierra\\gpl"));
        game.useInstallation(QStringLiteral("C:\\sierra\\gpl"));
    }
};

TEST_F(ChangeInstallationTest, RefusesFoldersThatAreNoInstallation)
{
    struct Case { const char* what; std::function<void(const QString&)> spoil; };
    const QList<Case> cases = {
        {"six team folders", [&](const QString& f) { QDir(game.host(f + "\\cars\\cars67\\eagle")).removeRecursively(); }},
        {"cooper instead of coventry", [&](const QString& f) {
             QDir(game.host(f + "\\cars\\cars67")).rename(QStringLiteral("coventry"), QStringLiteral("cooper")); }},
        {"no gpl_ai.ini", [&](const QString& f) { QFile::remove(game.host(f + "\\gpl_ai.ini")); }},
        {"no tracks", [&](const QString& f) { QDir(game.host(f + "\\tracks")).removeRecursively(); }},
    };
    for (const Case& c : cases) {
        const QString folder = QStringLiteral("D:\\other");
        QDir(game.host(folder)).removeRecursively();
        game.buildInstallation(folder);
        c.spoil(folder);
        ModalRecorder messages;
        EXPECT_FALSE(ChangeInstallation(folder)) << c.what;
        EXPECT_EQ(messages.texts(),
                  QStringList{QStringLiteral("The new Folder is NOT a valid GPL Installation Folder - Please re-select.")})
            << c.what;
        EXPECT_EQ(strGPLFolder, QStringLiteral("C:\\sierra\\gpl\\"));
    }
}

TEST_F(ChangeInstallationTest, AcceptsTeamFoldersInAnyCaseAfterYes)
{
    game.buildInstallation(QStringLiteral("D:\\Other"));
    QDir cars(game.host(QStringLiteral("D:\\Other\\cars\\cars67")));
    cars.rename(QStringLiteral("lotus"), QStringLiteral("LOTUS"));
    cars.rename(QStringLiteral("murasama"), QStringLiteral("MuraSama"));
    QByteArray roster = game.readFile(QStringLiteral("D:\\Other\\driver.ini"));
    roster.replace("last_name = Brabham", "last_name = Other");
    game.writeFile(QStringLiteral("D:\\Other\\driver.ini"), roster);

    ModalRecorder answers([](QDialog& d) { return pressYesNo(d, true); });
    ASSERT_TRUE(ChangeInstallation(QStringLiteral("D:\\Other")));
    ASSERT_EQ(answers.shown.size(), 1);
    EXPECT_EQ(answers.shown[0].text,
              QStringLiteral("Are you sure you want to change Velmora to use this new GPL Installation?"));
    EXPECT_EQ(strGPLFolder, QStringLiteral("D:\\Other\\"));
    EXPECT_EQ(strDriverIni, QStringLiteral("D:\\Other\\driver.ini"));
    EXPECT_EQ(setting("Velmora", "DriverIniFile"), QStringLiteral("D:\\Other\\driver.ini"));
    EXPECT_TRUE(game.readFile(strWorkingRoster).contains("last_name = Other"));
}

TEST_F(ChangeInstallationTest, AnsweringNoChangesNothing)
{
    game.buildInstallation(QStringLiteral("D:\\Other"));
    const QByteArray working = game.readFile(strWorkingRoster);
    ModalRecorder answers([](QDialog& d) { return pressYesNo(d, false); });
    EXPECT_FALSE(ChangeInstallation(QStringLiteral("D:\\Other")));
    EXPECT_EQ(strGPLFolder, QStringLiteral("C:\\sierra\\gpl\\"));
    EXPECT_EQ(game.readFile(strWorkingRoster), working);
    EXPECT_EQ(setting("Velmora", "DriverIniFile"), QString());
}

TEST_F(ChangeInstallationTest, ADriveRootKeepsASingleBackslash)
{
    game.buildInstallation(QStringLiteral("D:"));
    ModalRecorder answers([](QDialog& d) { return pressYesNo(d, true); });
    ASSERT_TRUE(ChangeInstallation(QStringLiteral("D:\\")));
    EXPECT_EQ(strGPLFolder, QStringLiteral("D:\\"));
    EXPECT_EQ(strDriverIni, QStringLiteral("D:\\driver.ini"));
}

} // namespace

namespace {

TEST(OwnFiles, AProgramFolderThatCannotBeWrittenGivesThePerUserDataFolder)
{
    GameFixture game;
    EXPECT_EQ(OwnFilesFolder(), QStringLiteral("C:\\velmora\\"));

    // A program folder that is not there to write into (an installed program
    // on a read-only medium looks the same to us).
    SetProgramHostFolder(game.driveHost('C') + QStringLiteral("/no/such/folder"));
    InitAppFolder();
    const QString own = OwnFilesFolder();
    EXPECT_NE(own, strAppFolder);
    EXPECT_TRUE(own.endsWith(QLatin1Char('\\')));
    EXPECT_TRUE(FileSystem().FolderExists(own));
    EXPECT_EQ(FileSystem().hostPath(own), QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
}

} // namespace

namespace {

// An installed program keeps its own files in the per-user data folder even
// where it could write beside itself (root runs it, or a staging tree).
TEST(OwnFiles, AnInstalledProgramUsesThePerUserDataFolderWhateverItCanWrite)
{
    struct Case {
        const char* name;
        bool moduleFolder;
        bool module;
        bool perUser;
    };
    const Case cases[] = {
        {"plain program folder", false, false, false},
        {"module folder without the module", true, false, false},
        {"installed: the module in its private folder", true, true, true},
    };
    for (const Case& c : cases) {
        GameFixture game;
        const QString bin = game.driveHost('C') + QStringLiteral("/opt/velmora/bin");
        ASSERT_TRUE(QDir().mkpath(bin));
        const QString modules = PrivateModuleFolder(bin);
        EXPECT_FALSE(modules.startsWith(bin + QLatin1Char('/'))) << c.name; // beside bin/, not in it
        if (c.moduleFolder) {
            ASSERT_TRUE(QDir().mkpath(modules));
        }
        if (c.module) {
            QFile module(modules + QStringLiteral("/" VELMORA_WEBVIEW_MODULE_FILE));
            ASSERT_TRUE(module.open(QIODevice::WriteOnly));
        }
        SetProgramHostFolder(bin);
        InitAppFolder();
        ASSERT_EQ(strAppFolder, QStringLiteral("C:\\opt\\velmora\\bin\\"));
        const QString own = OwnFilesFolder();
        if (c.perUser) {
            EXPECT_EQ(FileSystem().hostPath(own),
                      QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation)) << c.name;
        } else {
            EXPECT_EQ(own, strAppFolder) << c.name;
        }
    }
}

} // namespace
