// SPDX-License-Identifier: GPL-3.0-or-later
// What keeps the player's files safe when things go wrong: stacked
// accessories removed in any order, reinstalling, removals cut short, and a
// complete car that fails part-way. Failures are injected through the
// file-system object's fault hook.
#include "AddOnTestSupport.h"

#include "ModalRecorder.h"
#include "addons/AddOnMessages.h"
#include "addons/Installer.h"
#include "addons/Remover.h"
#include "platform/VbError.h"
#include "resources/StringTable.h"

#include <QMessageBox>
#include <algorithm>

namespace {
// An accessory item spec with the given files and both optional fields left empty.
PackageItemSpec Accessory(const QString& name, const QList<PackageFile>& files)
{
    return {name, QStringLiteral("accessory"), files, std::nullopt, std::nullopt};
}

// Fails the nth operation of a kind whose path contains the text.
FileFaults::Hook FailAt(FileFaults::Op kind, const QString& within, int nth, int number)
{
    // The count is shared by every copy of the returned hook, so matches are counted across all
    // calls.
    auto seen = std::make_shared<int>(0);
    return [=](FileFaults::Op op, const QString& path) {
        // Only operations of the chosen kind whose path contains the text count, matched without
        // regard to case. The count is 1-based and throws on exactly the nth match, so later
        // matches pass. For example, FailAt(Write, "cars67", 5, ...) lets four writes through and
        // fails the fifth.
        if (op == kind && path.contains(within, Qt::CaseInsensitive) && ++*seen == nth)
            throw VbError(number);
    };
}
}

class SafetyTest : public AddOnTest
{
protected:
    // No relist callback is passed; these tests check outcomes, notices and files only.
    InstallOutcome install(const QString& folder, const QString& item) { return InstallPackageItem(folder, item, prompts); }
    RemovalOutcome remove(const QString& team, const QString& item) { return RemoveAddOn(team, item, prompts); }
};

TEST_F(SafetyTest, StackedAccessoriesComeOffInAnyOrder)
{
    // Three accessories over the game's own Brabham: each replaces bra1.mip,
    // two share decals.mip which none of them found there, one adds its own file.
    const QString brabham = QStringLiteral("brabham");
    const QStringList items{QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")};
    QStringList packages;
    for (const QString& item : items) {
        // Every accessory replaces bra1.mip with its own texture.
        QList<PackageFile> files{{QStringLiteral("bra1.mip"), item.toLatin1() + " texture"}};
        // First and Third carry DECALS.mip, which the folder did not have, so each of their
        // records sees a different state of that file.
        if (item != QLatin1String("Second"))
            files.append({QStringLiteral("DECALS.mip"), item.toLatin1() + " decals"});
        files.append({item + QStringLiteral(".3do"), item.toLatin1() + " shape"});
        packages.append(package(item, {brabham, {Accessory(item, files)}}));
    }
    // Every order of removal.
    std::vector<int> order{0, 1, 2};
    do {
        // Taken each round: the previous round's removals must have left the folder exactly like
        // this.
        const Tree before = teamTree(brabham);
        for (int i = 0; i < 3; ++i) {
            // Installs always run First, Second, Third; only the removal order changes.
            ASSERT_EQ(install(packages[i], items[i]), InstallOutcome::Installed);
        }
        // The last installed accessory's texture is the one in place.
        EXPECT_EQ(read(teamPath(brabham) + QStringLiteral("\\bra1.mip")), QByteArray("Third texture"));
        QString label;
        for (const int i : order) {
            label += items[i] + QLatin1Char(' ');
            EXPECT_EQ(remove(brabham, items[i]), RemovalOutcome::Removed) << label.toStdString();
        }
        EXPECT_EQ(teamTree(brabham), before) << "order " << label.toStdString();
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(SafetyTest, RemovingTheOlderOfTwoKeepsTheNewerOnesFile)
{
    const QString lotus = QStringLiteral("lotus");
    const QByteArray original = read(teamPath(lotus) + QStringLiteral("\\lot10.mip"));
    ASSERT_EQ(install(package(QStringLiteral("old"), {lotus, {Accessory(QStringLiteral("Old"), {{QStringLiteral("lot10.mip"), "old"}})}}),
                      QStringLiteral("Old")),
              InstallOutcome::Installed);
    // Same file in other case: the newer record must be matched to the older one's file regardless
    // of case.
    ASSERT_EQ(install(package(QStringLiteral("new"), {lotus, {Accessory(QStringLiteral("New"), {{QStringLiteral("LOT10.MIP"), "new"}})}}),
                      QStringLiteral("New")),
              InstallOutcome::Installed);
    // The package of the older one is gone too: nothing depends on it.
    QDir(game.host(QStringLiteral("D:\\packages\\old"))).removeRecursively();
    EXPECT_EQ(remove(lotus, QStringLiteral("Old")), RemovalOutcome::Removed);
    // The older accessory's removal must not restore over the newer one's texture.
    EXPECT_EQ(read(teamPath(lotus) + QStringLiteral("\\lot10.mip")), QByteArray("new"));
    EXPECT_EQ(remove(lotus, QStringLiteral("New")), RemovalOutcome::Removed);
    // Only when the last accessory goes does the original return.
    EXPECT_EQ(read(teamPath(lotus) + QStringLiteral("\\lot10.mip")), original);
}

TEST_F(SafetyTest, ReinstallingUndoesFirstOrRefusesNamingWhatIsMissing)
{
    const QString ferrari = QStringLiteral("ferrari");
    const QString pkg = package(QStringLiteral("fer"), {ferrari, {Accessory(QStringLiteral("Kit"),
                                                                           {{QStringLiteral("fer8.mip"), "kit 8"}, {QStringLiteral("kit.3do"), "kit"}})}});
    const Tree before = teamTree(ferrari);
    ASSERT_EQ(install(pkg, QStringLiteral("Kit")), InstallOutcome::Installed);
    // A reinstall over itself first undoes the earlier install, so one removal is enough to get
    // back to the start.
    ASSERT_EQ(install(pkg, QStringLiteral("Kit")), InstallOutcome::Installed);
    EXPECT_EQ(remove(ferrari, QStringLiteral("Kit")), RemovalOutcome::Removed);
    EXPECT_EQ(teamTree(ferrari), before);

    // The backup of the installed copy deleted by hand: the undo could not
    // bring fer8.mip back, so the reinstallation is refused before any change.
    ASSERT_EQ(install(pkg, QStringLiteral("Kit")), InstallOutcome::Installed);
    // Deleting the backup folders leaves the earlier install's replaced original with nothing to
    // restore from.
    QDir(game.host(kGame + QStringLiteral("\\cars\\replacedaccessories"))).removeRecursively();
    const Tree installed = gameTree();
    prompts.told.clear();
    // The reinstall is refused with nothing touched.
    EXPECT_EQ(install(pkg, QStringLiteral("Kit")), InstallOutcome::Refused);
    ASSERT_EQ(prompts.told.size(), 1);
    // The notice names fer8.mip, whose original cannot come back. kit.3do was only added and could
    // be deleted, so it is not named.
    EXPECT_TRUE(prompts.told[0].message.contains(QStringLiteral("fer8.mip"))) << prompts.told[0].message.toStdString();
    EXPECT_FALSE(prompts.told[0].message.contains(QStringLiteral("kit.3do")));
    EXPECT_EQ(gameTree(), installed);
}

TEST_F(SafetyTest, ARemovalCutShortFinishesWhenRunAgain)
{
    const QString lotus = QStringLiteral("lotus");
    const QString pkg = package(QStringLiteral("lotus"), LotusPackage());
    ASSERT_EQ(install(pkg, QStringLiteral("Complete Lotus")), InstallOutcome::Installed);
    const Tree car = teamTree(lotus);
    ASSERT_EQ(install(pkg, QStringLiteral("Wheel Pack")), InstallOutcome::Installed);
    ASSERT_EQ(install(pkg, QStringLiteral("Mirrors")), InstallOutcome::Installed);

    const struct
    {
        const char* label;
        FileFaults::Op op;
        const char* within;
        RemovalOutcome first;
    } cases[] = {
        // The description copy cannot be deleted: the record stays for the next try.
        {"delete of the description", FileFaults::Op::Delete, "zarvdesc_", RemovalOutcome::Failed},
        // A restore fails on a full disk while its copy is kept: reported, record kept.
        {"restore on a full disk", FileFaults::Op::Write, "cars67", RemovalOutcome::Incomplete},
    };
    // Each case first reinstalls whichever accessory has no record, because the previous case
    // removed both.
    for (const auto& c : cases) {
        for (const QString& item : {QStringLiteral("Wheel Pack"), QStringLiteral("Mirrors")}) {
            if (!game.exists(teamPath(lotus) + QLatin1Char('\\') + AddOnFiles::Record(item))) {
                ASSERT_EQ(install(pkg, item), InstallOutcome::Installed);
            }
        }
        prompts.told.clear();
        prompts.reports.clear();
        {
            // The fault applies only inside this block, to the first matching operation, and makes
            // it report a full disk.
            FileFaults::Scoped fault(FailAt(c.op, QString::fromLatin1(c.within), 1, VbErr::DiskFull));
            EXPECT_EQ(remove(lotus, QStringLiteral("Wheel Pack")), c.first) << c.label;
            // A hard failure appears in the error report, whose first two lines are number and
            // description. An incomplete removal names the file in its notice instead.
            if (c.first == RemovalOutcome::Failed)
                EXPECT_EQ(prompts.reports.value(0).text.section(QLatin1Char('\n'), 0, 1), QStringLiteral("61\nDisk full")) << c.label;
            else
                EXPECT_TRUE(prompts.told.value(0).message.contains(QStringLiteral(": 61 Disk full"))) << c.label;
        }
        // Either way the record stays, so the next attempt knows what is left to undo.
        EXPECT_TRUE(game.exists(teamPath(lotus) + QStringLiteral("\\zarvacc_Wheel Pack.zarv"))) << c.label;
        // Run again without the fault, the removal completes, and the other accessory comes off
        // too.
        EXPECT_EQ(remove(lotus, QStringLiteral("Wheel Pack")), RemovalOutcome::Removed) << c.label;
        EXPECT_EQ(remove(lotus, QStringLiteral("Mirrors")), RemovalOutcome::Removed) << c.label;
        // Removing both accessories must leave the add-on car exactly as it was.
        EXPECT_EQ(teamTree(lotus), car) << c.label;
    }
}

TEST_F(SafetyTest, ACompleteCarIsAllOrNothing)
{
    const QString lotus = QStringLiteral("lotus");
    const QString pkg = package(QStringLiteral("lotus"), LotusPackage());
    // Package path of lot11.3do; the vanishing-file case watches reads of exactly this path.
    const QString source = pkg + QStringLiteral("\\Complete Lotus\\lot11.3do");
    const struct
    {
        const char* label;
        bool overAddOnCar;
        std::function<FileFaults::Hook()> hook;
        InstallOutcome outcome;
        QString said; // in the message or the error report
    } cases[] = {
        {"full disk part-way", false, [] { return FailAt(FileFaults::Op::Write, QStringLiteral("cars67"), 5, VbErr::DiskFull); },
         InstallOutcome::Failed, QStringLiteral("61")},
        {"full disk part-way over an add-on car", true,
         [] { return FailAt(FileFaults::Op::Write, QStringLiteral("cars67"), 4, VbErr::DiskFull); }, InstallOutcome::Failed,
         QStringLiteral("61")},
        {"a package file vanishes", false,
         [&] {
             // The counter lives in the hook, and a new hook is made per case. The second read of
             // the source file deletes it, so the check passes and the copy finds nothing.
             auto reads = std::make_shared<int>(0);
             return FileFaults::Hook([=, this](FileFaults::Op op, const QString& path) {
                 // Readable when checked, gone when copied.
                 if (op == FileFaults::Op::Read && path == source && ++*reads == 2)
                     QFile::remove(game.host(source));
             });
         },
         InstallOutcome::Failed, QStringLiteral("53")},
        {"an unreadable package file", false,
         [&] { return FailAt(FileFaults::Op::Read, QStringLiteral("lot11.3do"), 1, VbErr::PermissionDenied); },
         InstallOutcome::Refused, QStringLiteral("lot11.3do")},
    };
    for (const auto& c : cases) {
        // Puts another add-on car, carrying an accessory, in place first, so the complete car has
        // an add-on car and its records to move aside.
        if (c.overAddOnCar) {
            PackageItemSpec other{QStringLiteral("Other"), QStringLiteral("car"), {{QStringLiteral("oth.3do"), "other"}}, std::nullopt, std::nullopt};
            ASSERT_EQ(install(package(QStringLiteral("other"), {lotus, {other, Accessory(QStringLiteral("Other Kit"), {{QStringLiteral("oth.3do"), "kit"}})}}),
                              QStringLiteral("Other")),
                      InstallOutcome::Installed);
            ASSERT_EQ(install(QStringLiteral("D:\\packages\\other"), QStringLiteral("Other Kit")), InstallOutcome::Installed);
        }
        // The package is rewritten each round because one case deletes a file from it.
        WritePackage(game, pkg, LotusPackage()); // whole again
        const Tree before = teamTree(lotus);
        // The game tree without car backups, and a separate snapshot of the car backups if any
        // exist. A failed install must change neither, leaving no backup folder behind.
        const Tree game0 = Without(gameTree(), {QStringLiteral("cars/replacedcars")});
        const bool hadCarBackups = game.exists(kGame + QStringLiteral("\\cars\\replacedcars"));
        const Tree carBackups = hadCarBackups ? Snapshot(game.host(kGame + QStringLiteral("\\cars\\replacedcars"))) : Tree();
        prompts.told.clear();
        prompts.reports.clear();
        {
            // c.hook() is called here so each case gets a fresh counter.
            FileFaults::Scoped fault(c.hook());
            EXPECT_EQ(install(pkg, QStringLiteral("Complete Lotus")), c.outcome) << c.label;
        }
        // The old car is back in place, and no backup folder was left behind.
        EXPECT_EQ(teamTree(lotus), before) << c.label;
        EXPECT_EQ(Without(gameTree(), {QStringLiteral("cars/replacedcars")}), game0) << c.label;
        if (hadCarBackups) {
            EXPECT_EQ(Snapshot(game.host(kGame + QStringLiteral("\\cars\\replacedcars"))), carBackups) << c.label;
        }
        // Error reports and notices are searched together, since the expected text may be in
        // either.
        QStringList said;
        for (const auto& report : prompts.reports)
            said.append(report.text);
        said += prompts.messages();
        EXPECT_TRUE(said.join(QLatin1Char('|')).contains(c.said)) << c.label << ": " << said.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(SafetyTest, WhenTheOldCarCannotBePutBackTheMessageSaysWhereItIs)
{
    const QString lotus = QStringLiteral("lotus");
    const QString pkg = package(QStringLiteral("lotus"), LotusPackage());
    // The fixed clock makes the folder the old car is kept in predictable.
    BackupClock::Scoped clock{FixedTime};
    ModalRecorder rec;
    {
        // The copy fails, and so does moving the old car back.
        auto writes = std::make_shared<int>(0);
        // The third write into the team folder fails, and any move involving the replaced-cars
        // folder is denied. Putting the old car back therefore fails after the copy has failed.
        FileFaults::Scoped fault([=](FileFaults::Op op, const QString& path) {
            if (op == FileFaults::Op::Write && path.contains(QStringLiteral("cars67")) && ++*writes == 3)
                throw VbError(VbErr::DiskFull);
            if (op == FileFaults::Op::Move && path.contains(QStringLiteral("replacedcars")))
                throw VbError(VbErr::PermissionDenied);
        });
        EXPECT_EQ(install(pkg, QStringLiteral("Complete Lotus")), InstallOutcome::Failed);
    }
    const QString kept = kGame + QStringLiteral("\\cars\\replacedcars\\lotus5320021479\\");
    // The only notice tells the player which folder still holds the old car.
    EXPECT_EQ(prompts.messages(), QStringList{AddOnMessages::OldCarNotPutBack(kept)});
    // The old car's files are really in that folder.
    EXPECT_TRUE(game.exists(kept + QStringLiteral("lot10.3do")));
}

TEST_F(SafetyTest, ABackupFolderNameIsNeverTakenAgain)
{
    // 1 Nov 2002 11:01:05 and 11 Jan 2002 01:11:05 share the unpadded stamp.
    const QDateTime times[] = {QDateTime(QDate(2002, 11, 1), QTime(11, 1, 5)),
                               QDateTime(QDate(2002, 1, 11), QTime(1, 11, 5))};
    // Both times give the same stamp, so a folder name built from it collides.
    EXPECT_EQ(DateStamp(times[0]), DateStamp(times[1]));
    const QString lotus = QStringLiteral("lotus");
    const QString mip = teamPath(lotus) + QStringLiteral("\\lot10.mip");
    const QByteArray original = read(mip);
    const QString first = package(QStringLiteral("first"), {lotus, {Accessory(QStringLiteral("First"), {{QStringLiteral("lot10.mip"), "first"}})}});
    const QString second = package(QStringLiteral("second"), {lotus, {Accessory(QStringLiteral("Second"), {{QStringLiteral("lot10.mip"), "second"}})}});
    const QString backups = kGame + QStringLiteral("\\cars\\replacedaccessories\\");
    const QString stamped = backups + QStringLiteral("lotus") + DateStamp(times[0]);
    {
        // The clock is fixed only for the first install, which creates the stamped backup folder.
        BackupClock::Scoped clock{[&] { return times[0]; }};
        ASSERT_EQ(install(first, QStringLiteral("First")), InstallOutcome::Installed);
    }
    ASSERT_TRUE(game.exists(stamped));
    // The player deletes the backup; the next one made at the same stamp
    // must not take the name the first record still holds.
    QDir(game.host(stamped)).removeRecursively();
    {
        BackupClock::Scoped clock{[&] { return times[1]; }};
        // The second install happens at the same stamp while the first record still refers to the
        // deleted folder name.
        ASSERT_EQ(install(second, QStringLiteral("Second")), InstallOutcome::Installed);
    }
    EXPECT_FALSE(game.exists(stamped));
    // The new backup takes the name with a 1 appended instead of reusing the free name.
    EXPECT_TRUE(game.exists(stamped + QLatin1Char('1')));
    EXPECT_EQ(remove(lotus, QStringLiteral("Second")), RemovalOutcome::Removed);
    // Removing Second restores First's texture from the suffixed folder.
    EXPECT_EQ(read(mip), QByteArray("first"));
    // The first one's original is gone with its folder: said, never "restored".
    prompts.told.clear();
    // First's original was in the deleted folder: the removal is incomplete, names lot10.mip, and
    // leaves First's texture in place.
    EXPECT_EQ(remove(lotus, QStringLiteral("First")), RemovalOutcome::Incomplete);
    EXPECT_TRUE(prompts.told.value(0).message.contains(QStringLiteral("lot10.mip: "))) << prompts.told.value(0).message.toStdString();
    EXPECT_EQ(read(mip), QByteArray("first"));
    EXPECT_NE(read(mip), original);
}

TEST_F(SafetyTest, ADamagedRecordIsReportedNotRemoved)
{
    const QString ferrari = QStringLiteral("ferrari");
    const QString pkg = package(QStringLiteral("fer"), {ferrari, {Accessory(QStringLiteral("Kit"),
                                                                           {{QStringLiteral("fer8.mip"), "kit 8"}, {QStringLiteral("kit.3do"), "kit"}})}});
    ASSERT_EQ(install(pkg, QStringLiteral("Kit")), InstallOutcome::Installed);
    const QString record = teamPath(ferrari) + QStringLiteral("\\zarvacc_Kit.zarv");
    // Two damaged records: an empty one, and one that has a standard folder but no accessories
    // section.
    for (const QByteArray& damaged : {QByteArray(), QByteArray("[standardfile]\r\nstandard = x\r\n")}) {
        game.writeFile(record, damaged);
        const Tree before = gameTree();
        prompts.told.clear();
        // Removal is refused and the damaged record is named.
        EXPECT_EQ(remove(ferrari, QStringLiteral("Kit")), RemovalOutcome::Refused);
        EXPECT_EQ(prompts.messages(), QStringList{AddOnMessages::DamagedRecord(QStringLiteral("zarvacc_Kit.zarv"))});
        prompts.told.clear();
        // A reinstall is refused as well, with its own wording for an earlier damaged record.
        EXPECT_EQ(install(pkg, QStringLiteral("Kit")), InstallOutcome::Refused);
        EXPECT_EQ(prompts.messages(), QStringList{AddOnMessages::DamagedEarlierRecord(QStringLiteral("zarvacc_Kit.zarv"))});
        // Neither refusal changed anything in the game tree.
        EXPECT_EQ(gameTree(), before);
    }
    // A record that lists no files because the item had none is whole.
    PackageItemSpec pictureOnly{QStringLiteral("Picture"), QStringLiteral("accessory"),
                                {{QStringLiteral("zarv.bmp"), TinyBitmap(0x445566)}}, std::nullopt, std::nullopt};
    ASSERT_EQ(install(package(QStringLiteral("pic"), {ferrari, {pictureOnly}}), QStringLiteral("Picture")), InstallOutcome::Installed);
    EXPECT_EQ(remove(ferrari, QStringLiteral("Picture")), RemovalOutcome::Removed);
    // The removal also deletes the picture it installed.
    EXPECT_FALSE(game.exists(teamPath(ferrari) + QStringLiteral("\\zarvbmp_Picture.bmp")));
}

TEST_F(SafetyTest, AReinstallThatCannotUndoTheEarlierOneSaysNothingWasRemoved)
{
    const QString ferrari = QStringLiteral("ferrari");
    const QString pkg = package(QStringLiteral("fer"), {ferrari, {Accessory(QStringLiteral("Kit"),
                                                                           {{QStringLiteral("fer8.mip"), "kit 8"}, {QStringLiteral("kit.3do"), "kit"}})}});
    ASSERT_EQ(install(pkg, QStringLiteral("Kit")), InstallOutcome::Installed);
    const Tree before = gameTree();
    prompts.told.clear();
    {
        // The team folder takes no change (read-only, or its files held open).
        FileFaults::Scoped fault([](FileFaults::Op op, const QString& path) {
            if ((op == FileFaults::Op::Write || op == FileFaults::Op::Delete || op == FileFaults::Op::Move)
                && path.contains(QStringLiteral("cars67\\ferrari"), Qt::CaseInsensitive))
                throw VbError::onPath(VbErr::PermissionDenied, path);
        });
        // The earlier install cannot be undone, so the reinstall is refused.
        EXPECT_EQ(install(pkg, QStringLiteral("Kit")), InstallOutcome::Refused);
    }
    ASSERT_EQ(prompts.told.size(), 1);
    const QString said = prompts.told[0].message;
    // The notice must not claim the earlier install was removed. It must end by saying nothing
    // changed and name both files.
    EXPECT_FALSE(said.contains(QStringLiteral("was removed"))) << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral("Nothing has been changed."))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("fer8.mip")) && said.contains(QStringLiteral("kit.3do"))) << said.toStdString();
    EXPECT_EQ(gameTree(), before);
}

TEST_F(SafetyTest, ThePlayersOwnEditsSurviveARemovalAndAReinstall)
{
    const QString lotus = QStringLiteral("lotus");
    const QString mip = teamPath(lotus) + QStringLiteral("\\lot10.mip");
    const QString decal = teamPath(lotus) + QStringLiteral("\\decal.mip");
    const QByteArray original = read(mip);
    const QString pkg = package(QStringLiteral("paint"), {lotus, {Accessory(QStringLiteral("Paint"),
                                                                           {{QStringLiteral("lot10.mip"), "paint"}, {QStringLiteral("decal.mip"), "decal"}})}});
    // The folder a notice names for the player's files, and that folder's files.
    const auto keptBy = [&](const QString& notice) {
        const QString folder = notice.section(QStringLiteral("so they were moved to "), 1).section(QStringLiteral(":\n"), 0, 0);
        return std::make_pair(folder, folder.isEmpty() ? Tree() : Snapshot(game.host(folder)));
    };
    const struct
    {
        const char* label;
        bool reinstall;
    } cases[] = {{"removal", false}, {"reinstall", true}};
    for (const auto& c : cases) {
        ASSERT_EQ(install(pkg, QStringLiteral("Paint")), InstallOutcome::Installed) << c.label;
        // Repainted by the player, and a file of their own put over the accessory's new one.
        game.writeFile(mip, "player paint");
        game.writeFile(decal, "player decal");
        prompts.told.clear();
        if (c.reinstall) {
            ASSERT_EQ(install(pkg, QStringLiteral("Paint")), InstallOutcome::Installed) << c.label;
            // The reinstall puts the accessory's texture back in place.
            EXPECT_EQ(read(mip), QByteArray("paint")) << c.label;
        } else {
            ASSERT_EQ(remove(lotus, QStringLiteral("Paint")), RemovalOutcome::Removed) << c.label;
            // Removal restores the original and deletes the added file, because the player's
            // copies were moved aside first.
            EXPECT_EQ(read(mip), original) << c.label;
            EXPECT_FALSE(game.exists(decal)) << c.label;
        }
        ASSERT_EQ(prompts.told.size(), 1) << c.label;
        const QString said = prompts.told[0].message;
        // The removal and reinstall notices open with different resource strings, 118 and 119.
        EXPECT_TRUE(said.startsWith(LoadResString(c.reinstall ? 119 : 118))) << said.toStdString();
        const auto [folder, kept] = keptBy(said);
        // The player's files go to a folder under the replaced-accessories backups for this team.
        EXPECT_TRUE(folder.startsWith(kGame + QStringLiteral("\\cars\\replacedaccessories\\lotus"), Qt::CaseInsensitive))
            << said.toStdString();
        // That folder holds exactly the player's two edited files, with their edited contents.
        EXPECT_EQ(kept, (Tree{{QStringLiteral("decal.mip"), "player decal"}, {QStringLiteral("lot10.mip"), "player paint"}}))
            << c.label;
        // The notice lists each moved file on its own line.
        EXPECT_TRUE(said.contains(QStringLiteral("\nlot10.mip")) && said.contains(QStringLiteral("\ndecal.mip"))) << said.toStdString();
        if (c.reinstall) {
            ASSERT_EQ(remove(lotus, QStringLiteral("Paint")), RemovalOutcome::Removed);
        }
        EXPECT_EQ(read(mip), original) << c.label;
    }

    // A record of an older version knows no sizes or hashes: as before, the
    // removal puts the original back over whatever is there.
    ASSERT_EQ(install(pkg, QStringLiteral("Paint")), InstallOutcome::Installed);
    const QString record = teamPath(lotus) + QStringLiteral("\\zarvacc_Paint.zarv");
    const QByteArray text = read(record);
    // The record is cut just before its [installedfiles] section. What remains has no sizes or
    // hashes to tell a player's edit from the accessory's file.
    game.writeFile(record, text.left(text.indexOf("\r\n[installedfiles]")) + "\r\n");
    game.writeFile(mip, "player paint");
    prompts.told.clear();
    ASSERT_EQ(remove(lotus, QStringLiteral("Paint")), RemovalOutcome::Removed);
    // With nothing to compare, the plain removal notice is shown and nothing is moved aside.
    EXPECT_EQ(prompts.messages(), QStringList{LoadResString(StringId::AccessoryRemoved)});
    EXPECT_EQ(read(mip), original);
}

TEST_F(SafetyTest, StackedOlderFormRecordsNeverPassAnAccessorysFileOffAsTheOriginal)
{
    const QString lotus = QStringLiteral("lotus");
    const QString mip = teamPath(lotus) + QStringLiteral("\\lot10.mip");
    // Added by the first accessory, then replaced by the second.
    const QString added = teamPath(lotus) + QStringLiteral("\\new.mip");
    const QByteArray original = read(mip);
    const QString first = package(QStringLiteral("first"), {lotus, {Accessory(QStringLiteral("First"),
                                                                             {{QStringLiteral("lot10.mip"), "first"}, {QStringLiteral("new.mip"), "first new"}})}});
    const QString second = package(QStringLiteral("second"), {lotus, {Accessory(QStringLiteral("Second"),
                                                                               {{QStringLiteral("lot10.mip"), "second"}, {QStringLiteral("new.mip"), "second new"}})}});
    // Both as an older version wrote them: no install sequence, no sizes.
    const auto olderForm = [&](const QString& item) {
        const QString record = teamPath(lotus) + QLatin1Char('\\') + AddOnFiles::Record(item);
        const QByteArray text = read(record);
        // The record is cut just before its [install] section, dropping the install order and
        // sizes.
        game.writeFile(record, text.left(text.indexOf("\r\n[install]")) + "\r\n");
    };
    for (const bool oldestFirst : {true, false}) {
        ASSERT_EQ(install(first, QStringLiteral("First")), InstallOutcome::Installed);
        ASSERT_EQ(install(second, QStringLiteral("Second")), InstallOutcome::Installed);
        olderForm(QStringLiteral("First"));
        olderForm(QStringLiteral("Second"));
        // Removed oldest first in one round and newest first in the other.
        const QStringList order = oldestFirst ? QStringList{"First", "Second"} : QStringList{"Second", "First"};
        QStringList folders;
        for (const QString& item : order) {
            prompts.told.clear();
            // Each removal is incomplete and names lot10.mip, since without the order it cannot be
            // sure which file is the original.
            EXPECT_EQ(remove(lotus, item), RemovalOutcome::Incomplete) << item.toStdString();
            const QString said = prompts.told.value(0).message;
            EXPECT_TRUE(said.contains(QStringLiteral("\nlot10.mip: "))) << said.toStdString();
            // new.mip: the older one added it, the newer replaced it; that order is known.
            EXPECT_FALSE(said.contains(QStringLiteral("new.mip"))) << said.toStdString();
            // The backup folders each notice names, taken after "are kept in " and split on " and
            // ".
            folders.append(said.section(QStringLiteral("are kept in "), 1).split(QStringLiteral(" and ")));
        }
        // new.mip is gone after both removals.
        EXPECT_FALSE(game.exists(added)) << oldestFirst;
        // The original was never overwritten by an accessory's file, and the notices name where it is.
        bool named = false;
        // At least one folder a notice names must still hold the untouched original lot10.mip.
        for (const QString& folder : folders)
            named = named || (game.exists(folder + QStringLiteral("lot10.mip")) && read(folder + QStringLiteral("lot10.mip")) == original);
        EXPECT_TRUE(named) << folders.join(QLatin1Char('|')).toStdString();
        // Puts the original back so the second round starts from the same folder.
        game.writeFile(mip, original);
    }
}
