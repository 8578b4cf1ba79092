// SPDX-License-Identifier: GPL-3.0-or-later
// Installing an accessory and removing it again leaves the team folder as it
// was, byte for byte and name for name; only backup folders remain. Over the
// fixture packages and over a seeded set of generated ones.
#include "AddOnTestSupport.h"

#include "addons/Installer.h"
#include "addons/Remover.h"
#include "roster/TeamTable.h"

namespace {
// Host-relative keys, with forward slashes as in Tree, of the two folders backups go into. They
// are left out of comparisons because installs and removals leave backups behind on purpose.
const QStringList kBackups{QStringLiteral("cars/replacedaccessories"), QStringLiteral("cars/replacedcars")};
}

class RoundTrip : public AddOnTest
{
protected:
    // Any outcome other than Installed fails the test at once, naming the item.
    void install(const QString& folder, const QString& item)
    {
        ASSERT_EQ(InstallPackageItem(folder, item, prompts), InstallOutcome::Installed) << item.toStdString();
    }
    // Any outcome other than Removed fails the test at once, naming the item.
    void remove(const QString& team, const QString& item)
    {
        ASSERT_EQ(RemoveAddOn(team, item, prompts), RemovalOutcome::Removed) << item.toStdString();
    }
    // The whole game tree except the backup folders: what a round trip must leave unchanged.
    Tree outsideBackups() const { return Without(gameTree(), kBackups); }
};

TEST_F(RoundTrip, FixturePackagesInEveryCase)
{
    const QString lotus = package(QStringLiteral("lotus"), LotusPackage());
    // A second package holding only the third item of the fixture package, for the same team.
    const QString mirrorsOnly = package(QStringLiteral("mirrors"), {QStringLiteral("lotus"), {LotusPackage().items[2]}});
    const QString brabham = package(QStringLiteral("brabham"), CarSecondPackage());
    const QString any = package(QStringLiteral("any"), AnyTeamPackage());

    // Accessories onto the game's own cars.
    Tree before = outsideBackups();
    install(brabham, QStringLiteral("Brabham Decals"));
    // The any-team package asks for a team; this name puts the accessory into the murasama folder,
    // where it is removed below.
    prompts.teams = {QStringLiteral("Honda")};
    install(any, QStringLiteral("Racing Mirrors"));
    // Proves the installs changed something, so the equality after the removals is not trivially
    // true.
    ASSERT_NE(outsideBackups(), before);
    remove(QStringLiteral("murasama"), QStringLiteral("Racing Mirrors"));
    // Removed in reverse order of installation.
    remove(QStringLiteral("brabham"), QStringLiteral("Brabham Decals"));
    EXPECT_EQ(outsideBackups(), before);

    // Accessories onto the car of their own package, two taken off in turn.
    install(lotus, QStringLiteral("Complete Lotus"));
    // Taken after the add-on car is installed, so the expected state includes that car.
    before = outsideBackups();
    install(lotus, QStringLiteral("Wheel Pack"));
    install(lotus, QStringLiteral("Mirrors"));
    remove(QStringLiteral("lotus"), QStringLiteral("Mirrors"));
    remove(QStringLiteral("lotus"), QStringLiteral("Wheel Pack"));
    EXPECT_EQ(outsideBackups(), before);

    // An accessory of another package, without a standard folder, onto that add-on car.
    install(mirrorsOnly, QStringLiteral("Mirrors"));
    ASSERT_NE(outsideBackups(), before);
    remove(QStringLiteral("lotus"), QStringLiteral("Mirrors"));
    EXPECT_EQ(outsideBackups(), before);
}

class GeneratedRoundTrip : public RoundTrip, public ::testing::WithParamInterface<unsigned>
{
};

// What the accessory goes onto.
enum class AccessoryOnto { GamesOwnCar, CarOfItsOwnPackage, AddOnCarOfAnotherPackage };

// A single seeded generator drives every random choice, so a failing seed reproduces the same
// team, files and order each run.
TEST_P(GeneratedRoundTrip, InstallThenRemoveRestoresTheTeamFolder)
{
    std::mt19937 rng(GetParam());
    // pick(n) draws uniformly from 0 to n-1.
    const auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    // Flips the case of each character with even odds, so team values, item names and player file
    // names reach the code in random case.
    const auto recase = [&](QString s) {
        for (QChar& c : s)
            if (pick(2))
                c = c.isUpper() ? c.toLower() : c.toUpper();
        return s;
    };

    // One of the seven team rows.
    const TeamRow& row = TeamTable[pick(7)];
    const QString folder = row.folder();
    // The package names its team either by display name or by folder, in random case.
    const QString teamValue = recase(pick(2) ? row.name() : row.folder());
    const QString teamHostPath = teamHost(folder);

    // The team folder as a player left it: sometimes bare, sometimes with files of their own.
    if (pick(5) == 0) {
        for (const QString& f : QDir(teamHostPath).entryList(QDir::Files))
            if (f.toLower() != folder + QStringLiteral(".dat"))
                QFile::remove(teamHostPath + QLatin1Char('/') + f);
    }
    // Zero to three player files with random names and contents. Names may repeat, in which case
    // the later write overwrites the earlier one.
    for (int i = pick(4); i > 0; --i)
        game.writeFile(teamPath(folder) + QLatin1Char('\\') + recase(QStringLiteral("My Setup %1.txt").arg(pick(9))),
                       QByteArray::number(pick(100000)));

    const auto onto = AccessoryOnto(pick(3));
    const QString itemName = recase(QStringLiteral("Gen Pack %1").arg(GetParam()));
    QStringList carFiles;
    PackageItemSpec car{QStringLiteral("Complete Gen"), QStringLiteral("car"), {}, std::nullopt, std::nullopt};
    if (onto != AccessoryOnto::GamesOwnCar) {
        // One to six add-on car files named from the team's prefix. A name already taken in any
        // case is skipped, so no two files differ only by case.
        for (int i = 1 + pick(6); i > 0; --i) {
            const QString name = row.prefix() + QString::number(pick(40)) + (pick(2) ? ".3do" : ".mip");
            if (!carFiles.contains(name, Qt::CaseInsensitive)) {
                carFiles.append(name);
                // The content is a random number repeated 1 to 20 times, giving files of varied
                // sizes.
                car.files.append({name, QByteArray::number(pick(1 << 30)).repeated(1 + pick(20))});
            }
        }
    }
    // The names an accessory may replace: the folder's own files when it goes onto the game's car,
    // otherwise the add-on car's files.
    QStringList overlap = onto == AccessoryOnto::GamesOwnCar ? QDir(teamHostPath).entryList(QDir::Files) : carFiles;
    // The team's .dat file is never offered for replacement.
    overlap.removeIf([&](const QString& f) { return f.toLower() == folder + QStringLiteral(".dat"); });

    const PackageItemSpec accessory = GeneratedAccessory(rng, overlap, folder, itemName);
    if (onto == AccessoryOnto::CarOfItsOwnPackage) {
        // Car and accessory come from one package; the accessory is later installed from that same
        // package folder.
        install(package(QStringLiteral("gen"), {teamValue, {car, accessory}}), car.name);
    } else if (onto == AccessoryOnto::AddOnCarOfAnotherPackage) {
        // The car comes from its own package, and the accessory from a separate one.
        install(package(QStringLiteral("gencar"), {teamValue, {car}}), car.name);
    }
    const QString accessoryPackage =
        onto == AccessoryOnto::CarOfItsOwnPackage ? QStringLiteral("D:\\packages\\gen") : package(QStringLiteral("genacc"), {teamValue, {accessory}});

    // Sometimes a second accessory goes on top, and both come off in reverse order.
    const bool second = pick(3) == 0;
    const PackageItemSpec other = GeneratedAccessory(rng, overlap, folder, itemName + QStringLiteral(" Extra"));
    // The second package names no team, so the installer asks; the team name set just before its
    // install answers.
    const QString otherPackage = second ? package(QStringLiteral("other"), {QString(), {other}}) : QString();

    // Snapshots taken after any car install and before the accessory, so they are the state the
    // removals must return to.
    const Tree team = teamTree(folder);
    const Tree outside = outsideBackups();

    install(accessoryPackage, itemName);
    // Every non-picture file must land with its package bytes. Pictures are stored under
    // record-derived names, so they are not looked up by their package name.
    for (const PackageFile& f : accessory.files)
        if (!AddOnFiles::IsItemPicture(f.name)) {
            EXPECT_EQ(read(teamPath(folder) + QLatin1Char('\\') + f.name), f.bytes) << f.name.toStdString();
        }
    // When present, the second accessory is installed on top and removed first, before the first
    // one.
    if (second) {
        prompts.teams = {recase(row.name())};
        install(otherPackage, other.name);
        remove(folder, other.name);
    }
    remove(folder, itemName);

    // The seed and the placement are printed on failure so the run can be repeated.
    EXPECT_EQ(teamTree(folder), team) << "seed " << GetParam() << " onto " << int(onto);
    EXPECT_EQ(outsideBackups(), outside);
}

// Seeds 1 to 60, since the range end is exclusive; each test is named Seed<n>.
INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedRoundTrip, ::testing::Range(1u, 61u),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return "Seed" + std::to_string(info.param);
                         });
