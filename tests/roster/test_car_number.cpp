// Car-number assignment and the list of one team's drivers, on a loaded window.
#include "ModalRecorder.h"
#include "app/ComboInput.h"
#include "app/Globals.h"
#include "app/IniRoutines.h"
#include "app/MainWindowHarness.h"
#include "dialogs/frmMsgBox.h"
#include "platform/BusyPointer.h"
#include "platform/Twips.h"
#include "roster/CarNumber.h"
#include "roster/Roster.h"

#include <QListWidget>
#include <QPushButton>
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
    int width = 0, height = 0;
    ModalRecorder rec([&](QDialog& d) {
        holderAtMessage = carNumberOf(2);
        selectedAtMessage = carNumberOf(9);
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
    // The previous holder is written before the message, the selected driver after it.
    EXPECT_EQ(holderAtMessage, QStringLiteral("12"));
    EXPECT_EQ(selectedAtMessage, QStringLiteral("12"));
    EXPECT_FALSE(busyAtMessage);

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
        ListTeamDrivers(f, QString::fromLatin1(name));
        ASSERT_EQ(f.lst[0]->count(), 3) << name;
        EXPECT_EQ(f.lst[0]->item(0)->text(), QStringLiteral("Jochen Rindt [5]"));
        EXPECT_EQ(f.lst[0]->item(1)->text(), QStringLiteral("Jo Siffert [15]   (matched to car)"));
        EXPECT_EQ(f.lst[0]->item(2)->text(), QStringLiteral("Jo Bonnier [16]"));
    }
    ListTeamDrivers(f, QStringLiteral("mclaren"));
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
    ListTeamDrivers(f, QStringLiteral("brm"));
    ASSERT_GE(f.lst[0]->count(), 1);
    EXPECT_EQ(f.lst[0]->item(0)->text(), QStringLiteral("Graham ..\\Hill [3]"));
}

} // namespace
