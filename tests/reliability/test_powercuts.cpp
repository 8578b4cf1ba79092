// SPDX-License-Identifier: GPL-3.0-or-later
// Each write path run on drives that lose, at a power cut, what was not
// synced: cut before each of its file-changing calls and once after it ended
// (strict: everything unsynced lost), or at random points with a disk that
// keeps a random part of it (reordered, label long). After each cut the
// player's files are whole where they belong, every file written is whole or
// absent, and running the operation again finishes it.
#include "GameFixture.h"
#include "Harness.h"
#include "PackageFixture.h"
#include "PowerCut.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

QString join(const QStringList& list)
{
    return list.join(QLatin1Char('\n'));
}

// Skips (or, where power cuts must run, fails) when no FUSE mount can be made.
#define REQUIRE_POWER_CUTS()                                                                                   \
    do {                                                                                                       \
        if (const QString why = powerCutUnavailable(); !why.isEmpty()) {                                      \
            if (qEnvironmentVariableIsSet("VLM_POWERCUT_REQUIRED"))                                           \
                FAIL() << "power cuts cannot be simulated: " << why.toStdString();                           \
            GTEST_SKIP() << "power cuts cannot be simulated here: " << why.toStdString();                    \
        }                                                                                                      \
    } while (false)

// The plan of the run: strict at every point, or (label long) 1,000 random
// reordered cuts.
PowerCutPlan planFor(CutMode mode, quint64 seed)
{
    PowerCutPlan plan;
    plan.mode = mode;
    plan.randomCuts = mode == CutMode::Reorder ? qEnvironmentVariableIntValue("VLM_POWERCUT_CUTS") : 0;
    if (mode == CutMode::Reorder && plan.randomCuts <= 0)
        plan.randomCuts = 1000;
    plan.seed = seed;
    return plan;
}

// A fresh game with its working copy, as the program keeps it.
struct Game
{
    Game()
    {
        fixture.buildInstallation(QStringLiteral("C:\\sierra\\gpl"));
        fixture.useInstallation(QStringLiteral("C:\\sierra\\gpl"));
    }
    QString root() const { return QFileInfo(fixture.driveHost(QLatin1Char('C'))).absolutePath(); }
    GameFixture fixture;
};

OpRun velmoraRun(const QString& root, const QStringList& args)
{
    OpRun run;
    run.program = velmoraOp();
    run.args = QStringList{root} + args;
    run.crashDir = root;
    return run;
}

// The tree after a clean run of the operation on a copy of templateRoot.
Tree cleanRun(const QString& templateRoot, const std::function<OpRun(const QString&)>& makeOp, QString* outcome)
{
    QTemporaryDir clean;
    copyTree(templateRoot, clean.path());
    OpRun op = makeOp(clean.path());
    op.crashDir.clear();
    *outcome = run(op).outcome;
    return snapshot(clean.path());
}

// ---- one file replaced: the roster and a private-profile write ----------------

struct OneFileCase
{
    const char* what;
    QStringList args;
    QString file;            // the file replaced, relative to the root
    QString outcome;         // of a finished run
};

QList<OneFileCase> oneFileCases()
{
    return {
        {"roster save", {QStringLiteral("roster-save")}, QStringLiteral("c/sierra/gpl/driver.ini"), QStringLiteral("done")},
        {"private-profile write",
         {QStringLiteral("profile-write"), QStringLiteral("C:\\sierra\\gpl\\gpl_ai.ini"), QStringLiteral("ai"),
          QStringLiteral("skill"), QStringLiteral("95")},
         QStringLiteral("c/sierra/gpl/gpl_ai.ini"), QStringLiteral("done")},
    };
}

void oneFileReplaced(CutMode mode)
{
    for (const OneFileCase& c : oneFileCases()) {
        SCOPED_TRACE(c.what);
        Game game;
        const QString templateRoot = game.root();
        const auto makeOp = [&](const QString& root) { return velmoraRun(root, c.args); };
        const Tree before = snapshot(templateRoot);
        QString outcome;
        const Tree after = cleanRun(templateRoot, makeOp, &outcome);
        ASSERT_EQ(outcome, c.outcome);
        ASSERT_NE(before.value(c.file), after.value(c.file));
        const int cuts = everyPowerCut(
            templateRoot, planFor(mode, 33), makeOp,
            [&](const QString&, const Tree& tree, const Cut& cut) {
                const QByteArray now = tree.value(c.file);
                EXPECT_TRUE(now == before.value(c.file) || now == after.value(c.file))
                    << c.file.toStdString() << " is neither the old nor the new file (" << now.size() << " bytes)";
                const QStringList broken = notWhole(tree, before, cut);
                EXPECT_TRUE(broken.isEmpty()) << "not whole: " << join(broken).toStdString();
                if (cut.point == 0) {
                    // A write the program finished and reported lasts.
                    EXPECT_EQ(cut.killed.outcome, c.outcome);
                    EXPECT_EQ(now, after.value(c.file)) << "a finished write was lost at the cut";
                }
            },
            [&](const QString& root, const OpResult& again, const Cut&) {
                EXPECT_EQ(again.outcome, c.outcome) << join(again.said).toStdString();
                EXPECT_TRUE(again.said.isEmpty()) << join(again.said).toStdString();
                const Tree tree = snapshot(root);
                EXPECT_EQ(tree.value(c.file), after.value(c.file));
                EXPECT_TRUE(leftoverTemporaries(tree).isEmpty()) << join(leftoverTemporaries(tree)).toStdString();
                EXPECT_FALSE(tree.contains(QStringLiteral("c/velmora/tempdriver.zarv")));
            });
        ::testing::Test::RecordProperty(std::string("cuts ") + c.what, cuts);
        std::printf("[ cuts     ] %s: %d\n", c.what, cuts);
    }
}

TEST(PowerCuts, RosterSaveAndProfileWriteLeaveTheOldOrTheNewFile)
{
    REQUIRE_POWER_CUTS();
    oneFileReplaced(CutMode::Strict);
}

TEST(PowerCutsReordered, RosterSaveAndProfileWriteLeaveTheOldOrTheNewFile)
{
    REQUIRE_POWER_CUTS();
    oneFileReplaced(CutMode::Reorder);
}

// ---- add-ons: complete car, accessory, removal -------------------------------

const QString kGpl = QStringLiteral("c/sierra/gpl/");
const QString kLotus = QStringLiteral("c/sierra/gpl/cars/cars67/lotus");
const QStringList kBackups{kGpl + QStringLiteral("cars/replacedcars"), kGpl + QStringLiteral("cars/replacedaccessories")};

OpRun addOnRun(const QString& root, const QStringList& args)
{
    OpRun op = velmoraRun(root, args);
    op.env.insert(QStringLiteral("VLM_TEAM"), QStringLiteral("Lotus"));
    return op;
}

// A game with the Lotus package on D:, and items of it installed.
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
        OpRun op = addOnRun(game.root(), {QStringLiteral("install"), QStringLiteral("D:\\packages\\lotus"), item});
        op.crashDir.clear();
        const OpResult r = run(op);
        EXPECT_EQ(r.outcome, QStringLiteral("installed")) << join(r.said).toStdString();
    }
    Game game;
};

// The team folder without the install's bookkeeping: its record and the note of
// where the car before it went (a repeat may note what it found there).
Tree teamFiles(Tree t)
{
    t.removeIf([](const auto& e) {
        return e.key().startsWith(QLatin1String("zarvacc_")) || e.key() == QLatin1String("zarvcarorig.zarv");
    });
    return t;
}

// Every file of the team folder after the cut is whole; every original is in
// place or in a backup; and a removal after the repeat gives the team folder
// back as it was before the install.
void installCut(CutMode mode, const QStringList& installedBefore, const QString& item, const QString& removable,
                const QStringList& alsoKeptIn = {})
{
    AddOnGame base(installedBefore);
    const QString templateRoot = base.game.root();
    const Tree before = snapshot(templateRoot);
    const Tree original = under(before, kLotus);
    const QStringList args{QStringLiteral("install"), QStringLiteral("D:\\packages\\lotus"), item};
    const auto makeOp = [&](const QString& root) { return addOnRun(root, args); };
    QString outcome;
    const Tree installed = under(cleanRun(templateRoot, makeOp, &outcome), kLotus);
    ASSERT_EQ(outcome, QStringLiteral("installed"));
    const int cuts = everyPowerCut(
        templateRoot, planFor(mode, 33), makeOp,
        [&](const QString&, const Tree& tree, const Cut& cut) {
            const QStringList lost = lostFiles(original, tree, kLotus, kBackups + alsoKeptIn);
            EXPECT_TRUE(lost.isEmpty()) << "original files lost: " << join(lost).toStdString();
            const QStringList broken = notWhole(tree, before, cut);
            EXPECT_TRUE(broken.isEmpty()) << "not whole: " << join(broken).toStdString();
            if (cut.point == 0) {
                EXPECT_EQ(cut.killed.outcome, QStringLiteral("installed"));
                EXPECT_TRUE(teamFiles(under(tree, kLotus)) == teamFiles(installed))
                    << "a finished install was lost at the cut:\n"
                    << difference(teamFiles(installed), teamFiles(under(tree, kLotus))).toStdString();
            }
        },
        [&](const QString& root, const OpResult& again, const Cut&) {
            const Tree tree = snapshot(root);
            EXPECT_EQ(again.outcome, QStringLiteral("installed")) << join(again.said).toStdString();
            EXPECT_TRUE(teamFiles(under(tree, kLotus)) == teamFiles(installed))
                << difference(teamFiles(installed), teamFiles(under(tree, kLotus))).toStdString();
            EXPECT_TRUE(leftoverTemporaries(tree).isEmpty()) << join(leftoverTemporaries(tree)).toStdString();
            if (!removable.isEmpty()) {
                OpRun remove = addOnRun(root, {QStringLiteral("remove"), QStringLiteral("lotus"), removable});
                remove.crashDir.clear();
                const OpResult removed = run(remove);
                EXPECT_EQ(removed.outcome, QStringLiteral("removed")) << join(removed.said).toStdString();
                EXPECT_TRUE(under(snapshot(root), kLotus) == original)
                    << "a removal after the repeat:\n" << difference(original, under(snapshot(root), kLotus)).toStdString();
            }
        });
    ::testing::Test::RecordProperty("cuts", cuts);
    std::printf("[ cuts     ] %s: %d\n", qPrintable(item), cuts);
}

TEST(PowerCuts, CompleteCarInstallKeepsEveryOriginalAndFinishesWhenRepeated)
{
    REQUIRE_POWER_CUTS();
    installCut(CutMode::Strict, {}, QStringLiteral("Complete Lotus"), QString());
}

TEST(PowerCutsReordered, CompleteCarInstallKeepsEveryOriginalAndFinishesWhenRepeated)
{
    REQUIRE_POWER_CUTS();
    installCut(CutMode::Reorder, {}, QStringLiteral("Complete Lotus"), QString());
}

// The wheels replace files of the installed car, so this install backs them up first.
TEST(PowerCuts, AccessoryInstallKeepsEveryOriginalAndARemovalGivesTheFolderBack)
{
    REQUIRE_POWER_CUTS();
    installCut(CutMode::Strict, {QStringLiteral("Complete Lotus")}, QStringLiteral("Wheel Pack"),
               QStringLiteral("Wheel Pack"), {QStringLiteral("d/packages/lotus/Complete Lotus")});
}

TEST(PowerCutsReordered, AccessoryInstallKeepsEveryOriginalAndARemovalGivesTheFolderBack)
{
    REQUIRE_POWER_CUTS();
    installCut(CutMode::Reorder, {QStringLiteral("Complete Lotus")}, QStringLiteral("Wheel Pack"),
               QStringLiteral("Wheel Pack"), {QStringLiteral("d/packages/lotus/Complete Lotus")});
}

void removalCut(CutMode mode)
{
    // One game throughout: the car's install notes a dated folder.
    AddOnGame base({QStringLiteral("Complete Lotus")});
    const Tree beforeInstall = under(snapshot(base.game.root()), kLotus);
    base.install(QStringLiteral("Wheel Pack"));
    const Tree before = snapshot(base.game.root());
    const QStringList args{QStringLiteral("remove"), QStringLiteral("lotus"), QStringLiteral("Wheel Pack")};
    const int cuts = everyPowerCut(
        base.game.root(), planFor(mode, 33), [&](const QString& root) { return addOnRun(root, args); },
        [&](const QString&, const Tree& tree, const Cut& cut) {
            const QStringList lost = lostFiles(beforeInstall, tree, kLotus,
                                               kBackups + QStringList{QStringLiteral("d/packages/lotus/Complete Lotus")});
            EXPECT_TRUE(lost.isEmpty()) << "original files lost: " << join(lost).toStdString();
            const QStringList broken = notWhole(tree, before, cut);
            EXPECT_TRUE(broken.isEmpty()) << "not whole: " << join(broken).toStdString();
            if (cut.point == 0) {
                EXPECT_EQ(cut.killed.outcome, QStringLiteral("removed"));
                EXPECT_EQ(under(tree, kLotus), beforeInstall) << "a finished removal was lost at the cut:\n"
                                                              << difference(beforeInstall, under(tree, kLotus)).toStdString();
            }
        },
        [&](const QString& root, const OpResult& again, const Cut&) {
            const Tree tree = snapshot(root);
            EXPECT_EQ(again.outcome, QStringLiteral("removed")) << join(again.said).toStdString();
            EXPECT_EQ(under(tree, kLotus), beforeInstall) << difference(beforeInstall, under(tree, kLotus)).toStdString();
            EXPECT_TRUE(leftoverTemporaries(tree).isEmpty()) << join(leftoverTemporaries(tree)).toStdString();
        });
    ::testing::Test::RecordProperty("cuts", cuts);
    std::printf("[ cuts     ] removal: %d\n", cuts);
}

TEST(PowerCuts, RemovalRepeatedAfterACutLeavesTheTeamFolderAsBeforeTheInstall)
{
    REQUIRE_POWER_CUTS();
    removalCut(CutMode::Strict);
}

TEST(PowerCutsReordered, RemovalRepeatedAfterACutLeavesTheTeamFolderAsBeforeTheInstall)
{
    REQUIRE_POWER_CUTS();
    removalCut(CutMode::Reorder);
}

} // namespace
