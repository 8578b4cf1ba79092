// SPDX-License-Identifier: GPL-3.0-or-later
// The car-number swap and the nationality lookup as roster logic, on the game
// fixture alone: no window, no control.
#include "GameFixture.h"
#include "app/Globals.h"
#include "app/IniRoutines.h"
#include "roster/CarNumberSwap.h"
#include "roster/Nationality.h"
#include "roster/Roster.h"

#include <gtest/gtest.h>

namespace {

const QString kGame = QStringLiteral("C:\\sierra\\gpl");

QString carNumberOf(int driver)
{
    return ReadIniValue(DriverSection(driver), QStringLiteral("car_number"), strWorkingRoster);
}

class CarNumberSwapTest : public ::testing::Test
{
protected:
    void use(std::initializer_list<std::pair<int, const char*>> numbers)
    {
        QList<RosterDriver> roster = GameFixture::defaultRoster();
        for (const auto& [driver, number] : numbers)
            roster[driver - 1].carNumber = QString::fromLatin1(number);
        game.buildInstallation(kGame, roster);
        game.useInstallation(kGame);
    }
    GameFixture game;
};

TEST_F(CarNumberSwapTest, ATakenNumberIsSwappedWithTheLowestNumberedHolder)
{
    use({{2, "5"}, {5, "5"}, {9, "12"}});
    CarNumberSwap swap(strWorkingRoster, 9, QStringLiteral("5"));
    EXPECT_FALSE(swap.Unchanged());
    EXPECT_EQ(swap.Holder(), 2);
    EXPECT_EQ(swap.HolderName(), QStringLiteral("Denny Hulme"));
    EXPECT_EQ(swap.OldNumber(), QStringLiteral("12"));
    EXPECT_EQ(carNumberOf(2), QStringLiteral("5")) << "the constructor only reads";

    swap.GiveHolderTheOldNumber();
    EXPECT_EQ(carNumberOf(2), QStringLiteral("12"));
    EXPECT_EQ(carNumberOf(9), QStringLiteral("12")) << "the driver's own write comes second";
    swap.GiveDriverTheNewNumber();
    EXPECT_EQ(carNumberOf(9), QStringLiteral("5"));
    EXPECT_EQ(carNumberOf(5), QStringLiteral("5")) << "only one holder gives the number up";

    ASSERT_EQ(swap.Changes().size(), 2);
    EXPECT_EQ(swap.Changes()[0].section, QStringLiteral("driver_2"));
    EXPECT_EQ(swap.Changes()[0].value, QStringLiteral("12"));
    EXPECT_EQ(swap.Changes()[1].section, QStringLiteral("driver_9"));
    EXPECT_EQ(swap.Changes()[1].value, QStringLiteral("5"));
    EXPECT_EQ(swap.SwapMessage(QStringLiteral("Ludovico Scarfiotti")),
              QStringLiteral("You have just assigned Car Number 5 to Ludovico Scarfiotti.\r\n"
                             "This number had previously been assigned to Denny Hulme.\r\n"
                             "Denny Hulme has been assigned Ludovico Scarfiotti's old number (12)."));
}

TEST_F(CarNumberSwapTest, AFreeNumberChangesOnlyTheDriverAndHisOwnNumberNothing)
{
    use({});
    const QString before = carNumberOf(3);
    {
        CarNumberSwap same(strWorkingRoster, 3, before);
        EXPECT_TRUE(same.Unchanged());
        EXPECT_EQ(same.Holder(), 0);
    }
    CarNumberSwap swap(strWorkingRoster, 3, QStringLiteral("77"));
    EXPECT_FALSE(swap.Unchanged());
    EXPECT_EQ(swap.Holder(), 0);
    swap.GiveHolderTheOldNumber(); // nobody to give it to
    EXPECT_TRUE(swap.Changes().isEmpty());
    swap.GiveDriverTheNewNumber();
    EXPECT_EQ(carNumberOf(3), QStringLiteral("77"));
    ASSERT_EQ(swap.Changes().size(), 1);
    EXPECT_EQ(swap.Changes()[0].section, QStringLiteral("driver_3"));
    for (int driver = 1; driver <= 19; ++driver)
        if (driver != 3) {
            EXPECT_EQ(carNumberOf(driver), GameFixture::defaultRoster()[driver - 1].carNumber) << driver;
        }
}

TEST(NationalityText, WordsCountriesTooltipsAndFlagsAsListed)
{
    const struct
    {
        short index;
        const char* nationality;
        const char* country;
    } cases[] = {{0, "Argentinian", "Argentina"}, {12, "British", "Britain"}, {19, "Dutch", "Holland"},
                 {26, "American", "U.S.A."},      {28, "Venzuelan", "Venzuela"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(NationalityText(c.index, true), QString::fromLatin1(c.nationality));
        EXPECT_EQ(NationalityText(c.index), QString::fromLatin1(c.country));
        EXPECT_EQ(NationalityText(c.index, false, true), QLatin1Char(' ') + QString::fromLatin1(c.country) + QLatin1Char(' '));
        EXPECT_EQ(FlagBitmap(c.index), 112 + c.index);
    }
    for (short outside : {short(29), short(-1), short(-32768)}) {
        SCOPED_TRACE(outside);
        EXPECT_EQ(NationalityText(outside, true), QString());
        EXPECT_EQ(NationalityText(outside, true, true), QStringLiteral("  "));
        EXPECT_EQ(FlagBitmap(outside), 0);
    }
}

} // namespace
