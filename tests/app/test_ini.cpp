// INI reading clean-up and the roster's working-copy cycle.
#include "GameFixture.h"
#include "ModalRecorder.h"
#include "app/AppPaths.h"
#include "app/Globals.h"
#include "app/IniRoutines.h"
#include "app/clsIniFile.h"

#include <QFile>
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
    game.writeFile(file, "[ driver 12 ]\r\nfirst_name = Jim \r\n [ not a header ]\r\n[Lotus]\r\n");
    MakeWorkingCopy(file, QStringLiteral("C:\\copy.zarv"));
    EXPECT_EQ(game.readFile(QStringLiteral("C:\\copy.zarv")),
              QByteArray("[driver12]\r\nfirst_name = Jim \r\n [ not a header ]\r\n[Lotus]\r\n"));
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
    SaveRosterFile();

    QByteArray expected = original;
    expected.replace("[ driver_7 ]\r\nfirst_name = Dan\r\nlast_name = Gurney\r\nnationality = 26\r\ncar_number = 7\r\n",
                     "[ driver_7 ]\r\nfirst_name = Dan\r\nlast_name = Gurney\r\nnationality = 26\r\ncar_number=21\r\n");
    ASSERT_NE(expected, original);
    EXPECT_EQ(game.readFile(strDriverIni), expected);
    EXPECT_FALSE(game.exists(OwnFilePath(QStringLiteral("tempdriver.zarv"))));
}

TEST_F(IniTest, SaveRosterFileAddsTheFinalLineEndAndAcceptsLfLines)
{
    game.writeFile(QStringLiteral("C:\\g\\driver.ini"), "[ driver_1 ]\ncar_number = 7");
    strDriverIni = QStringLiteral("C:\\g\\driver.ini");
    strWorkingRoster = QStringLiteral("C:\\velmora\\driver.zarv");
    MakeWorkingCopy(strDriverIni, strWorkingRoster);
    SaveRosterFile();
    EXPECT_EQ(game.readFile(strDriverIni), QByteArray("[ driver_1 ]\r\ncar_number = 7\r\n"));
}

TEST_F(IniTest, AFailedSaveLeavesDriverIniAsItWas)
{
    game.buildInstallation(QStringLiteral("C:\\sierra\\gpl"));
    game.useInstallation(QStringLiteral("C:\\sierra\\gpl"));
    const QByteArray original = game.readFile(strDriverIni);

    // A header of "[" alone halfway through stops the write-back midway.
    QByteArray broken = game.readFile(strWorkingRoster);
    broken.replace("[driver_10]", "[");
    game.writeFile(strWorkingRoster, broken);
    WriteRosterValue("driver_1", "car_number", "99", strWorkingRoster);
    {
        ModalRecorder messages;
        SaveRosterFile();
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].text, QStringLiteral("5\nInvalid procedure call or argument"));
        EXPECT_EQ(messages.shown[0].caption, QStringLiteral("Velmora"));
    }
    EXPECT_EQ(game.readFile(strDriverIni), original);

    // A read-only driver.ini is refused and kept.
    game.useInstallation(QStringLiteral("C:\\sierra\\gpl"));
    WriteRosterValue("driver_1", "car_number", "99", strWorkingRoster);
    QFile::setPermissions(game.host(strDriverIni), QFileDevice::ReadOwner);
    {
        ModalRecorder messages;
        SaveRosterFile();
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_TRUE(messages.shown[0].text.startsWith(QStringLiteral("70\n")));
    }
    EXPECT_EQ(game.readFile(strDriverIni), original);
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

} // namespace
