// Each operation killed just before each of its file-changing calls, one
// process per call. After every kill the files are in a state the program
// can live with, and doing the same operation again finishes the job.
#include "GameFixture.h"
#include "Harness.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A fresh game installation with its working copy, as the program keeps it.
struct Game
{
    Game()
    {
        fixture.buildInstallation(QStringLiteral("C:\\sierra\\gpl"));
        fixture.useInstallation(QStringLiteral("C:\\sierra\\gpl"));
    }
    QString root() const { return QFileInfo(fixture.driveHost(QLatin1Char('C'))).absolutePath(); }
    OpRun op(const QStringList& args) const
    {
        OpRun run;
        run.program = velmoraOp();
        run.args = QStringList{root()} + args;
        run.crashDir = root();
        return run;
    }
    GameFixture fixture;
};

QString join(const QStringList& list)
{
    return list.join(QLatin1Char('\n'));
}

TEST(CrashPoints, RosterSaveLeavesTheOldOrTheNewRosterAndFinishesWhenRepeated)
{
    const QStringList args{QStringLiteral("roster-save")};
    QByteArray oldRoster;
    QByteArray newRoster;
    QStringList calls;
    {
        Game clean;
        oldRoster = clean.fixture.readFile(QStringLiteral("C:\\sierra\\gpl\\driver.ini"));
        QTemporaryDir logs;
        calls = callsOf(clean.op(args), logs.path());
        newRoster = clean.fixture.readFile(QStringLiteral("C:\\sierra\\gpl\\driver.ini"));
    }
    ASSERT_NE(oldRoster, newRoster);
    ASSERT_TRUE(newRoster.contains("car_number=42\r\n"));
    ASSERT_FALSE(calls.isEmpty());

    for (long n = 1; n <= calls.size(); ++n) {
        SCOPED_TRACE(calls[n - 1].toStdString());
        Game game;
        OpRun crash = game.op(args);
        crash.crashAt = n;
        ASSERT_TRUE(run(crash).killed);
        const QByteArray afterKill = game.fixture.readFile(QStringLiteral("C:\\sierra\\gpl\\driver.ini"));
        EXPECT_TRUE(afterKill == oldRoster || afterKill == newRoster) << "driver.ini is neither roster";

        const OpResult again = run(game.op(args));
        EXPECT_EQ(again.outcome, QStringLiteral("done"));
        EXPECT_TRUE(again.said.isEmpty()) << join(again.said).toStdString();
        EXPECT_EQ(game.fixture.readFile(QStringLiteral("C:\\sierra\\gpl\\driver.ini")), newRoster);
        const Tree tree = snapshot(game.root());
        EXPECT_TRUE(leftoverTemporaries(tree).isEmpty()) << join(leftoverTemporaries(tree)).toStdString();
        EXPECT_FALSE(tree.contains(QStringLiteral("c/velmora/tempdriver.zarv")));
    }
}

} // namespace
