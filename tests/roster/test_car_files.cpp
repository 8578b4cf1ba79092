// SPDX-License-Identifier: GPL-3.0-or-later
// The per-driver car shapes made on exit.
#include "GameFixture.h"
#include "ModalRecorder.h"
#include "roster/Roster.h"

#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

namespace {

const QString kGame = QStringLiteral("C:\\sierra\\gpl");
const QString kCars = QStringLiteral("C:\\sierra\\gpl\\cars\\cars67\\");

// Every file under the game folder with its content.
QMap<QString, QByteArray> snapshot(const GameFixture& game)
{
    QMap<QString, QByteArray> files;
    const QString root = game.driveHost(QLatin1Char('C'));
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        files.insert(path.mid(root.size()), f.readAll());
    }
    return files;
}

TEST(CreateDriverCarFiles, CopiesTheStandardShapeOnceAndNeverOverwrites)
{
    GameFixture game;
    QList<RosterDriver> roster = GameFixture::defaultRoster();
    roster[1] = {"Jacky", "Ix", 3, "9", 0}; // a two-letter name
    game.buildInstallation(kGame, roster);
    game.useInstallation(kGame);
    game.writeFile(kCars + QStringLiteral("brabham\\bra9.3do"), "shape nine");
    game.writeFile(kCars + QStringLiteral("brabham\\bra9.mip"), "texture nine");
    // Hill already has his own shape but no texture: only the texture is added.
    game.writeFile(kCars + QStringLiteral("brm\\Hil3a.3do"), "own shape");

    CreateDriverCarFiles();

    EXPECT_EQ(game.readFile(kCars + QStringLiteral("brabham\\Bra1a.3do")),
              game.readFile(kCars + QStringLiteral("brabham\\bra1.3do")));
    EXPECT_EQ(game.readFile(kCars + QStringLiteral("brabham\\Bra1a.mip")),
              game.readFile(kCars + QStringLiteral("brabham\\bra1.mip")));
    EXPECT_EQ(game.readFile(kCars + QStringLiteral("brabham\\Ix9a.3do")), QByteArray("shape nine"));
    EXPECT_EQ(game.readFile(kCars + QStringLiteral("brabham\\Ix9a.mip")), QByteArray("texture nine"));
    EXPECT_EQ(game.readFile(kCars + QStringLiteral("brm\\Hil3a.3do")), QByteArray("own shape"));
    EXPECT_EQ(game.readFile(kCars + QStringLiteral("brm\\Hil3a.mip")),
              game.readFile(kCars + QStringLiteral("brm\\brm3.mip")));
    EXPECT_EQ(game.readFile(kCars + QStringLiteral("murasama\\Sur12a.3do")),
              game.readFile(kCars + QStringLiteral("murasama\\mur12.3do")));

    // A second exit changes nothing.
    const auto before = snapshot(game);
    CreateDriverCarFiles();
    EXPECT_EQ(snapshot(game), before);
}

TEST(CreateDriverCarFiles, SkipsDriversOfNoTeamOrWithoutAStandardShape)
{
    GameFixture game;
    QList<RosterDriver> roster = GameFixture::defaultRoster();
    roster[0].teamNumber = 7;
    game.buildInstallation(kGame, roster);
    game.useInstallation(kGame);
    game.writeFile(kCars + QStringLiteral("brabham\\bra1.3do"), "shape");
    // Hulme's car 2 has no standard shape at all.
    QDir(game.host(kCars + QStringLiteral("brabham"))).remove(QStringLiteral("bra2.3do"));

    CreateDriverCarFiles();
    EXPECT_FALSE(game.exists(kCars + QStringLiteral("brabham\\Bra1a.3do")));
    EXPECT_FALSE(game.exists(kCars + QStringLiteral("brabham\\Hul2a.3do")));
    EXPECT_FALSE(game.exists(kCars + QStringLiteral("brabham\\Hul2a.mip")));
    EXPECT_TRUE(game.exists(kCars + QStringLiteral("brabham\\Lig20a.3do")));
}

TEST(CreateDriverCarFiles, ANameThatWouldLeaveTheTeamFolderIsNeverUsed)
{
    GameFixture game;
    QList<RosterDriver> roster = GameFixture::defaultRoster();
    roster[0].lastName = QStringLiteral("..\\..\\evil"); // first three characters "..\"
    roster[1].carNumber = QStringLiteral("2\\..\\..\\x"); // a car number with separators
    roster[2].lastName = QStringLiteral("C:x");             // a drive colon
    game.buildInstallation(kGame, roster);
    game.useInstallation(kGame);
    // What the escaping paths would copy from, and the folders they pass through.
    game.writeFile(kCars + QStringLiteral("x.3do"), "outside");
    game.writeFile(kCars + QStringLiteral("x.mip"), "outside");
    game.makeFolder(kCars + QStringLiteral("brabham\\bra2"));
    game.makeFolder(kCars + QStringLiteral("brabham\\Hul2"));
    const auto before = snapshot(game);

    CreateDriverCarFiles(); // no report: nothing is tried for these drivers

    const auto after = snapshot(game);
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.contains(it.key()))
            continue;
        // Every new file lies directly in a team folder.
        EXPECT_TRUE(it.key().startsWith(QStringLiteral("/sierra/gpl/cars/cars67/"))) << it.key().toStdString();
        EXPECT_EQ(it.key().count(QLatin1Char('/')), 6) << it.key().toStdString();
    }
    EXPECT_FALSE(game.exists(kCars + QStringLiteral("1a.3do")));
    EXPECT_FALSE(game.exists(kCars + QStringLiteral("xa.3do")));
    EXPECT_TRUE(game.exists(kCars + QStringLiteral("brm\\Ste4a.3do"))); // the others still get theirs
}

// The value was named when the roster was loaded; the exit step passes over
// the driver without a report and goes on with the next.
TEST(CreateDriverCarFiles, ADriverWhoseTeamCannotBeReadIsPassedOver)
{
    GameFixture game;
    game.buildInstallation(kGame);
    game.useInstallation(kGame);
    QByteArray ini = game.readFile(kGame + QStringLiteral("\\driver.ini"));
    // Driver 3's team number becomes a word.
    const qsizetype at = ini.indexOf("[ driver_3 ]");
    const qsizetype team = ini.indexOf("team_number = 1", at);
    ini.replace(team, 15, "team_number = xx");
    game.writeFile(kGame + QStringLiteral("\\driver.ini"), ini);

    ModalRecorder rec;
    CreateDriverCarFiles();
    EXPECT_TRUE(rec.shown.isEmpty()) << rec.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(game.exists(kCars + QStringLiteral("brabham\\Hul2a.3do")));  // before him
    EXPECT_FALSE(game.exists(kCars + QStringLiteral("brm\\Hil3a.3do")));     // he has no team to go by
    EXPECT_TRUE(game.exists(kCars + QStringLiteral("brm\\Ste4a.3do")));      // after him
}

TEST(CreateDriverCarFiles, AMissingTextureIsReportedAndTheNextDriverFollows)
{
    GameFixture game;
    game.buildInstallation(kGame);
    game.useInstallation(kGame);
    QDir(game.host(kCars + QStringLiteral("brabham"))).remove(QStringLiteral("bra1.mip"));

    ModalRecorder rec;
    CreateDriverCarFiles();
    ASSERT_EQ(rec.shown.size(), 1);
    EXPECT_TRUE(rec.shown[0].text.startsWith(QStringLiteral("53"))) << rec.shown[0].text.toStdString();
    EXPECT_TRUE(game.exists(kCars + QStringLiteral("brabham\\Bra1a.3do")));
    EXPECT_FALSE(game.exists(kCars + QStringLiteral("brabham\\Bra1a.mip")));
    EXPECT_TRUE(game.exists(kCars + QStringLiteral("brabham\\Hul2a.mip")));
}

} // namespace
