// The selected driver's flag, tooltips and car number, and the team badges.
#include "ModalRecorder.h"
#include "widgets/ComboInput.h"
#include "widgets/ImageControl.h"
#include "app/MainWindowHarness.h"
#include "resources/Pictures.h"
#include "roster/DriverList.h"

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

TEST(ShowDriverDetails, ABadNationalityIsReportedAndStopsThere)
{
    MainWindowHarness h;
    QByteArray ini = h.game.readFile(QStringLiteral("C:\\velmora\\driver.zarv"));
    const qsizetype at = ini.indexOf("[driver_4]");
    ini.replace(ini.indexOf("nationality = 12", at), 16, "nationality = UK");
    h.game.writeFile(QStringLiteral("C:\\velmora\\driver.zarv"), ini);
    frmVLM& f = h.load();
    const QString numberBefore = f.cbo[5]->currentText();

    ModalRecorder rec;
    f.cbo[4]->setCurrentIndex(f.cbo[4]->findData(4));
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].text.startsWith(QStringLiteral("13"))) << rec.shown[0].text.toStdString();
    EXPECT_EQ(rec.shown[0].caption, QStringLiteral("VelmoraError"));
    EXPECT_EQ(f.cbo[5]->currentText(), numberBefore); // the later steps did not run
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
