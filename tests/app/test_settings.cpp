// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/clsReg.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

clsReg reg(const QString& section, const QString& key)
{
    clsReg r;
    r.setAppName(QStringLiteral("Zarvolab"));
    r.setSection(section);
    r.setKey(key);
    return r;
}

TEST(clsReg, SavesReadsAndDeletesAnyText)
{
    const QStringList values = {QStringLiteral("C:\\sierra\\gpl\\driver.ini"), QStringLiteral("1"),
                                QStringLiteral(" blanks ; = [x] / \\ \u00e9"), QString()};
    for (const QString& value : values) {
        clsReg w = reg(QStringLiteral("Velmora"), QStringLiteral("CarFolder"));
        w.setSetting(value);
        w.RegSave();
        clsReg r = reg(QStringLiteral("Velmora"), QStringLiteral("CarFolder"));
        r.setSetting(QStringLiteral("stale"));
        r.RegGet();
        EXPECT_EQ(r.Setting(), value);
    }
    clsReg d = reg(QStringLiteral("Velmora"), QStringLiteral("CarFolder"));
    d.RegDel();
    clsReg r = reg(QStringLiteral("Velmora"), QStringLiteral("CarFolder"));
    r.setSetting(QStringLiteral("stale"));
    r.RegGet();
    EXPECT_EQ(r.Setting(), QString());
}

TEST(clsReg, MissingKeyReadsEmptyAndSectionsAreSeparate)
{
    clsReg a = reg(QStringLiteral("ZARV"), QStringLiteral("ZARVURL"));
    a.setSetting(QStringLiteral("http://www.example.com/zarvo"));
    a.RegSave();
    clsReg b = reg(QStringLiteral("Velmora"), QStringLiteral("ZARVURL"));
    b.RegGet();
    EXPECT_EQ(b.Setting(), QString());
    clsReg c = reg(QStringLiteral("Velmora"), QStringLiteral("NeverWritten"));
    c.RegGet();
    EXPECT_EQ(c.Setting(), QString());
}

} // namespace
