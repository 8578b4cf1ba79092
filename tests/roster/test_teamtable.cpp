// SPDX-License-Identifier: GPL-3.0-or-later
#include "roster/TeamTable.h"

#include <gtest/gtest.h>

struct FolderCase
{
    const char* name;
    short number;
    short listIndex;
};

TEST(TeamTable, NameLookupsIgnoreCaseAndKnowBothCooperAndHondaSpellings)
{
    const FolderCase cases[] = {
        {"brabham", 0, 0}, {"BRM", 1, 1},      {"cooper", 2, 2},   {"Coventry", 2, 2},
        {"eagle", 3, 3},   {"Ferrari", 4, 4},  {"Lotus", 5, 6},    {"honda", 6, 5},
        {"MURASAMA", 6, 5}, {"mclaren", -1, -1}, {"", -1, -1},     {"lotus ", -1, -1},
    };
    for (const FolderCase& c : cases) {
        EXPECT_EQ(TeamNumberFromFolder(QString::fromLatin1(c.name)), c.number) << c.name;
        EXPECT_EQ(TeamListIndexFromFolder(QString::fromLatin1(c.name)), c.listIndex) << c.name;
    }
}

TEST(TeamTable, RowsByNumberAndTooltips)
{
    ASSERT_NE(TeamByNumber(6), nullptr);
    EXPECT_EQ(TeamByNumber(6)->folder(), QStringLiteral("murasama"));
    EXPECT_EQ(TeamByNumber(6)->prefix(), QStringLiteral("mur"));
    EXPECT_EQ(TeamByNumber(6)->BadgeBitmap, 111);
    EXPECT_EQ(TeamByNumber(2)->badgeTooltip(), QStringLiteral(" Cooper "));
    EXPECT_EQ(TeamByNumber(4)->driverTooltip(), QStringLiteral(" Ferrari Driver "));
    EXPECT_EQ(TeamByNumber(7), nullptr);
    EXPECT_EQ(TeamByNumber(-1), nullptr);
}

TEST(TeamTable, TeamListsAreInListPositionOrder)
{
    EXPECT_EQ(TeamListNames(),
              QStringList({"Brabham", "BRM", "Cooper", "Eagle", "Ferrari", "Honda", "Lotus"}));
    const QList<const TeamRow*> rows = TeamsInListOrder();
    ASSERT_EQ(rows.size(), qsizetype(TeamTable.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->ListPosition, i) << rows[i]->TeamName;
}
