// SPDX-License-Identifier: GPL-3.0-or-later
// The game in any Wine prefix: the start searches every prefix of the
// machine, remembers the one of the game, and uses it at every later start;
// the first start without a game says where it looked; the "GPL Directory"
// page reaches the other prefixes and brings the chosen one's drives along.
// HOME points at a temporary folder laid out as each launcher leaves it.
#include "GameFixture.h"
#include "ModalRecorder.h"
#include "PackageFixture.h"
#include "TestFiles.h"
#include "ScriptedPrompts.h"
#include "addons/Installer.h"
#include "addons/Remover.h"
#include "app/GamePrefix.h"
#include "app/Globals.h"
#include "app/Startup.h"
#include "app/clsReg.h"
#include "app/frmVLM.h"
#include "dialogs/frmFile.h"
#include "dialogs/frmYesNo.h"
#include "platform/DriveTable.h"
#include "platform/FileSystem.h"
#include "platform/SettingsStore.h"
#include "resources/StringTable.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "widgets/FileListBox.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

// Every file under a host folder with its bytes.
QMap<QString, QByteArray> snapshot(const QString& hostFolder)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(hostFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        tree.insert(QDir(hostFolder).relativeFilePath(path), f.readAll());
    }
    return tree;
}

QString setting(const QString& key)
{
    return SettingsStore::get(QStringLiteral("Zarvolab"), QStringLiteral("Velmora"), key);
}

class HostPrefixTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_home = qgetenv("HOME");
        m_winePrefix = qgetenv("WINEPREFIX");
        m_hadWinePrefix = qEnvironmentVariableIsSet("WINEPREFIX");
        useHome(QStringLiteral("home"));
        SetMainWindowOpener([this] { ++windowsOpened; });
    }
    void TearDown() override
    {
        SetMainWindowOpener(nullptr);
        qputenv("HOME", m_home);
        if (m_hadWinePrefix)
            qputenv("WINEPREFIX", m_winePrefix);
        else
            qunsetenv("WINEPREFIX");
        DriveTable::resetToHost();
    }

    // A fresh home folder and a first start: no game remembered.
    void useHome(const QString& name)
    {
        home = dir.filePath(name);
        QDir().mkpath(home);
        qputenv("HOME", home.toUtf8());
        qunsetenv("WINEPREFIX");
        for (const char* key : {"DriverIniFile", "WinePrefix", "AddOnsOnly", "CarManagerDirectory", "CarFolder",
                                "AddOnCarFolder"})
            SettingsStore::remove(QStringLiteral("Zarvolab"), QStringLiteral("Velmora"), QString::fromLatin1(key));
        DriveTable::resetToHost();
    }

    // A game installation at a Windows-form folder of a prefix.
    void buildGame(const QString& prefix, const QString& folder)
    {
        MakeWinePrefix(prefix);
        DriveTable::setCurrent(DriveTable::fromWinePrefix(prefix));
        game.buildInstallation(folder);
        DriveTable::resetToHost();
    }

    // A new start of the program: nothing but the settings carries over.
    bool restart()
    {
        DriveTable::resetToHost();
        strGPLFolder.clear();
        strDriverIni.clear();
        strWorkingRoster.clear();
        return Main();
    }

    QTemporaryDir dir;
    QString home;
    GameFixture game; // the program's folder, and the installation builder
    int windowsOpened = 0;

private:
    QByteArray m_home;
    QByteArray m_winePrefix;
    bool m_hadWinePrefix = false;
};

// Each launcher's layout holds the game at a default location: the start
// finds it, remembers the prefix, the next start uses that prefix, and an
// add-on record written under it removes cleanly after the restart.
TEST_F(HostPrefixTest, EachLaunchersPrefixIsFoundRememberedAndKeptAcrossARestart)
{
    struct Layout
    {
        const char* launcher;
        std::function<QString(const QString& home)> make; // makes what the launcher keeps; gives the prefix
        QString folder;
    };
    const QString library = dir.filePath(QStringLiteral("disk/SteamLibrary"));
    const QList<Layout> layouts = {
        {"Lutris", [](const QString& h) {
             WriteHostFile(h + QStringLiteral("/.config/lutris/games/grand-prix-legends-1700000000.yml"),
                   "game:\n  exe: drive_c/sierra/gpl/gpl.exe\n  prefix: ~/LutrisPrefixes/gpl\nname: GPL\n");
             return h + QStringLiteral("/LutrisPrefixes/gpl");
         }, QStringLiteral("C:\\sierra\\gpl")},
        {"Bottles", [](const QString& h) { return h + QStringLiteral("/.local/share/bottles/bottles/GPL"); },
         QStringLiteral("C:\\games\\sierra\\gpl")},
        {"Bottles (Flatpak)",
         [](const QString& h) { return h + QStringLiteral("/.var/app/com.usebottles.bottles/data/bottles/bottles/GPL"); },
         QStringLiteral("C:\\sierra\\gpl")},
        {"PlayOnLinux", [](const QString& h) { return h + QStringLiteral("/.PlayOnLinux/wineprefix/GPL"); },
         QStringLiteral("C:\\Sierra\\GPL")},
        {"Steam Play", [](const QString& h) { return h + QStringLiteral("/.local/share/Steam/steamapps/compatdata/3000000/pfx"); },
         QStringLiteral("C:\\sierra\\gpl")},
        {"Steam Play, another library", [library](const QString& h) {
             WriteHostFile(h + QStringLiteral("/.steam/steam/steamapps/libraryfolders.vdf"),
                   "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + library.toUtf8() + "\"\n\t}\n}\n");
             return library + QStringLiteral("/steamapps/compatdata/3000001/pfx");
         }, QStringLiteral("C:\\games\\sierra\\gpl")},
        {"Heroic", [](const QString& h) { return h + QStringLiteral("/Games/Heroic/Prefixes/GPL"); },
         QStringLiteral("C:\\sierra\\gpl")},
        {"~/Games", [](const QString& h) { return h + QStringLiteral("/Games/gpl"); }, QStringLiteral("C:\\sierra\\gpl")},
    };
    int n = 0;
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.launcher);
        useHome(QStringLiteral("home%1").arg(++n));
        MakeWinePrefix(home + QStringLiteral("/.wine")); // a prefix without the game comes first
        const QString prefix = layout.make(home);
        buildGame(prefix, layout.folder);
        windowsOpened = 0;

        ASSERT_TRUE(restart());
        EXPECT_EQ(windowsOpened, 1);
        EXPECT_EQ(strDriverIni.toLower(), (layout.folder + QStringLiteral("\\driver.ini")).toLower());
        EXPECT_EQ(setting(QStringLiteral("WinePrefix")), prefix);
        EXPECT_EQ(setting(QStringLiteral("DriverIniFile")), strDriverIni);
        EXPECT_EQ(DriveTable::current().prefix(), prefix);
        const QString teamHost = prefix + QStringLiteral("/drive_c") + QString(layout.folder).mid(2).replace('\\', '/')
            + QStringLiteral("/cars/cars67/lotus");
        ASSERT_TRUE(QFileInfo(teamHost).isDir());

        // A car, then an accessory over two of its files: the accessory's
        // record names its backup by drive letter.
        WritePackage(game, QStringLiteral("C:\\packages\\lotus"), LotusPackage());
        ScriptedPrompts prompts;
        ASSERT_EQ(InstallPackageItem(QStringLiteral("C:\\packages\\lotus"), QStringLiteral("Complete Lotus"), prompts),
                  InstallOutcome::Installed);
        const QMap<QString, QByteArray> before = snapshot(teamHost);
        ASSERT_EQ(InstallPackageItem(QStringLiteral("C:\\packages\\lotus"), QStringLiteral("Wheel Pack"), prompts),
                  InstallOutcome::Installed);
        ASSERT_NE(snapshot(teamHost), before);

        // ~/.wine now holds a game at the same place: a start that forgot the
        // prefix would take that one.
        buildGame(home + QStringLiteral("/.wine"), layout.folder);
        ASSERT_TRUE(restart());
        EXPECT_EQ(windowsOpened, 2);
        EXPECT_EQ(DriveTable::current().prefix(), prefix);
        EXPECT_EQ(FileSystem().hostPath(strGPLFolder + QStringLiteral("cars\\cars67\\lotus")), teamHost);

        EXPECT_EQ(RemoveAddOn(QStringLiteral("lotus"), QStringLiteral("Wheel Pack"), prompts), RemovalOutcome::Removed);
        EXPECT_TRUE(snapshot(teamHost) == before); // every replaced file back from the backup the record names
        EXPECT_TRUE(prompts.reports.isEmpty());
    }
}

TEST_F(HostPrefixTest, WinePrefixSetByThePlayerWinsOverTheRememberedPrefix)
{
    const QString bottle = home + QStringLiteral("/.local/share/bottles/bottles/GPL");
    buildGame(bottle, QStringLiteral("C:\\sierra\\gpl"));
    ASSERT_TRUE(restart());
    ASSERT_EQ(setting(QStringLiteral("WinePrefix")), bottle);

    const QString own = dir.filePath(QStringLiteral("own-prefix"));
    buildGame(own, QStringLiteral("C:\\sierra\\gpl"));
    qputenv("WINEPREFIX", own.toUtf8());
    ASSERT_TRUE(restart());
    EXPECT_EQ(DriveTable::current().prefix(), own);
    EXPECT_EQ(FileSystem().hostPath(strDriverIni), own + QStringLiteral("/drive_c/sierra/gpl/driver.ini"));
    EXPECT_EQ(setting(QStringLiteral("WinePrefix")), bottle); // the stored choice stays for starts without it
}

// No ~/.wine and a WINEPREFIX that names nothing: one message that says
// where Velmora looked and how to go on, no error report, then the chooser
// in the player's home, showing driver.ini only, under its caption.
TEST_F(HostPrefixTest, AFirstStartWithoutAGameSaysWhereItLookedAndOpensTheChooserAtHome)
{
    const QString missing = dir.filePath(QStringLiteral("no-such-prefix"));
    qputenv("WINEPREFIX", missing.toUtf8());
    const QString bottle = home + QStringLiteral("/.local/share/bottles/bottles/Empty");
    MakeWinePrefix(bottle);
    WriteHostFile(home + QStringLiteral("/gpl/driver.ini"), "[ driver_1 ]\r\n");
    WriteHostFile(home + QStringLiteral("/gpl/readme.txt"), "not this one\r\n");

    QString chooserFolder;
    QString chooserPattern;
    QStringList listed;
    ModalRecorder dialogs([&](QDialog& dialog) {
        if (auto* chooser = qobject_cast<frmFile*>(&dialog)) {
            chooserFolder = chooser->dir->Path();
            chooserPattern = chooser->fle->Pattern();
            chooser->dir->setPath(chooserFolder + QStringLiteral("\\gpl"));
            for (int i = 0; i < chooser->fle->ListCount(); ++i)
                listed.append(chooser->fle->List(i));
        }
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(restart());
    EXPECT_EQ(windowsOpened, 0);

    ASSERT_EQ(dialogs.shown.size(), 3);
    for (const ShownDialog& shown : dialogs.shown)
        EXPECT_NE(shown.className, QStringLiteral("QMessageBox")) << shown.text.toStdString();
    const QString message = dialogs.shown[0].text;
    EXPECT_EQ(dialogs.shown[0].className, QStringLiteral("frmMsgBox"));
    EXPECT_TRUE(message.startsWith(LoadResString(StringId::LocateDriverIni))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("WINEPREFIX: ") + missing + QStringLiteral(" (not there)"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Wine: ") + home + QStringLiteral("/.wine (not there)"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Empty (Bottles): ") + bottle + QStringLiteral("\r\n"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("sierra\\gpl\\driver.ini and games\\sierra\\gpl\\driver.ini")));
    EXPECT_TRUE(message.contains(QStringLiteral("WINEPREFIX=")));

    EXPECT_EQ(dialogs.shown[1].className, QStringLiteral("frmFile"));
    EXPECT_EQ(dialogs.shown[1].caption, QStringLiteral(" Please select the driver.ini file..."));
    EXPECT_EQ(FileSystem().hostPath(chooserFolder), home);
    EXPECT_EQ(chooserPattern, QStringLiteral("driver.ini"));
    EXPECT_EQ(listed, QStringList{QStringLiteral("driver.ini")});
    EXPECT_EQ(dialogs.shown[2].text, LoadResString(StringId::DriverIniNotLocated));
    EXPECT_EQ(setting(QStringLiteral("DriverIniFile")), QString());
    EXPECT_EQ(setting(QStringLiteral("WinePrefix")), QString());
}

// A driver.ini chosen by hand inside some prefix's drive_c, reached through
// the host root: that prefix becomes the drive table and is remembered.
TEST_F(HostPrefixTest, ADriverIniChosenInAnotherPrefixBringsThatPrefix)
{
    MakeWinePrefix(home + QStringLiteral("/.wine"));
    const QString odd = dir.filePath(QStringLiteral("elsewhere/odd prefix"));
    buildGame(odd, QStringLiteral("C:\\Racing\\GPL"));
    ModalRecorder dialogs([&](QDialog& dialog) {
        auto* chooser = qobject_cast<frmFile*>(&dialog);
        if (!chooser)
            return int(QDialog::Rejected);
        EXPECT_EQ(chooser->dir->Path(), QStringLiteral("C:\\")); // ~/.wine's drive_c
        chooser->show();
        chooser->lbl[0]->setText(FileSystem().windowsPath(odd + QStringLiteral("/drive_c/Racing/GPL/driver.ini")));
        QTest::mouseClick(chooser->img[0], Qt::LeftButton);
        return chooser->result();
    });
    ASSERT_TRUE(restart());
    EXPECT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(strDriverIni, QStringLiteral("C:\\Racing\\GPL\\driver.ini"));
    EXPECT_EQ(strGPLFolder, QStringLiteral("C:\\Racing\\GPL\\"));
    EXPECT_EQ(DriveTable::current().prefix(), odd);
    EXPECT_EQ(setting(QStringLiteral("WinePrefix")), odd);
    EXPECT_TRUE(game.readFile(strWorkingRoster).contains("last_name = Brabham"));

    ASSERT_TRUE(restart());
    EXPECT_EQ(FileSystem().hostPath(strDriverIni), odd + QStringLiteral("/drive_c/Racing/GPL/driver.ini"));
}

// "GPL Directory": the drive list offers the other prefixes' drive_c under
// their names; switching to a game there switches the prefix, and the
// window's other lists keep their folders in the new drives.
TEST_F(HostPrefixTest, TheInstallationPageReachesAnotherPrefixAndSwitchesToIt)
{
    const QString wine = home + QStringLiteral("/.wine");
    const QString bottle = home + QStringLiteral("/.local/share/bottles/bottles/GPL 2");
    buildGame(wine, QStringLiteral("C:\\sierra\\gpl"));
    buildGame(bottle, QStringLiteral("C:\\Other\\gpl"));
    ASSERT_TRUE(restart());
    ASSERT_EQ(DriveTable::current().prefix(), wine);

    frmVLM f;
    f.Load();
    const int place = f.drv[3]->findText(QStringLiteral("c: [GPL 2 (Bottles)]"));
    ASSERT_GE(place, 0);
    EXPECT_EQ(f.drv[0]->findText(QStringLiteral("c: [GPL 2 (Bottles)]")), -1); // only the installation chooser
    f.drv[3]->setCurrentIndex(place);
    EXPECT_EQ(FileSystem().hostPath(f.dir[3]->Path()), bottle + QStringLiteral("/drive_c"));
    f.dir[3]->setPath(f.dir[3]->Path() + QStringLiteral("\\Other\\gpl"));
    EXPECT_EQ(FileSystem().hostPath(f.dir[1]->Path()), wine + QStringLiteral("/drive_c/sierra/gpl"));

    ModalRecorder answers([](QDialog& d) {
        auto* question = qobject_cast<frmYesNo*>(&d);
        if (!question)
            return int(QDialog::Rejected);
        question->show();
        QTest::mouseClick(question->img[0], Qt::LeftButton);
        return question->result();
    });
    f.cmd[7]->click();
    ASSERT_EQ(answers.shown.size(), 1);
    EXPECT_EQ(answers.shown[0].text, LoadResString(StringId::AskChangeInstallation));

    EXPECT_EQ(DriveTable::current().prefix(), bottle);
    EXPECT_EQ(strGPLFolder, QStringLiteral("C:\\Other\\gpl\\"));
    EXPECT_EQ(setting(QStringLiteral("DriverIniFile")), QStringLiteral("C:\\Other\\gpl\\driver.ini"));
    EXPECT_EQ(setting(QStringLiteral("WinePrefix")), bottle);
    EXPECT_EQ(f.lbl[13]->text(), QStringLiteral("  C:\\Other\\gpl\\"));
    EXPECT_EQ(f.dir[3]->Path(), QStringLiteral("C:\\Other\\gpl"));
    EXPECT_EQ(f.drv[3]->Drive(), QStringLiteral("c:"));
    EXPECT_GE(f.drv[3]->findText(QStringLiteral("c: [Wine]")), 0); // the prefix left behind is offered now
    // The Car Folders lists show the same folder as before, now through the host root.
    EXPECT_EQ(FileSystem().hostPath(f.dir[1]->Path()), wine + QStringLiteral("/drive_c/sierra/gpl"));
    EXPECT_TRUE(f.dir[1]->Path().startsWith(QStringLiteral("Z:\\"))) << f.dir[1]->Path().toStdString();
    EXPECT_TRUE(game.readFile(strWorkingRoster).contains("last_name = Brabham"));
}

} // namespace
