// SPDX-License-Identifier: GPL-3.0-or-later
// An INI read runs nothing else of the program: a click that arrives while a
// roster or a descriptor is read waits until the read is done, so no second
// action starts in the middle of the one that reads.
#include "GameFixture.h"
#include "app/IniRoutines.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

TEST(IniReads, AnEventThatArrivesDuringAReadWaitsForTheRead)
{
    GameFixture game;
    const QString file = QStringLiteral("C:\\values.ini");
    game.writeFile(file, "[s]\r\nk=v\r\n");
    bool ran = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&] { ran = true; }, Qt::QueuedConnection);

    EXPECT_EQ(ReadIniValue("s", "k", file), QStringLiteral("v"));
    EXPECT_EQ(ReadIniValue("s", "missing", file), QStringLiteral("Not Found!"));
    EXPECT_FALSE(ran);

    QCoreApplication::processEvents();
    EXPECT_TRUE(ran); // it was waiting, not lost
}
