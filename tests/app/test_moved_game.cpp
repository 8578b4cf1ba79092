// SPDX-License-Identifier: GPL-3.0-or-later
// A stored game path that no longer works: one message at start, a window
// that loads completely on the previous working copy, roster saves refused
// until an installation is chosen again, and no stored value lost at exit.
#include "MainWindowHarness.h"
#include "PackageFixture.h"
#include "ModalRecorder.h"
#include "widgets/ComboInput.h"
#include "app/Globals.h"
#include "app/IniRoutines.h"
#include "app/Startup.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QString setting(const char* section, const char* key)
{
    return SettingsStore::get(QStringLiteral("Zarvolab"), QString::fromLatin1(section), QString::fromLatin1(key));
}

void store(const char* section, const char* key, const QString& value)
{
    SettingsStore::save(QStringLiteral("Zarvolab"), QString::fromLatin1(section), QString::fromLatin1(key), value);
}

TEST(MovedGame, TheWindowLoadsCompletelyAndTheExitKeepsEveryStoredValue)
{
    const struct
    {
        const char* stored;
        bool workingCopy;
    } cases[] = {
        {"D:\\games\\gpl\\driver.ini", true},  // the game folder was moved away
        {"D:\\games\\gpl\\driver.ini", false}, // ... and no run ever made a working copy
        {"nonsense", true},                    // no path at all
        {"Q:\\gpl\\driver.ini", true},         // a drive that is not there
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + (c.workingCopy ? " with working copy" : " without"));
        GameFixture game;
        MainWindowHarness::clearWindowSettings();
        game.buildInstallation(QStringLiteral("C:\\sierra\\gpl"));
        WritePackage(game, QStringLiteral("D:\\packages\\lotus49"), LotusPackage());
        game.makeFolder(QStringLiteral("C:\\backup"));
        if (c.workingCopy) {
            game.useInstallation(QStringLiteral("C:\\sierra\\gpl")); // a previous run's copy
            strDriverIni.clear();
        }
        const QString stored = QString::fromLatin1(c.stored);
        store("Velmora", "DriverIniFile", stored);
        store("Velmora", "AddOnsOnly", QStringLiteral("1"));
        store("Velmora", "CarManagerDirectory", QStringLiteral("D:\\packages\\lotus49"));
        store("Velmora", "CarFolder", QStringLiteral("C:\\gone\\cars"));
        store("Velmora", "AddOnCarFolder", QStringLiteral("C:\\backup"));
        const QByteArray working = game.readFile(QStringLiteral("C:\\velmora\\driver.zarv"));

        std::unique_ptr<frmVLM> form;
        SetMainWindowOpener([&] {
            form = std::make_unique<frmVLM>();
            form->show();
        });
        {
            ModalRecorder messages;
            ASSERT_TRUE(Main());
            ASSERT_EQ(messages.shown.size(), 1);
            EXPECT_EQ(messages.shown[0].text, InstallationMissingMessage(stored, c.workingCopy));
            EXPECT_TRUE(messages.shown[0].text.contains(stored));
            EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("\"GPL Directory\"")));
        }
        SetMainWindowOpener(nullptr);
        ASSERT_TRUE(form);
        frmVLM& f = *form;

        // Every load step ran.
        EXPECT_EQ(f.windowTitle(), QStringLiteral(" Zarvo's  Velmora Manager  v1.0.0"));
        EXPECT_EQ(f.cbo[5]->count(), 99);
        EXPECT_EQ(f.cbo[3]->count(), 7);
        EXPECT_FALSE(f.pic[0]->isHidden());
        EXPECT_FALSE(f.pic[1]->isHidden());
        EXPECT_TRUE(f.chk[1]->isChecked());
        EXPECT_EQ(f.dir[0]->Path(), QStringLiteral("D:\\packages\\lotus49"));
        EXPECT_EQ(f.cbo[1]->count(), 3); // the package is previewed
        EXPECT_EQ(f.dir[1]->Path(), QStringLiteral("C:\\backup"));
        if (c.workingCopy) {
            ASSERT_EQ(f.cbo[4]->count(), 19);
            EXPECT_EQ(f.cbo[4]->currentText(), QStringLiteral("Jack Brabham"));
            EXPECT_EQ(f.cbo[5]->currentText(), QStringLiteral("1"));
        } else {
            EXPECT_EQ(f.cbo[4]->count(), 0);
        }

        // A save is refused with the message that names driver.ini and says why.
        if (c.workingCopy) {
            f.cbo[5]->setCurrentIndex(f.cbo[5]->findText(QStringLiteral("44")));
            ModalRecorder refusal;
            QTest::mouseClick(f.cmd[6], Qt::LeftButton);
            ASSERT_EQ(refusal.shown.size(), 1);
            EXPECT_TRUE(refusal.shown[0].text.contains(stored)) << refusal.shown[0].text.toStdString();
            EXPECT_TRUE(refusal.shown[0].text.contains(QStringLiteral("\"GPL Directory\"")));
            EXPECT_EQ(game.readFile(QStringLiteral("C:\\velmora\\driver.zarv")), working);
        }

        // The exit asks its question and nothing else, and keeps what it never loaded.
        ModalRecorder exit([](QDialog& d) { return AnswerYesNo(d, true); });
        f.close();
        ASSERT_EQ(exit.shown.size(), 1);
        EXPECT_EQ(exit.shown[0].className, QStringLiteral("frmYesNo"));
        EXPECT_EQ(setting("Velmora", "DriverIniFile"), stored);
        EXPECT_EQ(setting("Velmora", "AddOnsOnly"), QStringLiteral("1"));
        EXPECT_EQ(setting("Velmora", "CarManagerDirectory"), QStringLiteral("D:\\packages\\lotus49"));
        EXPECT_EQ(setting("Velmora", "CarFolder"), QStringLiteral("C:\\gone\\cars"));
        EXPECT_EQ(setting("Velmora", "AddOnCarFolder"), QStringLiteral("C:\\backup"));
    }
}

TEST(MovedGame, ChoosingTheInstallationAgainBringsTheDriversBackAndAllowsSaves)
{
    GameFixture game;
    MainWindowHarness::clearWindowSettings();
    game.buildInstallation(QStringLiteral("D:\\new\\gpl"));
    store("Velmora", "DriverIniFile", QStringLiteral("D:\\old\\gpl\\driver.ini"));
    std::unique_ptr<frmVLM> form;
    SetMainWindowOpener([&] {
        form = std::make_unique<frmVLM>();
        form->show();
    });
    {
        ModalRecorder message;
        ASSERT_TRUE(Main());
        ASSERT_EQ(message.shown.size(), 1);
    }
    SetMainWindowOpener(nullptr);
    frmVLM& f = *form;
    ASSERT_EQ(f.cbo[4]->count(), 0);

    f.drv[3]->setDrive(QStringLiteral("d"));
    f.dir[3]->setPath(QStringLiteral("D:\\new\\gpl"));
    {
        ModalRecorder yes([](QDialog& d) { return AnswerYesNo(d, true); });
        QTest::mouseClick(f.cmd[7], Qt::LeftButton);
        ASSERT_EQ(yes.shown.size(), 1);
    }
    ASSERT_EQ(f.cbo[4]->count(), 19);
    EXPECT_EQ(f.cbo[5]->count(), 99);

    f.cbo[4]->setCurrentIndex(2);
    f.cbo[5]->setCurrentIndex(f.cbo[5]->findText(QStringLiteral("44")));
    ModalRecorder none;
    QTest::mouseClick(f.cmd[6], Qt::LeftButton);
    EXPECT_TRUE(none.shown.isEmpty());
    EXPECT_EQ(ReadIniValue(QStringLiteral("driver_3"), QStringLiteral("car_number"), QStringLiteral("D:\\new\\gpl\\driver.ini")),
              QStringLiteral("44"));
    f.hide();
}

} // namespace
