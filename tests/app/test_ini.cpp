// SPDX-License-Identifier: GPL-3.0-or-later
// INI reading clean-up and the roster's working-copy cycle.
#include "GameFixture.h"
#include "ModalRecorder.h"
#include "app/AppPaths.h"
#include "app/Globals.h"
#include "app/IniRoutines.h"
#include "app/clsIniFile.h"

#include <QFile>
#include <QFileInfo>
#include "platform/VbError.h"
#include <gtest/gtest.h>

namespace {

class IniTest : public ::testing::Test
{
protected:
    GameFixture game;
    const QString file = QStringLiteral("C:\\values.ini");
};

// The snapshot reads the file once and must give what ReadIniValue gives.
TEST_F(IniTest, ReadIniValueAndTheSnapshotCleanValuesAsStated)
{
    game.writeFile(file, "[s]\r\n"
                         "comment=Smith ;the driver\r\n"
                         "two_words=Jim Clark\r\n"
                         "semi_first=;x\r\n"
                         "digits=12  \t\r\n"
                         "star_inside=A*B\r\n"
                         "star_end=word*\r\n"
                         "star_alone=*\r\n"
                         "tab_star=7\t*\t*\r\n"
                         "empty=\r\n");
    struct Case { const char* key; const char* expected; };
    const Case cases[] = {
        {"comment", "Smith"},    {"two_words", "Jim Clark"}, {"semi_first", ";x"},
        {"digits", "12"},        {"star_inside", "A B"},     {"star_end", "word"},
        {"star_alone", ""},      {"tab_star", "7"},          {"empty", ""},
        {"missing", "Not Found!"},
    };
    const IniFileSnapshot snapshot(file);
    for (const Case& c : cases) {
        EXPECT_EQ(ReadIniValue("s", QString::fromLatin1(c.key), file), QString::fromLatin1(c.expected)) << c.key;
        EXPECT_EQ(snapshot.ReadIniValue("s", QString::fromLatin1(c.key)), QString::fromLatin1(c.expected)) << c.key;
    }
    EXPECT_EQ(ReadIniValue("nosection", "comment", file), kNotFound);
    EXPECT_EQ(snapshot.ReadIniValue("nosection", "comment"), kNotFound);
    EXPECT_EQ(ReadIniValue("s", "comment", QStringLiteral("C:\\absent.ini")), kNotFound);
    EXPECT_EQ(IniFileSnapshot(QStringLiteral("C:\\absent.ini")).ReadIniValue("s", "comment"), kNotFound);
}

TEST_F(IniTest, LongValuesComeBackCutTo249Characters)
{
    const QByteArray value(300, 'v');
    game.writeFile(file, "[s]\r\nk=" + value + "\r\n");
    EXPECT_EQ(ReadIniValue("s", "k", file), QString(249, QLatin1Char('v')));
    EXPECT_EQ(IniFileSnapshot(file).ReadIniValue("s", "k"), QString(249, QLatin1Char('v')));
}

TEST_F(IniTest, WriteRosterValueIntoAMissingFileWritesNothingAndSaysSo)
{
    ModalRecorder messages;
    WriteRosterValue("driver_1", "car_number", "5", QStringLiteral("C:\\nothing\\driver.zarv"));
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Unable to write to File!")});
    EXPECT_FALSE(game.exists(QStringLiteral("C:\\nothing")));
}

TEST_F(IniTest, WorkingCopyDropsHeaderBlanksOnly)
{
    game.writeFile(file, "[ driver 12 ]\r\nfirst_name = Jim \r\n[Lotus]\r\n");
    MakeWorkingCopy(file, QStringLiteral("C:\\copy.zarv"));
    EXPECT_EQ(game.readFile(QStringLiteral("C:\\copy.zarv")), QByteArray("[driver12]\r\nfirst_name = Jim \r\n[Lotus]\r\n"));
}

// The copy cuts lines where a read does, so a header's blanks never reach the
// key lines after it, and a "[" line that is no header keeps its blanks.
TEST_F(IniTest, WorkingCopyEndsLinesWhereAReadDoes)
{
    struct Case { const char* what; QByteArray source; QByteArray copy; };
    const Case cases[] = {
        {"lone CR after a header", "[ driver_1 ]\rfirst_name = Jo Siffert\r",
         "[driver_1]\r\nfirst_name = Jo Siffert\r\n"},
        {"\"[\" line without \"]\"", "[driver_1]\r\n[ a b = c d\r\n", "[driver_1]\r\n[ a b = c d\r\n"},
        // A read takes both headers as one section; so must the copy's names.
        {"indented header", "\f[driver 2]\r\na=1\r\n [driver 2]\r\nb=2\r\n", "[driver2]\r\na=1\r\n[driver2]\r\nb=2\r\n"},
    };
    for (const Case& c : cases) {
        game.writeFile(file, c.source);
        MakeWorkingCopy(file, QStringLiteral("C:\\copy.zarv"));
        EXPECT_EQ(game.readFile(QStringLiteral("C:\\copy.zarv")), c.copy) << c.what;
    }
}

TEST_F(IniTest, WorkingCopyOfAMissingSourceKeepsThePreviousCopy)
{
    game.writeFile(QStringLiteral("C:\\copy.zarv"), "previous");
    ModalRecorder messages;
    MakeWorkingCopy(QStringLiteral("C:\\gone\\driver.ini"), QStringLiteral("C:\\copy.zarv"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("53\n")));
    EXPECT_EQ(game.readFile(QStringLiteral("C:\\copy.zarv")), QByteArray("previous"));
}

TEST_F(IniTest, RoundTripChangesOnlyTheWrittenLine)
{
    game.buildInstallation(QStringLiteral("C:\\sierra\\gpl"));
    const QByteArray original = game.readFile(QStringLiteral("C:\\sierra\\gpl\\driver.ini"));
    game.useInstallation(QStringLiteral("C:\\sierra\\gpl"));

    EXPECT_TRUE(game.readFile(strWorkingRoster).contains("\r\n[driver_7]\r\n"));
    EXPECT_EQ(ReadIniValue("driver_7", "car_number", strWorkingRoster), QStringLiteral("7"));
    WriteRosterValue("driver_7", "car_number", "21", strWorkingRoster);
    SaveRosterChanges({{"driver_7", "car_number", "21"}});

    QByteArray expected = original;
    expected.replace("[ driver_7 ]\r\nfirst_name = Dan\r\nlast_name = Gurney\r\nnationality = 26\r\ncar_number = 7\r\n",
                     "[ driver_7 ]\r\nfirst_name = Dan\r\nlast_name = Gurney\r\nnationality = 26\r\ncar_number=21\r\n");
    ASSERT_NE(expected, original);
    EXPECT_EQ(game.readFile(strDriverIni), expected);
    EXPECT_FALSE(game.exists(OwnFilePath(QStringLiteral("tempdriver.zarv"))));
    EXPECT_EQ(ReadIniValue("driver_7", "car_number", strWorkingRoster), QStringLiteral("21"));
}

TEST_F(IniTest, SaveEndsEveryLineWithCrLfAndAcceptsLfLines)
{
    game.writeFile(QStringLiteral("C:\\g\\driver.ini"), "[ driver_1 ]\ncar_number = 7");
    strDriverIni = QStringLiteral("C:\\g\\driver.ini");
    strWorkingRoster = QStringLiteral("C:\\velmora\\driver.zarv");
    MakeWorkingCopy(strDriverIni, strWorkingRoster);
    SaveRosterChanges({{"driver_1", "first_name", "Jo"}});
    EXPECT_EQ(game.readFile(strDriverIni), QByteArray("[ driver_1 ]\r\ncar_number = 7\r\nfirst_name=Jo\r\n"));
}

// A header is rewritten from the name a read finds in it, so every section
// reads as the same section after a save; what is no header stays as it is,
// and nothing of the kind makes a save fail.
TEST_F(IniTest, SaveRewritesHeadersFromTheirSectionNames)
{
    const struct
    {
        const char* before;
        const char* after;
    } cases[] = {
        {"[driver_1]", "[ driver_1 ]"},
        {"[ driver_1 ] ; the first", "[ driver_1 ]"},
        {"[   driver_1\t]", "[ driver_1 ]"},
        {"[driver 1]", "[ driver 1 ]"},
        {"[a]b]", "[ a]b ]"},
        {"[", "["},
        {"[no close", "[no close"},
    };
    strDriverIni = QStringLiteral("C:\\g\\driver.ini");
    strWorkingRoster = QStringLiteral("C:\\velmora\\driver.zarv");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        const QByteArray text = QByteArray("[other]\r\nk=0\r\n") + c.before + "\r\nk=1\r\n";
        game.writeFile(strDriverIni, text);
        const QString section = QString::fromLatin1(c.before).mid(1).section(QLatin1Char(']'), 0, -2);
        const QString before = ReadIniValue(section, "k", strDriverIni);
        ModalRecorder none;
        SaveRosterChanges({{"other", "k", "2"}});
        EXPECT_TRUE(none.shown.isEmpty());
        EXPECT_EQ(game.readFile(strDriverIni), QByteArray("[ other ]\r\nk=2\r\n") + c.after + "\r\nk=1\r\n");
        EXPECT_EQ(ReadIniValue(section, "k", strDriverIni), before);
    }
}

TEST_F(IniTest, ASaveThatCannotReplaceDriverIniLeavesItAsItWas)
{
    game.buildInstallation(QStringLiteral("C:\\sierra\\gpl"));
    game.useInstallation(QStringLiteral("C:\\sierra\\gpl"));
    const QByteArray original = game.readFile(strDriverIni);
    EXPECT_EQ(RosterSaveRefusal(), QString());

    QFile::setPermissions(game.host(strDriverIni), QFileDevice::ReadOwner);
    EXPECT_EQ(RosterSaveRefusal(), QStringLiteral("the file is read-only"));
    try {
        SaveRosterChanges({{"driver_1", "car_number", "99"}});
        ADD_FAILURE() << "a read-only driver.ini was replaced";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), VbErr::PermissionDenied);
    }
    EXPECT_EQ(game.readFile(strDriverIni), original);
    QFile::setPermissions(game.host(strDriverIni), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Gone between the check and the save: nothing is made up in its place.
    QFile::remove(game.host(strDriverIni));
    EXPECT_EQ(RosterSaveRefusal(), QStringLiteral("the file is not there"));
    EXPECT_THROW(SaveRosterChanges({{"driver_1", "car_number", "99"}}), VbError);
    EXPECT_FALSE(game.exists(strDriverIni));
}

TEST_F(IniTest, RefusalsNameTheFileAndTheReason)
{
    game.buildInstallation(QStringLiteral("C:\\sierra\\gpl"));
    game.useInstallation(QStringLiteral("C:\\sierra\\gpl"));
    const QString folder = game.host(QStringLiteral("C:\\sierra\\gpl"));
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool closedToUs = !QFileInfo(folder).isWritable(); // root may write anywhere
    const QString closed = RosterSaveRefusal();
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (closedToUs) {
        EXPECT_EQ(closed, QStringLiteral("its folder cannot be written to"));
    }

    SetInstallationMissing(true);
    const QString missing = RosterSaveRefusal();
    SetInstallationMissing(false);
    EXPECT_TRUE(missing.contains(QStringLiteral("\"GPL Directory\""))) << missing.toStdString();

    const QString message = RosterSaveRefusalMessage(QStringLiteral("the file is read-only"));
    EXPECT_TRUE(message.contains(QStringLiteral("C:\\sierra\\gpl\\driver.ini cannot be replaced, because the file is read-only")))
        << message.toStdString();
}

TEST_F(IniTest, GarbageRosterReadsAsNotFoundWithoutHarm)
{
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i)
        garbage += char((i * 7919) & 0xFF);
    game.writeFile(QStringLiteral("C:\\g\\driver.ini"), garbage);
    strDriverIni = QStringLiteral("C:\\g\\driver.ini");
    strWorkingRoster = QStringLiteral("C:\\velmora\\driver.zarv");
    MakeWorkingCopy(strDriverIni, strWorkingRoster);
    EXPECT_EQ(ReadIniValue("driver_1", "last_name", strWorkingRoster), kNotFound);
}

QByteArray utf16le(const QString& text)
{
    QByteArray out("\xFF\xFE");
    for (const QChar c : text) {
        out += char(c.unicode() & 0xff);
        out += char(c.unicode() >> 8);
    }
    return out;
}

// The working copy and the save keep driver.ini's encoding and mark: no 8-bit
// line end inside UTF-16 text, no hidden first header, every other line's
// bytes as they were.
TEST_F(IniTest, WorkingCopyAndSaveKeepTheFilesEncoding)
{
    struct Case
    {
        const char* what;
        QByteArray ini;
        QByteArray copy;  // the working copy made from it
        QByteArray saved; // driver.ini once car_number=9 is saved into driver_1
    };
    const QList<Case> cases = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF[ driver_1 ]\ncar_number = 7\nfirst_name = J\xC3\xB6rg\xFF\n",
         "\xEF\xBB\xBF[driver_1]\r\ncar_number = 7\r\nfirst_name = J\xC3\xB6rg\xFF\r\n",
         "\xEF\xBB\xBF[ driver_1 ]\r\ncar_number=9\r\nfirst_name = J\xC3\xB6rg\xFF\r\n"},
        {"UTF-16 with its mark", utf16le(QStringLiteral("[ driver_1 ]\ncar_number = 7\nfirst_name = Name\n")),
         utf16le(QStringLiteral("[driver_1]\r\ncar_number = 7\r\nfirst_name = Name\r\n")),
         utf16le(QStringLiteral("[ driver_1 ]\r\ncar_number=9\r\nfirst_name = Name\r\n"))},
    };
    strDriverIni = QStringLiteral("C:\\g\\driver.ini");
    strWorkingRoster = QStringLiteral("C:\\velmora\\driver.zarv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.writeFile(strDriverIni, c.ini);
        MakeWorkingCopy(strDriverIni, strWorkingRoster);
        EXPECT_EQ(game.readFile(strWorkingRoster).toHex(' '), c.copy.toHex(' '));
        EXPECT_EQ(ReadIniValue("driver_1", "car_number", strWorkingRoster), QStringLiteral("7"));
        WriteRosterValue("driver_1", "car_number", "9", strWorkingRoster);
        ModalRecorder none;
        SaveRosterChanges({{"driver_1", "car_number", "9"}});
        EXPECT_TRUE(none.shown.isEmpty());
        EXPECT_EQ(game.readFile(strDriverIni).toHex(' '), c.saved.toHex(' '));
        EXPECT_EQ(ReadIniValue("driver_1", "car_number", strWorkingRoster), QStringLiteral("9"));
    }
}

} // namespace
