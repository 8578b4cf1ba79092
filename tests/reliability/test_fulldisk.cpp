// SPDX-License-Identifier: GPL-3.0-or-later
// Every write path on a full disk: a small tmpfs of its own in a private mount
// namespace, or, where mounting is refused, the crash-point library failing
// writes with ENOSPC. The original files stay, "61 Disk full" is shown, and
// nothing of ours is left behind.
#include "GameFixture.h"
#include "Harness.h"
#include "PackageFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct Case
{
    const char* what;
    QStringList args;                 // after the root
    long long leaveBytes;             // room left on the disk
    QStringList unchanged;            // paths (relative to the root) that must keep their content
    bool typhra = false;
    QString refusal = {};             // a refusal before any write that may stand for "61 Disk full"
};

QString join(const QStringList& list)
{
    return list.join(QLatin1Char('\n'));
}

TEST(FullDisk, EveryWritePathKeepsTheOriginalAndSaysDiskFull)
{
    const QString gpl = QStringLiteral("c/sierra/gpl/");
    const QString lotus = gpl + QStringLiteral("cars/cars67/lotus");
    const QList<Case> cases = {
        {"roster save, no room", {QStringLiteral("roster-save")}, 0,
         {gpl + "driver.ini", QStringLiteral("c/velmora/driver.zarv")}},
        {"private-profile write", {QStringLiteral("profile-write"), QStringLiteral("C:\\sierra\\gpl\\gpl_ai.ini"),
                                   QStringLiteral("ai"), QStringLiteral("skill"), QStringLiteral("95")}, 0,
         {gpl + "gpl_ai.ini"}},
        {"accessory install", {QStringLiteral("install"), QStringLiteral("D:\\packages\\any"),
                               QStringLiteral("Racing Mirrors")}, 0, {lotus}},
        {"complete car install", {QStringLiteral("install"), QStringLiteral("D:\\packages\\lotus"),
                                  QStringLiteral("Complete Lotus")}, 0, {lotus}, false,
         QStringLiteral("there is not enough room on the drive")},
        {"car folder switch", {QStringLiteral("carfolder"), QStringLiteral("D:\\cars2"), QStringLiteral("D:\\old"),
                               QStringLiteral("cars67old"), QStringLiteral("copy"), QStringLiteral("keep")},
         0, {gpl + "cars/cars67"}, false, QStringLiteral("There is not enough room on the drive C:")},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameFixture game;
        game.buildInstallation(QStringLiteral("C:\\sierra\\gpl"));
        game.useInstallation(QStringLiteral("C:\\sierra\\gpl"));
        WritePackage(game, QStringLiteral("D:\\packages\\lotus"), LotusPackage());
        WritePackage(game, QStringLiteral("D:\\packages\\any"), AnyTeamPackage());
        // Another car set on D: for the switch, and a destination for the old one.
        copyTree(game.driveHost(QLatin1Char('C')) + QStringLiteral("/sierra/gpl/cars/cars67"),
                 game.driveHost(QLatin1Char('D')) + QStringLiteral("/cars2"));
        game.makeFolder(QStringLiteral("D:\\old"));
        if (c.typhra) // a gpl.exe of release 1.2.0.2 with its eight font fields
            game.writeFile(QStringLiteral("C:\\sierra\\gpl\\gpl.exe"), [] {
                QByteArray exe(1364149 + 7, '\x11');
                for (qint64 pos : {1364149, 1364029, 1363885, 1363957, 1363921, 1363993, 1363813, 1363849})
                    exe.replace(pos - 1, 7, QByteArray("optx10b"));
                return exe;
            }());
        const QString root = QFileInfo(game.driveHost(QLatin1Char('C'))).absolutePath();
        const Tree before = snapshot(root);

        OpRun op;
        op.program = c.typhra ? typhraOp() : velmoraOp();
        op.env.insert(QStringLiteral("VLM_TEAM"), QStringLiteral("Lotus"));
        op.args = c.typhra ? QStringList{root + QStringLiteral("/c/sierra/gpl")} + c.args : QStringList{root} + c.args;
        QTemporaryDir results;
        const QString resultRoot = results.filePath(QStringLiteral("root"));
        OpResult result;
        QString after = resultRoot;
        const bool onTmpfs = runOnFullTmpfs(op, root, c.leaveBytes, resultRoot, &result);
        if (!onTmpfs) {
            // No mount here: the same run with writes failing once the room is used.
            OpRun failing = op;
            failing.crashDir = root;
            failing.fullAfter = c.leaveBytes;
            result = run(failing);
            after = root;
        }
        RecordProperty(std::string(c.what) + " on", onTmpfs ? "tmpfs" : "preload");

        EXPECT_FALSE(result.killed) << result.errors.toStdString();
        const QString said = join(result.said);
        if (c.typhra)
            EXPECT_TRUE(said.contains(QStringLiteral("disque")) && said.contains(QStringLiteral("plein")))
                << said.toStdString();
        else
            EXPECT_TRUE(said.contains(QStringLiteral("61\\nDisk full")) || said.contains(QStringLiteral("61 Disk full"))
                        || (!c.refusal.isEmpty() && said.contains(c.refusal)))
                << said.toStdString();
        const Tree now = snapshot(after);
        for (const QString& path : c.unchanged) {
            Tree a;
            Tree b;
            for (auto it = before.begin(); it != before.end(); ++it)
                if (it.key() == path || it.key().startsWith(path + QLatin1Char('/')))
                    a.insert(it.key(), it.value());
            for (auto it = now.begin(); it != now.end(); ++it)
                if (it.key() == path || it.key().startsWith(path + QLatin1Char('/')))
                    b.insert(it.key(), it.value());
            EXPECT_EQ(a, b) << path.toStdString() << "\n" << difference(a, b).toStdString();
        }
        EXPECT_TRUE(leftoverTemporaries(now).isEmpty()) << join(leftoverTemporaries(now)).toStdString();
        EXPECT_FALSE(now.contains(QStringLiteral("c/velmora/tempdriver.zarv")));
    }
}

// The car-folder switch with D: on a small file system of its own, so that the
// current car folder moved there is really copied. Too little room is refused
// before any change, naming the drive; room that runs out all the same (here:
// no more entries) is "61 Disk full" naming the file written, and the switch
// is rolled back with nothing of ours left.
TEST(FullDisk, CarFolderMovedToAFullDrive)
{
    struct Switch
    {
        const char* what;
        QString options; // of D:'s tmpfs; %1: entries D: holds now
        QString said;    // what the program must say
    };
    const QList<Switch> cases = {
        {"too little room", QStringLiteral("size=1m"), QStringLiteral("There is not enough room on the drive D:")},
        {"no more entries", QStringLiteral("size=64m,nr_inodes=%1"), QStringLiteral("61\\nDisk full")},
    };
    for (const Switch& c : cases) {
        SCOPED_TRACE(c.what);
        GameFixture game;
        game.buildInstallation(QStringLiteral("C:\\sierra\\gpl"));
        game.useInstallation(QStringLiteral("C:\\sierra\\gpl"));
        // A current set bigger than D:'s room in the first case.
        game.writeFile(QStringLiteral("C:\\sierra\\gpl\\cars\\cars67\\lotus\\big.3do"), QByteArray(2 << 20, 'x'));
        const QString root = QFileInfo(game.driveHost(QLatin1Char('C'))).absolutePath();
        copyTree(root + QStringLiteral("/c/sierra/gpl/cars/cars67"), root + QStringLiteral("/d/cars2"));
        QFile::remove(root + QStringLiteral("/d/cars2/lotus/big.3do"));
        game.makeFolder(QStringLiteral("D:\\old"));
        const Tree before = snapshot(root);
        int entriesOnD = 0;
        for (auto it = before.begin(); it != before.end(); ++it)
            entriesOnD += it.key().startsWith(QLatin1String("d/")) ? 1 : 0;

        OpRun op;
        op.program = velmoraOp();
        op.args = QStringList{root, QStringLiteral("carfolder"), QStringLiteral("D:\\cars2"), QStringLiteral("D:\\old"),
                              QStringLiteral("cars67old"), QStringLiteral("copy"), QStringLiteral("keep")};
        op.ownFileSystem = root + QStringLiteral("/d");
        // Room for what D: holds, a few more entries, and not the old set's.
        op.ownFileSystemOptions = c.options.contains(QLatin1String("%1")) ? c.options.arg(entriesOnD + 4) : c.options;
        const OpResult result = run(op);
        if (result.notPermitted)
            GTEST_SKIP() << "no private mount namespace with a tmpfs here (unshare -m needs root or a user namespace)";

        EXPECT_FALSE(result.killed) << result.errors.toStdString();
        const QString said = join(result.said);
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
        if (c.said.startsWith(QLatin1String("61"))) {
            EXPECT_TRUE(said.contains(QStringLiteral("D:\\old\\cars67old\\"))) << "names the file written: "
                                                                              << said.toStdString();
        }
        const Tree now = snapshot(root);
        const auto sets = [](const Tree& tree) { // the cars folder and all of D:
            Tree part;
            for (auto it = tree.begin(); it != tree.end(); ++it)
                if (it.key().startsWith(QLatin1String("c/sierra/gpl/cars")) || it.key().startsWith(QLatin1String("d/")))
                    part.insert(it.key(), it.value());
            return part;
        };
        EXPECT_TRUE(sets(now) == sets(before)) << difference(sets(before), sets(now)).toStdString();
        EXPECT_TRUE(leftoverTemporaries(now).isEmpty()) << join(leftoverTemporaries(now)).toStdString();
    }
}

} // namespace
