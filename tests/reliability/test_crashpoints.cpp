// SPDX-License-Identifier: GPL-3.0-or-later
// Each operation killed just before each of its file-changing calls, one
// process per call. After every kill the files are in a state the program
// can live with, and doing the same operation again finishes the job.
#include "GameFixture.h"
#include "Harness.h"
#include "PackageFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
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
    RecordProperty("crash_points", int(calls.size()));
}

// ---- the same for the operations on team and car folders ---------------------

const QString kGpl = QStringLiteral("c/sierra/gpl/");
const QString kLotus = QStringLiteral("c/sierra/gpl/cars/cars67/lotus");

// Runs op on a copy of the template root once per file-changing call it
// makes, killed just before that call; then checks what the kill left and
// runs `again` (the same operation, or the next step) on it. Returns the
// number of crash points tried.
// With a stride above 1 only every stride-th point is tried (the first and the
// last always), unless VLM_EVERY_CRASH_POINT is set.
int everyCrashPoint(const QString& templateRoot, const std::function<OpRun(const QString& root)>& makeOp,
                    const std::function<void(const QString& root, const Tree& afterKill)>& checkKill,
                    const std::function<void(const QString& root, const OpResult& again)>& checkAgain,
                    int stride = 1)
{
    if (qEnvironmentVariableIsSet("VLM_EVERY_CRASH_POINT"))
        stride = 1;
    QTemporaryDir scratch;
    QStringList calls;
    {
        const QString root = scratch.filePath(QStringLiteral("count"));
        copyTree(templateRoot, root);
        calls = callsOf(makeOp(root), scratch.path());
    }
    EXPECT_FALSE(calls.isEmpty());
    int tried = 0;
    for (int n = 1; n <= calls.size(); ++n) {
        if (stride > 1 && n % stride != 1 && n != calls.size())
            continue;
        ++tried;
        SCOPED_TRACE(calls[n - 1].toStdString());
        const QString root = scratch.filePath(QStringLiteral("point%1").arg(n));
        copyTree(templateRoot, root);
        OpRun crash = makeOp(root);
        crash.crashAt = n;
        const OpResult killed = run(crash);
        EXPECT_TRUE(killed.killed) << killed.outcome.toStdString();
        checkKill(root, snapshot(root));
        OpRun again = makeOp(root);
        again.crashDir.clear();
        checkAgain(root, run(again));
        QDir(root).removeRecursively();
    }
    return tried;
}

OpRun velmoraRun(const QString& root, const QStringList& args)
{
    OpRun run;
    run.program = velmoraOp();
    run.args = QStringList{root} + args;
    run.crashDir = root;
    run.env.insert(QStringLiteral("VLM_TEAM"), QStringLiteral("Lotus"));
    return run;
}

// A game with the Lotus package on D:, and, when asked, items of it installed.
struct AddOnGame
{
    explicit AddOnGame(const QStringList& installed = {})
    {
        WritePackage(game.fixture, QStringLiteral("D:\\packages\\lotus"), LotusPackage());
        for (const QString& item : installed)
            install(item);
    }
    void install(const QString& item)
    {
        OpRun op = velmoraRun(game.root(), {QStringLiteral("install"), QStringLiteral("D:\\packages\\lotus"), item});
        op.crashDir.clear();
        const OpResult r = run(op);
        EXPECT_EQ(r.outcome, QStringLiteral("installed")) << join(r.said).toStdString();
    }
    Game game;
};

const QStringList kBackups{kGpl + QStringLiteral("cars/replacedcars"), kGpl + QStringLiteral("cars/replacedaccessories")};

// removable: the name the remove list shows for the item (empty: no removal tried).
void installEveryPoint(const QStringList& installedBefore, const QString& item, const QString& removable,
                       const QStringList& alsoKeptIn = {})
{
    AddOnGame base(installedBefore);
    const QString templateRoot = base.game.root();
    const Tree original = under(snapshot(templateRoot), kLotus);
    const QStringList args{QStringLiteral("install"), QStringLiteral("D:\\packages\\lotus"), item};
    Tree installed;
    {
        QTemporaryDir clean;
        copyTree(templateRoot, clean.path());
        OpRun op = velmoraRun(clean.path(), args);
        op.crashDir.clear();
        ASSERT_EQ(run(op).outcome, QStringLiteral("installed"));
        installed = under(snapshot(clean.path()), kLotus);
    }
    const int points = everyCrashPoint(
        templateRoot, [&](const QString& root) { return velmoraRun(root, args); },
        [&](const QString&, const Tree& tree) {
            const QStringList lost = lostFiles(original, tree, kLotus, kBackups + alsoKeptIn);
            EXPECT_TRUE(lost.isEmpty()) << "original files lost: " << join(lost).toStdString();
        },
        [&](const QString& root, const OpResult& again) {
            const Tree tree = snapshot(root);
            EXPECT_EQ(again.outcome, QStringLiteral("installed")) << join(again.said).toStdString();
            // The install's own files are in place; its record may say more
            // (what the repeat found there), so a removal tells whether it is sound.
            // The note of where the car before it went names a dated folder.
            const auto filesOnly = [](Tree t) {
                t.removeIf([](const auto& e) {
                    return e.key().startsWith(QLatin1String("zarvacc_")) || e.key() == QLatin1String("zarvcarorig.zarv");
                });
                return t;
            };
            EXPECT_TRUE(filesOnly(under(tree, kLotus)) == filesOnly(installed))
                << difference(filesOnly(installed), filesOnly(under(tree, kLotus))).toStdString();
            if (!removable.isEmpty()) {
                OpRun remove = velmoraRun(root, {QStringLiteral("remove"), QStringLiteral("lotus"), removable});
                remove.crashDir.clear();
                const OpResult removed = run(remove);
                EXPECT_EQ(removed.outcome, QStringLiteral("removed")) << join(removed.said).toStdString();
                EXPECT_TRUE(under(snapshot(root), kLotus) == original)
                    << "a removal after the repeat:\n" << difference(original, under(snapshot(root), kLotus)).toStdString();
            }
            EXPECT_TRUE(leftoverTemporaries(tree).isEmpty()) << join(leftoverTemporaries(tree)).toStdString();
        });
    ::testing::Test::RecordProperty("crash_points", points);
}

TEST(CrashPoints, CompleteCarInstallKeepsEveryOriginalAndFinishesWhenRepeated)
{
    installEveryPoint({}, QStringLiteral("Complete Lotus"), QString());
}

TEST(CrashPoints, AccessoryInstallKeepsEveryOriginalAndFinishesWhenRepeated)
{
    // The wheels replace files of the installed car, so this install backs them up first.
    installEveryPoint({QStringLiteral("Complete Lotus")}, QStringLiteral("Wheel Pack"), QStringLiteral("Wheel Pack"),
                      {QStringLiteral("d/packages/lotus/Complete Lotus")});
}

TEST(CrashPoints, RemovalRepeatedAfterAKillLeavesTheTeamFolderAsBeforeTheInstall)
{
    // One game throughout: the car's install notes a dated folder, which a
    // second game made a second later would name differently.
    AddOnGame base({QStringLiteral("Complete Lotus")});
    const Tree beforeInstall = under(snapshot(base.game.root()), kLotus);
    base.install(QStringLiteral("Wheel Pack"));
    const QStringList args{QStringLiteral("remove"), QStringLiteral("lotus"), QStringLiteral("Wheel Pack")};
    const int points = everyCrashPoint(
        base.game.root(), [&](const QString& root) { return velmoraRun(root, args); },
        [&](const QString&, const Tree& tree) {
            const QStringList lost = lostFiles(beforeInstall, tree, kLotus,
                                               kBackups + QStringList{QStringLiteral("d/packages/lotus/Complete Lotus")});
            EXPECT_TRUE(lost.isEmpty()) << "original files lost: " << join(lost).toStdString();
        },
        [&](const QString& root, const OpResult& again) {
            const Tree tree = snapshot(root);
            EXPECT_EQ(again.outcome, QStringLiteral("removed")) << join(again.said).toStdString();
            EXPECT_EQ(under(tree, kLotus), beforeInstall) << difference(beforeInstall, under(tree, kLotus)).toStdString();
            EXPECT_TRUE(leftoverTemporaries(tree).isEmpty()) << join(leftoverTemporaries(tree)).toStdString();
        });
    ::testing::Test::RecordProperty("crash_points", points);
}

// Each copy makes a few calls per file: a set of one file per team keeps the
// number of crash points (each a run of its own) small; the points a file of
// its own adds are those of the file before it over again.
void oneFilePerTeam(const QString& hostSet)
{
    for (const QString& team : QDir(hostSet).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& file : QDir(hostSet + QLatin1Char('/') + team).entryList(QDir::Files).mid(1))
            QFile::remove(hostSet + QLatin1Char('/') + team + QLatin1Char('/') + file);
}

bool everyCrashPointAsked()
{
    return qEnvironmentVariableIsSet("VLM_EVERY_CRASH_POINT");
}

// The ordinary run takes sets of one file per team and every second point;
// with VLM_EVERY_CRASH_POINT (label long) the whole set and every point.
TEST(CrashPoints, CarFolderSwitchKeepsTheOldCarFolderWholeAtOneOfItsPlaces)
{
    Game game;
    const QString templateRoot = game.root();
    if (!everyCrashPointAsked())
        oneFilePerTeam(templateRoot + QStringLiteral("/") + kGpl + QStringLiteral("cars/cars67"));
    // Another car set on D:, to become the car folder; the old one goes to D:\old\cars67old.
    copyTree(templateRoot + QStringLiteral("/") + kGpl + QStringLiteral("cars/cars67"),
             templateRoot + QStringLiteral("/d/cars2"));
    game.fixture.writeFile(QStringLiteral("D:\\cars2\\lotus\\lot10.3do"), "another set");
    game.fixture.makeFolder(QStringLiteral("D:\\old"));
    const Tree oldSet = under(snapshot(templateRoot), kGpl + QStringLiteral("cars/cars67"));
    const QStringList args{QStringLiteral("carfolder"), QStringLiteral("D:\\cars2"), QStringLiteral("D:\\old"),
                           QStringLiteral("cars67old"), QStringLiteral("copy"), QStringLiteral("keep")};
    const auto oldSetWhole = [&](const Tree& tree) {
        return under(tree, kGpl + QStringLiteral("cars/cars67")) == oldSet
            || under(tree, QStringLiteral("d/old/cars67old")) == oldSet;
    };
    // A repeat after a switch that had finished (killed as its record went)
    // is a new switch, which asks to overwrite the old set: the player says No.
    const auto carFolderRun = [&](const QString& root) {
        OpRun op = velmoraRun(root, args);
        op.env.insert(QStringLiteral("VLM_OVERWRITE"), QStringLiteral("no"));
        return op;
    };
    const int points = everyCrashPoint(
        templateRoot, carFolderRun,
        [&](const QString&, const Tree& tree) { EXPECT_TRUE(oldSetWhole(tree)) << "the old car set is whole nowhere"; },
        [&](const QString& root, const OpResult& again) {
            const Tree tree = snapshot(root);
            EXPECT_TRUE(oldSetWhole(tree)) << "after the repeat: " << join(again.said).toStdString();
            // A repeat either finishes, or (the car folder missing) is refused before any
            // write; then a half copy of ours waits, hidden, for the next write to its folder.
            if (again.outcome == QLatin1String("declined")) {
                EXPECT_EQ(under(tree, kGpl + QStringLiteral("cars/cars67")), under(tree, QStringLiteral("d/cars2")));
                EXPECT_EQ(under(tree, QStringLiteral("d/old/cars67old")), oldSet);
            } else if (again.outcome == QLatin1String("done")) {
                EXPECT_EQ(under(tree, kGpl + QStringLiteral("cars/cars67")), under(tree, QStringLiteral("d/cars2")));
                EXPECT_TRUE(leftoverTemporaries(tree).isEmpty()) << join(leftoverTemporaries(tree)).toStdString();
            } else {
                EXPECT_EQ(again.outcome, QStringLiteral("refused")) << join(again.said).toStdString();
            }
        },
        2);
    ::testing::Test::RecordProperty("crash_points", points);
}


// Whether a run may give a drive a file system of its own here.
bool ownFileSystemsPermitted()
{
    QTemporaryDir scratch;
    OpRun probe;
    probe.program = QStringLiteral("true");
    probe.ownFileSystem = scratch.filePath(QStringLiteral("d"));
    QDir().mkpath(probe.ownFileSystem);
    return !run(probe).notPermitted;
}

// The Windows form of a place in the tree ("d/old/x" -> "D:\old\x").
QString windowsForm(const QString& place)
{
    QString path = place;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return path.left(1).toUpper() + QLatin1Char(':') + path.mid(1);
}

// The switch with D: on a file system of its own: the old set is moved to D:
// and the new one moved from D:, both by copying. After every kill each set is
// whole at one of its places and cars67 is one set or the other; the repeat
// finishes, or refuses and names the place where each set is whole.
TEST(CrashPoints, CarFolderSwitchAcrossFileSystemsKeepsEachSetWholeWhereTheNoticeSays)
{
    if (!ownFileSystemsPermitted())
        GTEST_SKIP() << "no private mount namespace with a tmpfs here (unshare -m needs root or a user namespace)";
    Game game;
    const QString templateRoot = game.root();
    const QString cars = kGpl + QStringLiteral("cars/cars67");
    // Sets of one file per team: each point is a run in a namespace of its own.
    oneFilePerTeam(templateRoot + QStringLiteral("/") + cars);
    copyTree(templateRoot + QStringLiteral("/") + cars, templateRoot + QStringLiteral("/d/cars2"));
    game.fixture.writeFile(QStringLiteral("D:\\cars2\\lotus\\lot10.3do"), "another set");
    game.fixture.makeFolder(QStringLiteral("D:\\old"));
    const Tree all = snapshot(templateRoot);
    const Tree oldSet = under(all, cars);
    const Tree newSet = under(all, QStringLiteral("d/cars2"));
    const QStringList oldPlaces{cars, cars + QStringLiteral(".velmora-moving"), QStringLiteral("d/old/cars67old"),
                                QStringLiteral("d/old/cars67old.velmora-moving")};
    const QStringList newPlaces{QStringLiteral("d/cars2"), QStringLiteral("d/cars2.velmora-moving"), cars};
    const auto wholeAt = [](const Tree& tree, const Tree& set, const QStringList& places) {
        for (const QString& place : places)
            if (tree.contains(place) && under(tree, place) == set)
                return place;
        return QString();
    };
    const QStringList args{QStringLiteral("carfolder"), QStringLiteral("D:\\cars2"), QStringLiteral("D:\\old"),
                           QStringLiteral("cars67old"), QStringLiteral("move"), QStringLiteral("keep")};
    const auto makeOp = [&](const QString& root) {
        OpRun op = velmoraRun(root, args);
        op.ownFileSystem = root + QStringLiteral("/d");
        op.env.insert(QStringLiteral("VLM_OVERWRITE"), QStringLiteral("no")); // as above
        return op;
    };
    {
        // Without a kill the switch copies both ways and finishes.
        QTemporaryDir clean;
        copyTree(templateRoot, clean.path());
        OpRun op = makeOp(clean.path());
        op.crashDir.clear();
        const OpResult r = run(op);
        ASSERT_EQ(r.outcome, QStringLiteral("done")) << join(r.said).toStdString();
        const Tree tree = snapshot(clean.path());
        ASSERT_EQ(under(tree, cars), newSet);
        ASSERT_EQ(under(tree, QStringLiteral("d/old/cars67old")), oldSet);
    }
    const int points = everyCrashPoint(
        templateRoot, makeOp,
        [&](const QString&, const Tree& tree) {
            EXPECT_FALSE(wholeAt(tree, oldSet, oldPlaces).isEmpty()) << "the old car set is whole nowhere";
            EXPECT_FALSE(wholeAt(tree, newSet, newPlaces).isEmpty()) << "the new car set is whole nowhere";
            if (tree.contains(cars)) {
                EXPECT_TRUE(under(tree, cars) == oldSet || under(tree, cars) == newSet) << "cars67 is neither set";
            }
        },
        [&](const QString& root, const OpResult& again) {
            const Tree tree = snapshot(root);
            const QString said = join(again.said);
            const QString oldAt = wholeAt(tree, oldSet, oldPlaces);
            const QString newAt = wholeAt(tree, newSet, newPlaces);
            ASSERT_FALSE(oldAt.isEmpty()) << "after the repeat: " << said.toStdString();
            ASSERT_FALSE(newAt.isEmpty()) << "after the repeat: " << said.toStdString();
            if (again.outcome == QLatin1String("declined") || again.outcome == QLatin1String("failed")) {
                // The switch had finished: the repeat is a new switch, whose source has
                // moved into the game (76 before any change) or whose target the player keeps.
                EXPECT_EQ(newAt, cars) << said.toStdString();
                EXPECT_EQ(oldAt, QStringLiteral("d/old/cars67old")) << said.toStdString();
                for (const QString& place : oldPlaces + newPlaces) {
                    if (place.endsWith(QLatin1String(".velmora-moving"))) {
                        EXPECT_FALSE(tree.contains(place)) << place.toStdString() << " left behind";
                    }
                }
            } else if (again.outcome == QLatin1String("done")) {
                EXPECT_EQ(newAt, cars);
                EXPECT_EQ(oldAt, QStringLiteral("d/old/cars67old"));
                for (const QString& place : oldPlaces + newPlaces) {
                    if (place.endsWith(QLatin1String(".velmora-moving"))) {
                        EXPECT_FALSE(tree.contains(place)) << place.toStdString() << " left behind";
                    }
                }
                EXPECT_FALSE(tree.contains(kGpl + QStringLiteral("cars/carfolderswitch.zarv")));
                EXPECT_TRUE(leftoverTemporaries(tree).isEmpty()) << join(leftoverTemporaries(tree)).toStdString();
            } else {
                EXPECT_EQ(again.outcome, QStringLiteral("refused")) << said.toStdString();
                // Only a game without its car folder is refused; the message names where each set is.
                EXPECT_FALSE(tree.contains(cars));
                EXPECT_TRUE(said.contains(windowsForm(oldAt))) << oldAt.toStdString() << "\n" << said.toStdString();
                EXPECT_TRUE(said.contains(windowsForm(newAt))) << newAt.toStdString() << "\n" << said.toStdString();
                EXPECT_FALSE(oldAt.endsWith(QLatin1String(".velmora-moving")) || newAt.endsWith(QLatin1String(".velmora-moving")))
                    << "the repeat gives whole sets back their names";
            }
        },
        3);
    ::testing::Test::RecordProperty("crash_points", points);
}

TEST(CrashPoints, FontPatchLeavesTheOldOrTheNewGplExe)
{
    Game game;
    QByteArray exe(1364149 + 7, '\x11');
    for (qint64 pos : {1364149, 1364029, 1363885, 1363957, 1363921, 1363993, 1363813, 1363849})
        exe.replace(pos - 1, 7, QByteArray("optx10b"));
    game.fixture.writeFile(QStringLiteral("C:\\sierra\\gpl\\gpl.exe"), exe);
    const QString templateRoot = game.root();
    const auto typhra = [](const QString& root) {
        OpRun op;
        op.program = typhraOp();
        op.args = QStringList{root + QStringLiteral("/c/sierra/gpl")} + QStringList(8, QStringLiteral("8"));
        op.crashDir = root;
        return op;
    };
    QByteArray patched;
    {
        QTemporaryDir clean;
        copyTree(templateRoot, clean.path());
        OpRun op = typhra(clean.path());
        op.crashDir.clear();
        ASSERT_EQ(run(op).outcome, QStringLiteral("applied"));
        patched = snapshot(clean.path()).value(kGpl + QStringLiteral("gpl.exe"));
    }
    ASSERT_NE(patched, exe);
    const int points = everyCrashPoint(
        templateRoot, typhra,
        [&](const QString&, const Tree& tree) {
            const QByteArray now = tree.value(kGpl + QStringLiteral("gpl.exe"));
            EXPECT_TRUE(now == exe || now == patched) << "gpl.exe is neither the old nor the new file";
        },
        [&](const QString& root, const OpResult& again) {
            EXPECT_EQ(again.outcome, QStringLiteral("applied")) << join(again.said).toStdString();
            EXPECT_EQ(snapshot(root).value(kGpl + QStringLiteral("gpl.exe")), patched);
        });
    ::testing::Test::RecordProperty("crash_points", points);
}

} // namespace
