// SPDX-License-Identifier: GPL-3.0-or-later
// The main window as a whole: what load leaves, the exit question, the
// window settings and the installation switch.
#include "MainWindowHarness.h"
#include "ModalRecorder.h"
#include "app/AppPaths.h"
#include "widgets/ComboInput.h"
#include "app/Dispatch.h"
#include "app/Globals.h"
#include "widgets/ImageControl.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "platform/Twips.h"
#include "resources/Pictures.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <cmath>

namespace {

QString setting(const char* key)
{
    return SettingsStore::get(QStringLiteral("Zarvolab"), QStringLiteral("Velmora"), QString::fromLatin1(key));
}

void store(const char* key, const QString& value)
{
    SettingsStore::save(QStringLiteral("Zarvolab"), QStringLiteral("Velmora"), QString::fromLatin1(key), value);
}

TEST(MainWindowLoad, LeavesTheWindowReadyWithSaveDisabledAndTheHiddenBoxHidden)
{
    MainWindowHarness h;
    frmVLM& f = h.load();
    f.show();

    EXPECT_EQ(f.windowTitle(), QStringLiteral(" Zarvo's  Velmora Manager  v1.0.0"));
    EXPECT_FALSE(f.cmd[6]->isEnabled());
    EXPECT_FALSE(f.blnFillingNumbers);
    EXPECT_FALSE(f.blnConnected);

    ASSERT_EQ(f.cbo[5]->count(), 99);
    EXPECT_EQ(f.cbo[5]->itemText(0), QStringLiteral("1"));
    EXPECT_EQ(f.cbo[5]->itemText(98), QStringLiteral("99"));

    const QStringList teams = {"Brabham", "BRM", "Cooper", "Eagle", "Ferrari", "Honda", "Lotus"};
    const int numbers[] = {0, 1, 2, 3, 4, 6, 5};
    ASSERT_EQ(f.cbo[3]->count(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(f.cbo[3]->itemText(i), teams[i]);
        EXPECT_EQ(f.cbo[3]->itemData(i).toInt(), numbers[i]);
    }

    // The driver list holds the roster, first driver chosen and shown.
    ASSERT_EQ(f.cbo[4]->count(), 19);
    EXPECT_EQ(f.cbo[4]->itemText(9), QStringLiteral("Jim Clark"));
    EXPECT_EQ(f.cbo[4]->itemData(9).toInt(), 10);
    EXPECT_EQ(f.cbo[4]->currentIndex(), 0);
    EXPECT_EQ(f.cbo[5]->currentText(), QStringLiteral("1"));
    EXPECT_EQ(f.cbo[4]->toolTip(), QStringLiteral(" Australian Brabham Driver "));

    // The browse lists start on the game folder.
    EXPECT_EQ(f.lbl[13]->text(), QStringLiteral("  C:\\sierra\\gpl\\"));
    EXPECT_EQ(f.dir[0]->Path(), QStringLiteral("C:\\sierra\\gpl"));
    EXPECT_EQ(f.dir[3]->Path(), QStringLiteral("C:\\sierra\\gpl"));
    EXPECT_EQ(f.drv[3]->Drive(), QStringLiteral("c:"));
    // The "Car Folders" lists too, not the folder Velmora was started from.
    for (int i : {1, 2}) {
        EXPECT_EQ(f.dir[i]->Path(), QStringLiteral("C:\\sierra\\gpl")) << i;
        EXPECT_EQ(f.drv[i]->Drive(), QStringLiteral("c:")) << i;
    }

    // Help buttons: visible, shaped to the book, with tooltip.
    for (QLabel* help : f.pic) {
        EXPECT_FALSE(help->isHidden());
        EXPECT_FALSE(help->mask().isEmpty());
        EXPECT_FALSE(help->mask().contains(QPoint(0, 0))); // the key colour is cut away
        EXPECT_EQ(help->toolTip(), QStringLiteral(" Click to Display Online Help "));
    }
    EXPECT_EQ(f.lbl[5]->toolTip(), QStringLiteral(" About Velmora... "));

    // "Tarnell Compatible Only" is never shown, whichever page is on view.
    ModalRecorder connectionNotice;
    for (int page = 0; page < 4; ++page) {
        f.tabVLM->setCurrentIndex(page);
        EXPECT_FALSE(f.chk[3]->isVisible()) << page;
    }
    EXPECT_FALSE(f.lbl[6]->isVisible());
    EXPECT_FALSE(f.lbl[3]->isVisible());
    EXPECT_TRUE(f.opt[1]->isChecked());
    EXPECT_TRUE(f.chk[2]->isChecked());
}

// A form loads before it shows: no control is ever seen empty or on its
// start folder.
TEST(MainWindowLoad, ShowingTheWindowLoadsItBeforeAnyControlIsShown)
{
    MainWindowHarness h;
    h.form = std::make_unique<frmVLM>();
    frmVLM& f = *h.form;

    struct AtShow : QObject
    {
        frmVLM* form = nullptr;
        QString folder;
        int drivers = -1;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Show && drivers < 0) {
                folder = form->dir[0]->Path();
                drivers = form->cbo[4]->count();
            }
            return false;
        }
    } atShow;
    atShow.form = &f;
    f.dir[0]->installEventFilter(&atShow);

    f.show();
    EXPECT_TRUE(f.IsLoaded());
    EXPECT_EQ(atShow.folder, QStringLiteral("C:\\sierra\\gpl"));
    EXPECT_EQ(atShow.drivers, 19);
    EXPECT_EQ(f.dir[0]->List(-1), QStringLiteral("C:\\sierra\\gpl"));
}

double luminance(QColor c)
{
    const auto lin = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
}

// The looks of the add page: the white title readable on what lies behind
// it, the picture frame drawn on all four sides, and an empty page that says
// what to do.
TEST(MainWindowLoad, TheAddPageIsReadableFramedAndSaysWhatToDoWhenEmpty)
{
    MainWindowHarness h;
    frmVLM& f = h.load();
    f.show();

    // Contrast of the title against the pixels just inside its corner.
    const QImage page = f.fra[3]->grab().toImage();
    const QPoint corner = f.lbl[5]->geometry().topLeft() + QPoint(1, 1);
    const double title = luminance(f.lbl[5]->palette().color(QPalette::WindowText));
    const double behind = luminance(page.pixelColor(corner));
    EXPECT_GE((std::max(title, behind) + 0.05) / (std::min(title, behind) + 0.05), 4.5);

    const QImage frame = f.img[1]->grab().toImage();
    const QColor background = f.fra[5]->grab().toImage().pixelColor(2, 2);
    const int w = frame.width() - 1, hgt = frame.height() - 1;
    for (const QPoint edge : {QPoint(w / 2, 0), QPoint(0, hgt / 2), QPoint(w / 2, hgt), QPoint(w, hgt / 2)})
        EXPECT_LT(luminance(frame.pixelColor(edge)) + 0.15, luminance(background)) << edge.x() << "," << edge.y();

    // No package in the game folder: the description box says to choose one.
    ASSERT_EQ(f.cbo[1]->count(), 0);
    EXPECT_TRUE(f.txt[2]->placeholderText().contains(QStringLiteral("Choose a folder that holds")));
    h.game.writeFile(QStringLiteral("D:\\pkg\\zarvcar.zarv"), "[header]\r\nteam=lotus\r\n");
    f.drv[0]->setDrive(QStringLiteral("d"));
    f.dir[0]->setPath(QStringLiteral("D:\\pkg"));
    EXPECT_EQ(f.txt[2]->placeholderText(), QString());
}

TEST(MainWindowLoad, ChoosingACarNumberEnablesSaveButTheFillDoesNot)
{
    MainWindowHarness h;
    frmVLM& f = h.load();
    ASSERT_FALSE(f.cmd[6]->isEnabled());
    f.cbo[5]->setCurrentIndex(6);
    EXPECT_TRUE(f.cmd[6]->isEnabled());
}

TEST(MainWindowSettings, FirstStartStoresAddOnsOnlyAndTicksTheBox)
{
    MainWindowHarness h;
    frmVLM& f = h.load();
    EXPECT_TRUE(f.chk[1]->isChecked());
    EXPECT_EQ(setting("AddOnsOnly"), QStringLiteral("1"));
}

TEST(MainWindowSettings, StoredValuesAreAppliedAndSavedBackOnExit)
{
    struct Case
    {
        const char* stored;
        bool ticked;
        const char* savedBack;
    } cases[] = {{"1", true, "1"}, {"0", false, "0"}, {"yes", false, "0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        MainWindowHarness h;
        h.game.makeFolder(QStringLiteral("D:\\packages\\lotus49"));
        h.game.makeFolder(QStringLiteral("C:\\backup"));
        store("AddOnsOnly", QString::fromLatin1(c.stored));
        store("CarManagerDirectory", QStringLiteral("D:\\packages\\lotus49"));
        store("CarFolder", QStringLiteral("C:\\gone\\away"));
        store("AddOnCarFolder", QStringLiteral("c:\\BACKUP"));

        frmVLM& f = h.load();
        EXPECT_EQ(f.chk[1]->isChecked(), c.ticked);
        EXPECT_EQ(f.dir[0]->Path(), QStringLiteral("D:\\packages\\lotus49"));
        EXPECT_EQ(f.drv[0]->Drive(), QStringLiteral("d:"));
        const QString carFolderBefore = f.dir[2]->Path();
        EXPECT_NE(carFolderBefore, QStringLiteral("C:\\gone\\away"));
        EXPECT_EQ(f.dir[1]->Path(), QStringLiteral("C:\\backup"));

        ModalRecorder yes([](QDialog& d) { return AnswerYesNo(d, true); });
        f.close();
        ASSERT_EQ(yes.shown.size(), 1);
        EXPECT_EQ(setting("AddOnsOnly"), QString::fromLatin1(c.savedBack));
        EXPECT_EQ(setting("CarManagerDirectory"), QStringLiteral("D:\\packages\\lotus49"));
        EXPECT_EQ(setting("CarFolder"), QStringLiteral("C:\\gone\\away")); // could not be shown: kept
        EXPECT_EQ(setting("AddOnCarFolder"), QStringLiteral("C:\\backup"));
    }
}

TEST(MainWindowSettings, AFolderThePlayerChoseReplacesAStoredFolderThatIsGone)
{
    MainWindowHarness h;
    h.game.makeFolder(QStringLiteral("D:\\elsewhere"));
    store("CarFolder", QStringLiteral("C:\\gone\\away"));
    frmVLM& f = h.load();
    f.drv[2]->setDrive(QStringLiteral("d"));
    f.dir[2]->setPath(QStringLiteral("D:\\elsewhere"));
    ModalRecorder yes([](QDialog& d) { return AnswerYesNo(d, true); });
    f.close();
    EXPECT_EQ(setting("CarFolder"), QStringLiteral("D:\\elsewhere"));
}

TEST(MainWindowExit, NoKeepsTheWindowAndTouchesNothingYesCreatesCarFilesAndSaves)
{
    MainWindowHarness h;
    frmVLM& f = h.load();
    f.show();
    const QString ownShape = QStringLiteral("C:\\sierra\\gpl\\cars\\cars67\\brabham\\Bra1a.3do");

    {
        ModalRecorder no([](QDialog& d) {
            EXPECT_EQ(Twips::width(&d), 4100);
            return AnswerYesNo(d, false);
        });
        EXPECT_FALSE(f.close());
        ASSERT_EQ(no.shown.size(), 1);
        EXPECT_EQ(no.shown[0].className, QStringLiteral("frmYesNo"));
        EXPECT_EQ(no.shown[0].text, QStringLiteral("Do you wish to exit this program?"));
    }
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(h.game.exists(ownShape));
    EXPECT_EQ(setting("CarManagerDirectory"), QString());

    ModalRecorder yes([](QDialog& d) { return AnswerYesNo(d, true); });
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(h.game.exists(ownShape));
    EXPECT_EQ(setting("CarManagerDirectory"), QStringLiteral("C:\\sierra\\gpl"));
}

TEST(MainWindowInstallationSwitch, YesRepointsTheWindowNoLeavesItAlone)
{
    QList<RosterDriver> other = GameFixture::defaultRoster();
    other[0] = {"Bruce", "Baker", 15, "33", 6};
    for (bool answer : {false, true}) {
        SCOPED_TRACE(answer);
        MainWindowHarness h;
        h.game.buildInstallation(QStringLiteral("D:\\games\\gpl2"), other);
        frmVLM& f = h.load();
        f.drv[3]->setDrive(QStringLiteral("d"));
        f.dir[3]->setPath(QStringLiteral("D:\\games\\gpl2"));

        ModalRecorder rec([answer](QDialog& d) { return AnswerYesNo(d, answer); });
        QTest::mouseClick(f.cmd[7], Qt::LeftButton);
        ASSERT_EQ(rec.shown.size(), 1);
        if (answer) {
            EXPECT_EQ(strGPLFolder, QStringLiteral("D:\\games\\gpl2\\"));
            EXPECT_EQ(f.lbl[13]->text(), QStringLiteral("  D:\\games\\gpl2\\"));
            EXPECT_EQ(f.drv[3]->Drive(), QStringLiteral("d:"));
            EXPECT_EQ(f.cbo[4]->itemText(0), QStringLiteral("Bruce Baker"));
            EXPECT_EQ(f.cbo[5]->currentText(), QStringLiteral("33"));
        } else {
            EXPECT_EQ(strGPLFolder, QStringLiteral("C:\\sierra\\gpl\\"));
            EXPECT_EQ(f.lbl[13]->text(), QStringLiteral("  C:\\sierra\\gpl\\"));
            EXPECT_EQ(f.cbo[4]->itemText(0), QStringLiteral("Jack Brabham"));
        }
        f.hide();
        MainWindowHarness::clearWindowSettings();
    }
}

TEST(MainWindowDispatch, DriveChangeRepointsItsFolderList)
{
    MainWindowHarness h;
    h.game.makeFolder(QStringLiteral("D:\\cars"));
    frmVLM& f = h.load();
    for (int i = 0; i < 4; ++i) {
        f.drv[i]->setDrive(QStringLiteral("d:"));
        EXPECT_EQ(FirstChar(f.dir[i]->Path()).toLower(), QStringLiteral("d")) << i;
    }
}

} // namespace
