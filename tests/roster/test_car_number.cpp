// SPDX-License-Identifier: GPL-3.0-or-later
// Car-number assignment and the list of one team's drivers, on a loaded window.
#include "ModalRecorder.h"
#include "widgets/ComboInput.h"
#include "app/Globals.h"
#include "app/IniRoutines.h"
#include "app/MainWindowHarness.h"
#include "dialogs/frmMsgBox.h"
#include "widgets/BusyPointer.h"
#include "platform/FileSystem.h"
#include "platform/Twips.h"
#include "roster/CarNumber.h"
#include "roster/Roster.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kIni = QStringLiteral("C:\\sierra\\gpl\\driver.ini");

QString carNumberOf(int driver, const QString& file = strWorkingRoster)
{
    return ReadIniValue(DriverSection(driver), QStringLiteral("car_number"), file);
}

// Chooses a driver and a number as the user would, then presses "Save Car Number".
void saveNumber(frmVLM& f, int driver, const QString& number)
{
    f.cbo[4]->setCurrentIndex(-1); // choose the driver afresh, showing his number
    f.cbo[4]->setCurrentIndex(f.cbo[4]->findData(driver));
    f.cbo[5]->setCurrentIndex(f.cbo[5]->findText(number));
    ASSERT_TRUE(f.cmd[6]->isEnabled());
    QTest::mouseClick(f.cmd[6], Qt::LeftButton);
}

QList<RosterDriver> rosterWith(std::initializer_list<std::pair<int, const char*>> numbers)
{
    QList<RosterDriver> roster = GameFixture::defaultRoster();
    for (const auto& [driver, number] : numbers)
        roster[driver - 1].carNumber = QString::fromLatin1(number);
    return roster;
}

TEST(SaveCarNumber, SwapsWithThePreviousHolderAndTellsTheUser)
{
    MainWindowHarness h(rosterWith({{2, "5"}, {5, "25"}, {9, "12"}, {12, "32"}}));
    frmVLM& f = h.load();

    QString holderAtMessage, selectedAtMessage;
    bool busyAtMessage = true;
    bool saveEnabledAtMessage = true;
    int width = 0, height = 0;
    ModalRecorder rec([&](QDialog& d) {
        saveEnabledAtMessage = f.cmd[6]->isEnabled(); // no second save can start meanwhile
        holderAtMessage = carNumberOf(2, kIni);
        selectedAtMessage = carNumberOf(9, kIni);
        busyAtMessage = BusyPointer::isBusy();
        width = Twips::width(&d);
        height = Twips::height(&d);
        return int(QDialog::Accepted);
    });
    saveNumber(f, 9, QStringLiteral("5"));

    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(rec.shown[0].className, QStringLiteral("frmMsgBox"));
    EXPECT_EQ(rec.shown[0].text,
              QStringLiteral("You have just assigned Car Number 5 to Ludovico Scarfiotti.\r\n"
                             "This number had previously been assigned to Denny Hulme.\r\n"
                             "Denny Hulme has been assigned Ludovico Scarfiotti's old number (12)."));
    EXPECT_EQ(width, 7500);
    EXPECT_EQ(height, 2200);
    // The message tells what driver.ini already holds: the save comes first.
    EXPECT_EQ(holderAtMessage, QStringLiteral("12"));
    EXPECT_EQ(selectedAtMessage, QStringLiteral("5"));
    EXPECT_FALSE(busyAtMessage);
    EXPECT_FALSE(saveEnabledAtMessage);

    EXPECT_EQ(carNumberOf(2), QStringLiteral("12"));
    EXPECT_EQ(carNumberOf(9), QStringLiteral("5"));
    EXPECT_EQ(carNumberOf(2, kIni), QStringLiteral("12"));
    EXPECT_EQ(carNumberOf(9, kIni), QStringLiteral("5"));
    EXPECT_TRUE(h.game.readFile(kIni).contains("[ driver_9 ]"));
    EXPECT_FALSE(f.cmd[6]->isEnabled());
    EXPECT_FALSE(BusyPointer::isBusy());
}

TEST(SaveCarNumber, OfTwoHoldersOnlyTheLowerNumberedDriverTakesTheOldNumber)
{
    MainWindowHarness h(rosterWith({{4, "30"}, {7, "30"}, {11, "8"}}));
    frmVLM& f = h.load();
    ModalRecorder rec;
    saveNumber(f, 11, QStringLiteral("30"));
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_EQ(carNumberOf(4), QStringLiteral("8"));
    EXPECT_EQ(carNumberOf(7), QStringLiteral("30"));
    EXPECT_EQ(carNumberOf(11), QStringLiteral("30"));
}

TEST(SaveCarNumber, AFreeNumberChangesOnlyTheDriverAndTheSameNumberNothing)
{
    MainWindowHarness h;
    frmVLM& f = h.load();
    {
        ModalRecorder none;
        saveNumber(f, 3, QStringLiteral("77"));
        EXPECT_TRUE(none.shown.isEmpty());
    }
    EXPECT_EQ(carNumberOf(3), QStringLiteral("77"));
    EXPECT_EQ(carNumberOf(3, kIni), QStringLiteral("77"));
    EXPECT_FALSE(f.cmd[6]->isEnabled());

    const QByteArray working = h.game.readFile(QStringLiteral("C:\\velmora\\driver.zarv"));
    const QByteArray ini = h.game.readFile(kIni);
    // Put the game file out of step: a save of the same number must not write it back.
    h.game.writeFile(kIni, ini + "; marker\r\n");
    ModalRecorder none;
    saveNumber(f, 3, QStringLiteral("77"));
    EXPECT_TRUE(none.shown.isEmpty());
    EXPECT_EQ(h.game.readFile(QStringLiteral("C:\\velmora\\driver.zarv")), working);
    EXPECT_EQ(h.game.readFile(kIni), ini + "; marker\r\n");
    EXPECT_FALSE(f.cmd[6]->isEnabled());
}

TEST(SaveCarNumber, TypingANumberThatIsNoEntryLeavesTheBoxAlone)
{
    MainWindowHarness h;
    frmVLM& f = h.load();
    ComboBox* number = f.cbo[5];
    number->setSelection(0, int(number->currentText().size()));
    QTest::keyClicks(number, QStringLiteral("100"));
    EXPECT_EQ(number->currentText(), QStringLiteral("10"));
}

TEST(ListTeamDrivers, ListsTheTeamFromEitherNameAndMarksOwnShapes)
{
    MainWindowHarness h;
    h.game.writeFile(QStringLiteral("C:\\sierra\\gpl\\cars\\cars67\\coventry\\SIF15a.3do"), "own");
    frmVLM& f = h.load();
    for (const char* name : {"cooper", "COVENTRY"}) {
        f.carNumbers().ListTeamDrivers(QString::fromLatin1(name));
        ASSERT_EQ(f.lst[0]->count(), 3) << name;
        EXPECT_EQ(f.lst[0]->item(0)->text(), QStringLiteral("Jochen Rindt [5]"));
        EXPECT_EQ(f.lst[0]->item(1)->text(), QStringLiteral("Jo Siffert [15]   (matched to car)"));
        EXPECT_EQ(f.lst[0]->item(2)->text(), QStringLiteral("Jo Bonnier [16]"));
    }
    f.carNumbers().ListTeamDrivers(QStringLiteral("mclaren"));
    EXPECT_EQ(f.lst[0]->count(), 0);
}

TEST(ListTeamDrivers, ANameThatWouldLeaveTheFolderIsNotLookedUp)
{
    QList<RosterDriver> roster = GameFixture::defaultRoster();
    roster[2].lastName = QStringLiteral("..\\Hill"); // first three characters "..\"
    MainWindowHarness h(roster);
    // The file the escaping name would find, one folder up from brm.
    h.game.writeFile(QStringLiteral("C:\\sierra\\gpl\\cars\\cars67\\3a.3do"), "not his");
    frmVLM& f = h.load();
    f.carNumbers().ListTeamDrivers(QStringLiteral("brm"));
    ASSERT_GE(f.lst[0]->count(), 1);
    EXPECT_EQ(f.lst[0]->item(0)->text(), QStringLiteral("Graham ..\\Hill [3]"));
}

} // namespace

namespace {

const QString kWorking = QStringLiteral("C:\\velmora\\driver.zarv");

// Every way of putting text into the car-number box other than typing: none
// may leave anything but a list entry there, and "Save Car Number" after it
// must leave driver.ini as it was.
TEST(CarNumberBox, NoInputPathPutsAnythingButAListEntryThere)
{
    MainWindowHarness h;
    frmVLM& f = h.load();
    f.show();
    QApplication::clipboard()->setText(QStringLiteral("abc"));
    const QByteArray ini = h.game.readFile(kIni);
    QLineEdit* edit = f.cbo[5]->lineEdit();

    struct Case
    {
        const char* what;
        std::function<void()> input;
    };
    const QList<Case> cases = {
        {"Delete", [&] {
             edit->selectAll();
             QTest::keyClick(f.cbo[5], Qt::Key_Delete);
         }},
        {"Shift+Insert", [&] {
             edit->selectAll();
             QTest::keyClick(f.cbo[5], Qt::Key_Insert, Qt::ShiftModifier);
         }},
        {"Ctrl+V", [&] {
             edit->selectAll();
             QTest::keyClick(f.cbo[5], Qt::Key_V, Qt::ControlModifier);
         }},
        {"Ctrl+X", [&] {
             edit->selectAll();
             QTest::keyClick(f.cbo[5], Qt::Key_X, Qt::ControlModifier);
         }},
        {"middle button", [&] { // pastes where the platform has a selection (X11)
             QApplication::clipboard()->setText(QStringLiteral("abc"), QClipboard::Selection);
             QTest::mouseClick(edit, Qt::MiddleButton, {}, QPoint(4, 4));
         }},
        {"context menu", [&] {
             edit->selectAll();
             QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(4, 4), edit->mapToGlobal(QPoint(4, 4)));
             QApplication::sendEvent(edit, &menuEvent);
             auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
             ASSERT_NE(menu, nullptr);
             // Whatever in it would edit the text is used.
             for (QAction* action : menu->actions()) {
                 const QString name = action->text().remove(QLatin1Char('&'));
                 for (const char* editing : {"Paste", "Delete"})
                     if (name.startsWith(QLatin1String(editing)) && action->isEnabled())
                         action->trigger();
             }
             menu->close();
         }},
        {"drop", [&] {
             QMimeData mime;
             mime.setText(QStringLiteral("abc"));
             QDragEnterEvent enter(QPoint(4, 4), Qt::CopyAction, &mime, Qt::LeftButton, {});
             QApplication::sendEvent(edit, &enter);
             QDropEvent drop(QPointF(4, 4), Qt::CopyAction, &mime, Qt::LeftButton, {});
             if (enter.isAccepted())
                 QApplication::sendEvent(edit, &drop);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.cbo[4]->setCurrentIndex(-1); // the driver afresh, showing his number
        f.cbo[4]->setCurrentIndex(f.cbo[4]->findData(3));
        f.cbo[5]->setCurrentIndex(f.cbo[5]->findText(QStringLiteral("40")));
        ASSERT_TRUE(f.cmd[6]->isEnabled());
        c.input();
        EXPECT_GE(f.cbo[5]->findText(f.cbo[5]->currentText(), Qt::MatchFixedString), 0)
            << f.cbo[5]->currentText().toStdString();
        // Whatever the box shows now: a save writes a list number or nothing.
        ModalRecorder messages;
        QTest::mouseClick(f.cmd[6], Qt::LeftButton);
        const QString saved = carNumberOf(3, kIni);
        EXPECT_TRUE(saved == QStringLiteral("3") || saved == QStringLiteral("40")) << saved.toStdString();
        EXPECT_FALSE(h.game.readFile(kIni).contains("car_number=\r\n"));
        // Back to the start for the next case.
        h.game.writeFile(kIni, ini);
        h.game.useInstallation(QStringLiteral("C:\\sierra\\gpl"));
    }
}

// A number that is no entry reaches the box when a driver whose roster holds
// such a number is chosen after a number was picked.
TEST(SaveCarNumber, ANumberThatIsNoListEntryIsRefusedWithAMessage)
{
    for (const char* odd : {"07", "100", ""}) {
        SCOPED_TRACE(odd);
        MainWindowHarness h(rosterWith({{4, odd}}));
        frmVLM& f = h.load();
        const QByteArray ini = h.game.readFile(kIni);
        const QByteArray working = h.game.readFile(kWorking);
        f.cbo[4]->setCurrentIndex(f.cbo[4]->findData(1));
        f.cbo[5]->setCurrentIndex(f.cbo[5]->findText(QStringLiteral("30")));
        f.cbo[4]->setCurrentIndex(f.cbo[4]->findData(4));
        ASSERT_EQ(f.cbo[5]->currentText(), QString::fromLatin1(odd));
        ASSERT_TRUE(f.cmd[6]->isEnabled());

        ModalRecorder messages;
        QTest::mouseClick(f.cmd[6], Qt::LeftButton);
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].className, QStringLiteral("frmMsgBox"));
        EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("\"%1\" is not one of its numbers").arg(odd)))
            << messages.shown[0].text.toStdString();
        EXPECT_EQ(h.game.readFile(kIni), ini);
        EXPECT_EQ(h.game.readFile(kWorking), working);
    }
}

TEST(SaveCarNumber, AReadOnlyDriverIniIsRefusedBeforeAnythingChanges)
{
    MainWindowHarness h(rosterWith({{2, "5"}, {9, "12"}}));
    frmVLM& f = h.load();
    const QByteArray ini = h.game.readFile(kIni);
    const QByteArray working = h.game.readFile(kWorking);
    QFile::setPermissions(h.game.host(kIni), QFileDevice::ReadOwner | QFileDevice::ReadGroup);

    ModalRecorder messages;
    saveNumber(f, 9, QStringLiteral("5"));
    ASSERT_EQ(messages.shown.size(), 1); // the refusal only, no swap message
    EXPECT_TRUE(messages.shown[0].text.contains(kIni)) << messages.shown[0].text.toStdString();
    EXPECT_TRUE(messages.shown[0].text.contains(QStringLiteral("read-only")));
    EXPECT_EQ(h.game.readFile(kIni), ini);
    EXPECT_EQ(h.game.readFile(kWorking), working);
    EXPECT_FALSE(h.game.exists(QStringLiteral("C:\\velmora\\tempdriver.zarv")));
    f.carNumbers().ListTeamDrivers(QStringLiteral("ferrari"));
    EXPECT_EQ(f.lst[0]->item(1)->text(), QStringLiteral("Ludovico Scarfiotti [12]"));
    EXPECT_TRUE(f.cmd[6]->isEnabled()); // the user may save again once the file can be written
    QFile::setPermissions(h.game.host(kIni), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// driver.ini can be replaced when the save is checked, and no longer when it
// is written: another program made it read-only, or took it away.
TEST(SaveCarNumber, AFailedSaveIsToldWithoutASwapMessageAndPutsTheWorkingCopyBack)
{
    struct Case
    {
        const char* what;
        std::function<void(GameFixture&)> meanwhile;
        QString report;
    };
    const QList<Case> cases = {
        {"read-only",
         [](GameFixture& game) {
             QFile::setPermissions(game.host(kIni), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
         },
         QStringLiteral("70\nPermission denied\n") + kIni},
        {"taken away", [](GameFixture& game) { QFile::remove(game.host(kIni)); },
         QStringLiteral("53\nFile not found\n") + kIni},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainWindowHarness h(rosterWith({{2, "5"}, {9, "12"}}));
        frmVLM& f = h.load();
        const QByteArray working = h.game.readFile(kWorking);
        const QByteArray ini = h.game.readFile(kIni);

        // When the save reads driver.ini, the working copy has taken the numbers.
        bool done = false;
        QByteArray workingMeanwhile;
        const FileFaults::Scoped meanwhile([&](FileFaults::Op op, const QString& path) {
            if (!done && op == FileFaults::Op::Read && path.compare(kIni, Qt::CaseInsensitive) == 0) {
                done = true;
                workingMeanwhile = h.game.readFile(kWorking);
                c.meanwhile(h.game);
            }
        });
        ModalRecorder messages;
        saveNumber(f, 9, QStringLiteral("5"));
        ASSERT_TRUE(done);
        EXPECT_NE(workingMeanwhile, working);
        ASSERT_EQ(messages.shown.size(), 1) << messages.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(messages.shown[0].text, c.report);
        EXPECT_EQ(h.game.readFile(kWorking), working);
        if (h.game.exists(kIni)) {
            EXPECT_EQ(h.game.readFile(kIni), ini);
        }
        f.carNumbers().ListTeamDrivers(QStringLiteral("brabham"));
        EXPECT_EQ(f.lst[0]->item(1)->text(), QStringLiteral("Denny Hulme [5]"));
        EXPECT_TRUE(f.cmd[6]->isEnabled());
        QFile::setPermissions(h.game.host(kIni), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

TEST(SaveCarNumber, ChangesMadeMeanwhileByAnotherProgramAreKept)
{
    MainWindowHarness h;
    frmVLM& f = h.load();
    QByteArray ini = h.game.readFile(kIni);
    ini.replace("first_name = Jo\r\nlast_name = Siffert", "first_name = Joseph\r\nlast_name = Siffert");
    ini.replace("car_number = 20\r\n", "car_number = 21\r\n"); // Ligier, driver 19
    h.game.writeFile(kIni, ini);

    ModalRecorder none;
    saveNumber(f, 3, QStringLiteral("77"));
    EXPECT_TRUE(none.shown.isEmpty());
    EXPECT_EQ(carNumberOf(3, kIni), QStringLiteral("77"));
    EXPECT_EQ(carNumberOf(19, kIni), QStringLiteral("21"));
    EXPECT_EQ(ReadIniValue(QStringLiteral("driver_14"), QStringLiteral("first_name"), kIni), QStringLiteral("Joseph"));
    // The working copy is refreshed from the result.
    EXPECT_EQ(carNumberOf(19), QStringLiteral("21"));
    EXPECT_EQ(ReadIniValue(QStringLiteral("driver_14"), QStringLiteral("first_name"), strWorkingRoster),
              QStringLiteral("Joseph"));
    EXPECT_EQ(carNumberOf(3), QStringLiteral("77"));
}

} // namespace
