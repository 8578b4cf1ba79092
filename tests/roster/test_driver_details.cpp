// SPDX-License-Identifier: GPL-3.0-or-later
// The selected driver's flag, tooltips and car number, and the team badges.
#include "ModalRecorder.h"
#include "roster/CarNumber.h"
#include "widgets/ComboInput.h"
#include "widgets/ImageControl.h"
#include "app/MainWindowHarness.h"
#include "resources/Pictures.h"
#include "roster/DriverList.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

bool shows(const ImageControl* image, int id)
{
    return !image->pixmap().isNull() && image->pixmap().toImage() == LoadResPicture(id).toImage();
}

TEST(ShowDriverDetails, JapaneseHondaDriverAndADriverOfNoTeam)
{
    QList<RosterDriver> roster = GameFixture::defaultRoster();
    roster[2] = {"Yoshi", "Tanaka", 15, "3", 6};
    roster[4].teamNumber = 7;
    MainWindowHarness h(roster);
    frmVLM& f = h.load();

    f.cbo[4]->setCurrentIndex(f.cbo[4]->findData(3));
    EXPECT_TRUE(shows(f.img[3], 127));
    EXPECT_EQ(f.img[3]->toolTip(), QStringLiteral(" Japanese "));
    EXPECT_EQ(f.cbo[4]->toolTip(), QStringLiteral(" Japanese Honda Driver "));
    EXPECT_EQ(f.cbo[5]->currentText(), QStringLiteral("3"));

    f.cbo[4]->setCurrentIndex(f.cbo[4]->findData(5));
    EXPECT_TRUE(shows(f.img[3], 114));
    EXPECT_EQ(f.cbo[4]->toolTip(), QString());
    EXPECT_EQ(f.cbo[5]->currentText(), QStringLiteral("5"));
    EXPECT_FALSE(f.cmd[6]->isEnabled()); // a number shown is no number chosen
}

// A damaged or hand-edited driver.ini: the window loads, one message names
// every value that could not be read, and nothing else fails on them.
TEST(LoadDriverList, ValuesThatCannotBeReadAreNamedOnceAndTheWindowLoads)
{
    MainWindowHarness h;
    const QString ini = QStringLiteral("C:\\sierra\\gpl\\driver.ini");
    QByteArray text = h.game.readFile(ini);
    const auto change = [&](const char* section, const QByteArray& from, const QByteArray& to) {
        const qsizetype at = text.indexOf(from, text.indexOf(section));
        ASSERT_GE(at, 0) << section << " " << from.constData();
        text.replace(at, from.size(), to);
    };
    change("[ driver_1 ]", "nationality = 1\r\n", "");            // missing
    change("[ driver_3 ]", "team_number = 1\r\n", "team_number = xx\r\n");
    change("[ driver_4 ]", "nationality = 12\r\n", "nationality = UK\r\n");
    change("[ driver_6 ]", "car_number = 6\r\n", "car_number\r\n"); // no "=": reads as missing
    h.game.writeFile(ini, text);
    h.game.useInstallation(QStringLiteral("C:\\sierra\\gpl"));

    ModalRecorder rec;
    frmVLM& f = h.load();
    ASSERT_EQ(rec.shown.size(), 1) << rec.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(rec.shown[0].className, QStringLiteral("frmMsgBox"));
    EXPECT_EQ(rec.shown[0].text,
              QStringLiteral("Part of the roster could not be read, and the drivers are shown without it. "
                             "These values need mending in C:\\sierra\\gpl\\driver.ini:\r\n"
                             "driver_1, nationality: missing\r\n"
                             "driver_3, team_number: \"xx\" is not a number\r\n"
                             "driver_4, nationality: \"UK\" is not a number\r\n"
                             "driver_6, car_number: missing"));
    ASSERT_EQ(f.cbo[4]->count(), 19);
    EXPECT_EQ(f.cbo[4]->itemText(0), QStringLiteral("Jack Brabham"));
    EXPECT_TRUE(f.img[3]->pixmap().isNull()); // driver 1 shows no flag

    // Choosing the drivers, and the team lists, say nothing more.
    f.cbo[4]->setCurrentIndex(f.cbo[4]->findData(4));
    EXPECT_TRUE(f.img[3]->pixmap().isNull());
    EXPECT_EQ(f.cbo[5]->currentText(), QStringLiteral("4"));
    f.cbo[4]->setCurrentIndex(f.cbo[4]->findData(3));
    EXPECT_TRUE(shows(f.img[3], 124));
    EXPECT_EQ(f.cbo[4]->toolTip(), QString()); // no team
    EXPECT_EQ(f.cbo[5]->currentText(), QStringLiteral("3"));
    f.carNumbers().ListTeamDrivers(QStringLiteral("brm"));
    ASSERT_EQ(f.lst[0]->count(), 2);
    EXPECT_EQ(f.lst[0]->item(0)->text(), QStringLiteral("Jackie Stewart [4]"));
    EXPECT_EQ(rec.shown.size(), 1) << rec.texts().join(QLatin1Char('|')).toStdString();
}

TEST(ShowTeamBadge, BadgeAndTooltipOfEachTeamAndNothingForOthers)
{
    ImageControl image;
    ShowTeamBadge(6, &image, QString(), false);
    EXPECT_TRUE(shows(&image, 111));
    EXPECT_EQ(image.toolTip(), QStringLiteral(" Honda "));
    ShowTeamBadge(2, &image, QStringLiteral(" British "), true);
    EXPECT_TRUE(shows(&image, 107));
    EXPECT_EQ(image.toolTip(), QStringLiteral(" British Cooper Driver "));
    ShowTeamBadge(7, &image, QString(), false);
    EXPECT_TRUE(image.pixmap().isNull());
    EXPECT_EQ(image.toolTip(), QString());
}

} // namespace
