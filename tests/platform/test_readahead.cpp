// SPDX-License-Identifier: GPL-3.0-or-later
// A reading begun ahead is taken once, only for its own key, and a failed one
// leaves the read to the reader.
#include "platform/ReadAhead.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(ReadAhead, TakenOnceForItsOwnKeyOnly)
{
    ReadAhead<QStringList> ahead;
    int runs = 0;
    ahead.start(QStringLiteral("C:\\Packages\\Lotus49"), [&]() -> std::optional<QStringList> {
        ++runs;
        return QStringList{QStringLiteral("Complete Lotus")};
    });
    EXPECT_EQ(ahead.take(QStringLiteral("C:\\Sierra\\GPL")), std::nullopt);
    EXPECT_EQ(ahead.take(QStringLiteral("c:\\packages\\lotus49")), std::nullopt); // exactly the key
    EXPECT_EQ(ahead.take(QStringLiteral("C:\\Packages\\Lotus49")), QStringList{QStringLiteral("Complete Lotus")});
    EXPECT_EQ(ahead.take(QStringLiteral("C:\\Packages\\Lotus49")), std::nullopt);
    EXPECT_EQ(runs, 1);
}

TEST(ReadAhead, AFailedOrDroppedReadingGivesNothing)
{
    ReadAhead<QStringList> ahead;
    ahead.start(QStringLiteral("a"), []() -> std::optional<QStringList> { throw std::runtime_error("unreadable"); });
    EXPECT_EQ(ahead.take(QStringLiteral("a")), std::nullopt);

    bool ran = false;
    ahead.start(QStringLiteral("b"), [&]() -> std::optional<QStringList> {
        ran = true;
        return QStringList{QStringLiteral("x")};
    });
    ahead.drop();
    EXPECT_TRUE(ran); // the helper was waited for, not left running
    EXPECT_EQ(ahead.take(QStringLiteral("b")), std::nullopt);

    // A new start replaces a reading nobody took.
    ahead.start(QStringLiteral("c"), [] { return std::optional<QStringList>(QStringList{QStringLiteral("first")}); });
    ahead.start(QStringLiteral("d"), [] { return std::optional<QStringList>(QStringList{QStringLiteral("second")}); });
    EXPECT_EQ(ahead.take(QStringLiteral("c")), std::nullopt);
    EXPECT_EQ(ahead.take(QStringLiteral("d")), QStringList{QStringLiteral("second")});
}
