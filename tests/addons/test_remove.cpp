// SPDX-License-Identifier: GPL-3.0-or-later
// Listing the installed add-ons of a team folder and removing them.
#include "AddOnTestSupport.h"

#include "ModalRecorder.h"
#include "addons/AddOnMessages.h"
#include "addons/InstalledAddOns.h"
#include "addons/Installer.h"
#include "addons/Remover.h"
#include "platform/VbError.h"
#include "resources/StringTable.h"

namespace {
// Record text for the seeded accessory, in the same form as the records the installer writes. A
// [standardfile] section names the folder holding the originals (%1), and an [accessories] section
// lists each file under a fileN key with a status. "just added" means removal deletes the file;
// "replaced existing" means removal copies the original back from the standard folder. Tests fill
// %1 with D:\kept, where seedAccessory puts the only original copy of b.mip.
const QString kRemovalRecord = QStringLiteral("[standardfile]\r\nstandard = %1\r\n\r\n[accessories]\r\n"
                                              "file1 = a.3do\r\na.3do = just added\r\n"
                                              "file2 = b.mip\r\nb.mip = replaced existing\r\n");
}

// Fixture that seeds one accessory by hand and calls RemoveAddOn with a relist callback. The
// callback records how often the installed list was refreshed and how many notices had been shown
// when that happened.
class RemoveTest : public AddOnTest
{
protected:
    // Game paths are Windows-style, so names are joined with a backslash; game.host maps such a
    // path onto the test's host folder.
    QString lotus(const QString& name) const { return teamPath(QStringLiteral("lotus")) + QLatin1Char('\\') + name; }

    // The removal example: a.3do just added, b.mip replaced, the original
    // b.mip kept in D:\kept, plus the accessory's description and picture.
    void seedAccessory()
    {
        // Written outside the team folder first: this is the copy a removal must take b.mip back
        // from, and tests delete it to make the restore fail.
        game.writeFile(QStringLiteral("D:\\kept\\b.mip"), "original b");
        game.writeFile(lotus(QStringLiteral("a.3do")), "accessory a");
        game.writeFile(lotus(QStringLiteral("b.mip")), "accessory b");
        // The record points its standard folder at D:\kept, so removing Wing deletes a.3do and
        // restores b.mip from there.
        game.writeFile(lotus(QStringLiteral("zarvacc_Wing.zarv")), kRemovalRecord.arg("D:\\kept").toLatin1());
        // Description and both pictures carry the item name after their prefix; a removal of Wing
        // deletes all three along with the record.
        game.writeFile(lotus(QStringLiteral("zarvdesc_Wing.zarv")), "A rear wing.\r\n");
        game.writeFile(lotus(QStringLiteral("zarvbmp_Wing.bmp")), TinyBitmap(0));
        game.writeFile(lotus(QStringLiteral("zarvjpg_Wing.jpg")), TinyJpeg(0));
    }

    // The callback increments relisted and snapshots the number of notices told so far. A value of
    // 0 in toldBeforeRelist proves the list was refreshed before any notice reached the player.
    RemovalOutcome remove(const QString& team, const QString& name)
    {
        return RemoveAddOn(team, name, prompts, [this] {
            ++relisted;
            toldBeforeRelist = int(prompts.told.size());
        });
    }

    // Stays 0 when a removal is declined, refused or fails, which several tests assert.
    int relisted = 0;
    // -1 means the relist callback never ran.
    int toldBeforeRelist = -1;
};

// The car description file yields "Complete Car" at the front. Each zarvacc_<name>.zarv record
// yields <name>. A zarvdesc_ description adds no entry of its own, and the upper-case
// ZARVACC_x.zarv is not among the three names.
TEST_F(RemoveTest, ListsTheCompleteCarFirstThenAccessoriesFromRecordNames)
{
    game.writeFile(lotus(QStringLiteral("zarvacc_Wheel Pack.zarv")), "[accessories]\r\n");
    game.writeFile(lotus(QStringLiteral("zarvcardesc.zarv")), "car\r\n");
    game.writeFile(lotus(QStringLiteral("zarvacc_Mirrors.zarv")), "[accessories]\r\n");
    game.writeFile(lotus(QStringLiteral("ZARVACC_x.zarv")), "[accessories]\r\n");
    game.writeFile(lotus(QStringLiteral("zarvdesc_Mirrors.zarv")), "desc\r\n");
    QStringList names;
    // Results are appended to the list passed in; the team folder is given as a full game path.
    ListInstalledAddOnNames(teamPath(QStringLiteral("lotus")), names);
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names[0], QStringLiteral("Complete Car"));
    // Accessory order after the car is not fixed, so the remaining names are compared as a set.
    EXPECT_EQ(QSet<QString>(names.begin() + 1, names.end()), (QSet<QString>{"Wheel Pack", "Mirrors"}));

    names.clear();
    // A team folder with no add-on files gives an empty list without throwing.
    ListInstalledAddOnNames(teamPath(QStringLiteral("brm")), names);
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(RemoveTest, ARecordNameTooShortStopsTheListingKeepingWhatCameBefore)
{
    game.writeFile(lotus(QStringLiteral("zarvcardesc.zarv")), "car\r\n");
    // "zarvacc_.zar" is 12 characters, one fewer than the 13 the zarvacc_ prefix and a .zarv
    // suffix take, so no name can be cut from it and the listing throws.
    game.writeFile(lotus(QStringLiteral("zarvacc_.zar")), "");
    QStringList names;
    try {
        ListInstalledAddOnNames(teamPath(QStringLiteral("lotus")), names);
        ADD_FAILURE() << "no failure";
    } catch (const VbError& e) {
        EXPECT_EQ(e.number(), 5);
    }
    // Names added before the throw stay in the list; the car entry comes first, so it survives the
    // failure.
    EXPECT_EQ(names.value(0), QStringLiteral("Complete Car"));

    // A team folder that is not there fails too.
    QDir(teamHost(QStringLiteral("brm"))).removeRecursively();
    // Deleting the whole brm folder turns an empty listing into a thrown VbError.
    QStringList none;
    EXPECT_THROW(ListInstalledAddOnNames(teamPath(QStringLiteral("brm")), none), VbError);
}

TEST(TeamFolderAtListPosition, FollowsTheAlphabeticalList)
{
    // Positions 0 to 6 map to these folders in exactly this order. Position 2 is coventry, which a
    // later removal test relies on.
    const char* const folders[] = {"brabham", "brm", "coventry", "eagle", "ferrari", "murasama", "lotus"};
    for (int p = 0; p < 7; ++p)
        EXPECT_EQ(TeamFolderAtListPosition(p), QString::fromLatin1(folders[p]));
    // A position outside the list gives an empty string instead of throwing.
    EXPECT_EQ(TeamFolderAtListPosition(-1), QString());
}

TEST_F(RemoveTest, AccessoryRemovalDeletesWhatItAddedAndRestoresWhatItReplaced)
{
    seedAccessory();
    // Snapshot taken after seeding, so the expected tree is the seeded folder with the removal's
    // changes applied.
    const Tree team = teamTree(QStringLiteral("lotus"));
    EXPECT_EQ(remove(QStringLiteral("lotus"), QStringLiteral("Wing")), RemovalOutcome::Removed);

    // Exactly one confirmation is asked, with the accessory wording, this dialog size and the
    // yes/no tooltips.
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(prompts.asked[0].message, LoadResString(StringId::AskRemoveAccessory));
    EXPECT_EQ(prompts.asked[0].width, 4300);
    EXPECT_EQ(prompts.asked[0].height, 1700);
    EXPECT_EQ(prompts.asked[0].yesTooltip, LoadResString(StringId::TipRemoveAccessory));
    EXPECT_EQ(prompts.asked[0].noTooltip, LoadResString(StringId::TipKeepAccessory));
    // The list is refreshed once, and before the notice, since no notice had been told when the
    // callback ran.
    EXPECT_EQ(relisted, 1);
    EXPECT_EQ(toldBeforeRelist, 0);
    EXPECT_EQ(prompts.messages(), QStringList{LoadResString(StringId::AccessoryRemoved)});

    // Expected result: every file the record lists as added, plus the record, description and
    // pictures, is gone; b.mip holds the original content again.
    Tree expected = team;
    for (const char* gone : {"a.3do", "zarvacc_Wing.zarv", "zarvdesc_Wing.zarv", "zarvbmp_Wing.bmp", "zarvjpg_Wing.jpg"})
        expected.remove(QString::fromLatin1(gone));
    expected[QStringLiteral("b.mip")] = "original b";
    EXPECT_EQ(teamTree(QStringLiteral("lotus")), expected);
    // The restore copies rather than moves: the kept original is still in its standard folder
    // afterwards.
    EXPECT_EQ(read(QStringLiteral("D:\\kept\\b.mip")), QByteArray("original b"));
}

TEST_F(RemoveTest, WithTheKeptCopyGoneTheFileStaysAndTheNoticeSaysSo)
{
    // The standard folder deleted by hand, or only the one file in it.
    for (const bool wholeFolder : {true, false}) {
        seedAccessory();
        // Notices from the previous round are cleared so the single-notice check counts only this
        // removal.
        prompts.told.clear();
        if (wholeFolder)
            QDir(game.host(QStringLiteral("D:\\kept"))).removeRecursively();
        else
            QFile::remove(game.host(QStringLiteral("D:\\kept\\b.mip")));
        // Incomplete rather than Failed: everything that could be undone was undone, and the
        // record is gone.
        EXPECT_EQ(remove(QStringLiteral("lotus"), QStringLiteral("Wing")), RemovalOutcome::Incomplete);
        const Tree after = teamTree(QStringLiteral("lotus"));
        EXPECT_FALSE(after.contains(QStringLiteral("a.3do")));
        // A car with the add-on's file beats a car with a hole.
        EXPECT_EQ(after.value(QStringLiteral("b.mip")), QByteArray("accessory b"));
        EXPECT_FALSE(after.contains(QStringLiteral("zarvacc_Wing.zarv")));
        ASSERT_EQ(prompts.told.size(), 1);
        // The notice opens with the normal removal text and adds a "b.mip: " line. a.3do was
        // deleted without trouble, so it is not named.
        EXPECT_NE(prompts.told[0].message, LoadResString(StringId::AccessoryRemoved));
        EXPECT_TRUE(prompts.told[0].message.startsWith(LoadResString(StringId::AccessoryRemoved)));
        EXPECT_TRUE(prompts.told[0].message.contains(QStringLiteral("b.mip: ")));
        EXPECT_FALSE(prompts.told[0].message.contains(QStringLiteral("a.3do")));
        // The kept original is written back so the next round starts like the first; seedAccessory
        // rewrites the team files itself.
        game.writeFile(QStringLiteral("D:\\kept\\b.mip"), "original b");
    }
}

TEST_F(RemoveTest, AFileAlreadyGoneCountsAsDeleted)
{
    seedAccessory();
    // Both the added file and the replaced file vanish before removal; neither is treated as an
    // error.
    QFile::remove(game.host(lotus(QStringLiteral("a.3do"))));
    QFile::remove(game.host(lotus(QStringLiteral("b.mip"))));
    EXPECT_EQ(remove(QStringLiteral("lotus"), QStringLiteral("Wing")), RemovalOutcome::Removed);
    // b.mip is restored even though the accessory's copy was already gone.
    EXPECT_EQ(read(lotus(QStringLiteral("b.mip"))), QByteArray("original b")); // restored all the same
    EXPECT_FALSE(game.exists(lotus(QStringLiteral("zarvacc_Wing.zarv"))));
}

TEST_F(RemoveTest, AReadOnlyFileIsRestoredAllTheSame)
{
    seedAccessory();
    // A read-only b.mip must still be overwritten by its original.
    QFile::setPermissions(game.host(lotus(QStringLiteral("b.mip"))), QFileDevice::ReadOwner);
    EXPECT_EQ(remove(QStringLiteral("lotus"), QStringLiteral("Wing")), RemovalOutcome::Removed);
    EXPECT_EQ(read(lotus(QStringLiteral("b.mip"))), QByteArray("original b"));
    // Whatever temporary name the restore uses, no file containing "zarvrestore" is left in the
    // team folder.
    EXPECT_EQ(teamTree(QStringLiteral("lotus")).keys().filter(QStringLiteral("zarvrestore")), QStringList());
}

TEST_F(RemoveTest, RecordEntriesOutsideTheTeamFolderAreRefusedBeforeAnyChange)
{
    seedAccessory();
    const QString record = kRemovalRecord.arg("D:\\kept") + QStringLiteral("file3 = ..\\..\\..\\driver.ini\r\n"
                                                                          "..\\..\\..\\driver.ini = just added\r\n");
    game.writeFile(lotus(QStringLiteral("zarvacc_Wing.zarv")), record.toLatin1());
    const Tree before = gameTree();
    EXPECT_EQ(remove(QStringLiteral("lotus"), QStringLiteral("Wing")), RemovalOutcome::Refused);
    EXPECT_EQ(prompts.messages(), QStringList{AddOnMessages::UnsafeRecordEntry(QStringLiteral("..\\..\\..\\driver.ini"))});
    // The whole game tree is compared, not just the team folder: a.3do and b.mip are untouched,
    // and nothing outside the folder changed.
    EXPECT_EQ(gameTree(), before);
    EXPECT_EQ(relisted, 0);
}

TEST_F(RemoveTest, CompleteCarRemovalLeavesTheDatFileAndSubFoldersAndPutsTheGamesCarBack)
{
    // The game's own car, before the add-on car replaces it; this is what removal must put back.
    const Tree gameCar = teamTree(QStringLiteral("lotus"));
    ASSERT_EQ(InstallPackageItem(package(QStringLiteral("lotus"), LotusPackage()), QStringLiteral("Complete Lotus"),
                                 prompts),
              InstallOutcome::Installed);
    // A player's file in a subfolder; it must survive the car's removal in place.
    game.writeFile(lotus(QStringLiteral("setups\\monza.stp")), "setup");
    // A read-only car file must still be removed with the car.
    QFile::setPermissions(game.host(lotus(QStringLiteral("lot10.3do"))), QFileDevice::ReadOwner);
    prompts.told.clear();

    // What the backup of the removed car should hold: the team folder without its .dat file and
    // the setups subfolder, both of which stay in the team folder.
    const Tree car = Without(teamTree(QStringLiteral("lotus")),
                             {QStringLiteral("lotus.dat"), QStringLiteral("setups")});
    // zarvcarorig.zarv holds, relative to the game folder, where the install moved the game's own
    // car. The trimmed text is appended to the game root to get that folder.
    const QString gameCarIn =
        kGame + QLatin1Char('\\') + QString::fromLatin1(read(lotus(QStringLiteral("zarvcarorig.zarv")))).trimmed();
    // A fixed backup clock makes the backup folder name predictable, so it can be spelled out in
    // full below.
    BackupClock::Scoped clock{FixedTime};
    EXPECT_EQ(remove(QStringLiteral("lotus"), QStringLiteral("Complete Car")), RemovalOutcome::Removed);
    EXPECT_EQ(prompts.asked.value(0).message, LoadResString(StringId::AskRemoveCar));
    EXPECT_EQ(prompts.asked.value(0).yesTooltip, LoadResString(StringId::TipRemoveCar));
    EXPECT_EQ(prompts.asked.value(0).noTooltip, LoadResString(StringId::TipKeepCar));
    // The removed car is kept, the game's car is back, and the notice says both.
    const QString backups = kGame + QStringLiteral("\\cars\\replacedcars\\");
    const QString removedIn = backups + QStringLiteral("lotus5320021479\\");
    ASSERT_EQ(prompts.told.size(), 1);
    EXPECT_TRUE(prompts.told[0].message.startsWith(LoadResString(StringId::CarRemoved)));
    // The notice is built by CarPutBack from the removal text, the folder the game's car came back
    // from, and the folder the removed car went to.
    EXPECT_EQ(prompts.told[0].message, AddOnMessages::CarPutBack(LoadResString(StringId::CarRemoved), gameCarIn, removedIn));
    // The backup holds the removed car exactly, apart from the entries AddOnFiles::CarFiles names.
    EXPECT_EQ(Without(Snapshot(game.host(removedIn)), {AddOnFiles::CarFiles}), car);
    // The team folder is the game's car again, with the player's setups folder and file still
    // there.
    Tree expected = gameCar;
    expected.insert(QStringLiteral("setups"), "<dir>");
    expected.insert(QStringLiteral("setups/monza.stp"), "setup");
    EXPECT_EQ(teamTree(QStringLiteral("lotus")), expected);
    // The folder the game's car was taken back from is deleted once it is empty.
    EXPECT_FALSE(game.exists(gameCarIn)); // emptied, it goes
    QStringList names;
    // With the car and its records gone, nothing is listed as installed.
    ListInstalledAddOnNames(teamPath(QStringLiteral("lotus")), names);
    EXPECT_TRUE(names.isEmpty());
}

TEST_F(RemoveTest, AnAccessoryNamedCompleteCarWithoutAnAddOnCarIsRemovedAsAnAccessory)
{
    const Tree before = teamTree(QStringLiteral("ferrari"));
    // An accessory that happens to be named "Complete Car", installed over the game's own car and
    // replacing one texture.
    PackageItemSpec item{QStringLiteral("Complete Car"), QStringLiteral("accessory"),
                         {{QStringLiteral("fer8.mip"), "new texture"}}, std::nullopt, std::nullopt};
    ASSERT_EQ(InstallPackageItem(package(QStringLiteral("cc"), {QStringLiteral("ferrari"), {item}}), item.name, prompts),
              InstallOutcome::Installed);
    // No add-on car is installed here, so the name alone does not make this a car removal.
    EXPECT_FALSE(RemovesCompleteCar(QStringLiteral("ferrari"), QStringLiteral("Complete Car")));
    EXPECT_EQ(remove(QStringLiteral("ferrari"), QStringLiteral("Complete Car")), RemovalOutcome::Removed);
    // The accessory question is asked, not the car question, and only the texture is restored.
    EXPECT_EQ(prompts.asked.value(0).message, LoadResString(StringId::AskRemoveAccessory));
    EXPECT_EQ(teamTree(QStringLiteral("ferrari")), before); // the game's car is still there
}

TEST_F(RemoveTest, AnAccessoryNamedCompleteCarOverAnAddOnCarGoesWithTheCar)
{
    const Tree gameCar = teamTree(QStringLiteral("lotus"));
    const QString pkg = package(QStringLiteral("lotus"), LotusPackage());
    ASSERT_EQ(InstallPackageItem(pkg, QStringLiteral("Complete Lotus"), prompts), InstallOutcome::Installed);
    PackageItemSpec item{QStringLiteral("Complete Car"), QStringLiteral("accessory"),
                         {{QStringLiteral("extra.mip"), "x"}}, std::nullopt, std::nullopt};
    ASSERT_EQ(InstallPackageItem(package(QStringLiteral("cc"), {QStringLiteral("lotus"), {item}}), item.name, prompts),
              InstallOutcome::Installed);
    // Over an add-on car, an item named "Complete Car" is treated as the car itself.
    EXPECT_TRUE(RemovesCompleteCar(QStringLiteral("lotus"), QStringLiteral("Complete Car")));
    EXPECT_EQ(remove(QStringLiteral("lotus"), QStringLiteral("Complete Car")), RemovalOutcome::Removed);
    // Removing the car also takes the accessory of the same name, leaving the game's car exactly
    // as before.
    EXPECT_EQ(teamTree(QStringLiteral("lotus")), gameCar); // the accessory went with the car
}

TEST_F(RemoveTest, AnsweringNoChangesNothing)
{
    seedAccessory();
    const Tree before = gameTree();
    // The recorder's answer to the confirmation becomes No.
    prompts.answer = false;
    EXPECT_EQ(remove(QStringLiteral("lotus"), QStringLiteral("Wing")), RemovalOutcome::Declined);
    EXPECT_EQ(gameTree(), before);
    EXPECT_EQ(relisted, 0);
    EXPECT_TRUE(prompts.told.isEmpty());
}

// Without the team folder, removal fails with one error report in the handler style and shows no
// notice.
TEST_F(RemoveTest, AMissingTeamFolderIsReportedAndNothingIsListedOrTold)
{
    QDir(teamHost(QStringLiteral("brm"))).removeRecursively();
    EXPECT_EQ(remove(QStringLiteral("brm"), QStringLiteral("Wing")), RemovalOutcome::Failed);
    ASSERT_EQ(prompts.reports.size(), 1);
    // The report text is the error number, its description and the missing team folder's path, one
    // per line.
    EXPECT_EQ(prompts.reports[0].text, QStringLiteral("76\nPath not found\nC:\\sierra\\gpl\\cars\\cars67\\brm"));
    EXPECT_EQ(prompts.reports[0].style, ReportStyle::HandlerError);
    EXPECT_EQ(relisted, 0);
    EXPECT_TRUE(prompts.told.isEmpty());
}

TEST_F(RemoveTest, CooperAccessoryIsRemovedFromCoventry)
{
    const Tree before = teamTree(QStringLiteral("coventry"));
    // The team is chosen by name at install; the accessory goes into the coventry folder.
    prompts.teams = {QStringLiteral("Cooper")};
    ASSERT_EQ(InstallPackageItem(package(QStringLiteral("any"), AnyTeamPackage()), QStringLiteral("Racing Mirrors"),
                                 prompts),
              InstallOutcome::Installed);
    ASSERT_NE(teamTree(QStringLiteral("coventry")), before);
    // Removal is addressed by list position 2, which maps to coventry, and must undo the install
    // completely.
    EXPECT_EQ(remove(TeamFolderAtListPosition(2), QStringLiteral("Racing Mirrors")), RemovalOutcome::Removed);
    EXPECT_EQ(teamTree(QStringLiteral("coventry")), before);
}
