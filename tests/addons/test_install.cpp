// SPDX-License-Identifier: GPL-3.0-or-later
// Installing package items: the complete car with its backup, the accessory
// cases A, B, C and the refusal, and everything refused before any change.
#include "AddOnTestSupport.h"

#include "ModalRecorder.h"
#include "addons/AddOnMessages.h"
#include "addons/Installer.h"
#include "addons/PackageReader.h"
#include "addons/Remover.h"
#include "resources/StringTable.h"
#include "platform/VbError.h"

#include <QCryptographicHash>
#include <QMessageBox>

namespace {
const QString kStamp = QStringLiteral("5320021479");

// The record as the installer must write it: the header block, then two
// lines per file in the item folder's listing order, pictures left out.
QByteArray ExpectedRecord(const std::optional<QString>& standard, const QString& itemHost,
                          const QMap<QString, bool>& replaced, int sequence = 1)
{
    QByteArray out;
    if (standard)
        out += "[standardfile]\r\nstandard = " + standard->toLatin1() + "\r\n\r\n";
    out += "[accessories]\r\n";
    int k = 1;
    QByteArray checks;
    for (const QString& f : QDir(itemHost).entryList(QDir::Files, QDir::Unsorted)) {
        if (AddOnFiles::IsItemPicture(f))
            continue;
        // Each file's size and SHA-256, as it went in.
        QFile file(itemHost + QLatin1Char('/') + f);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        checks += "file" + QByteArray::number(k) + " = " + QByteArray::number(bytes.size()) + ' '
            + QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + "\r\n";
        out += "file" + QByteArray::number(k++) + " = " + f.toLatin1() + "\r\n";
        out += f.toLatin1() + (replaced.value(f) ? " = replaced existing\r\n" : " = just added\r\n");
    }
    out += "\r\n[install]\r\nsequence = " + QByteArray::number(sequence) + "\r\n";
    if (!checks.isEmpty())
        out += "\r\n[installedfiles]\r\n" + checks;
    return out;
}
}

class InstallTest : public AddOnTest
{
protected:
    InstallOutcome install(const QString& packageFolder, const QString& item)
    {
        return InstallPackageItem(packageFolder, item, prompts);
    }
    QString record(const QString& team, const QString& item) const
    {
        return teamPath(team) + QLatin1Char('\\') + AddOnFiles::Record(item);
    }
    BackupClock::Scoped clock{FixedTime};
};

TEST_F(InstallTest, CompleteCarMovesTheOldCarToABackupAndKeepsTheDatFile)
{
    const QString lotus = package(QStringLiteral("lotus"), LotusPackage());
    const Tree before = teamTree(QStringLiteral("lotus"));

    ASSERT_EQ(install(lotus, QStringLiteral("Complete Lotus")), InstallOutcome::Installed);
    // The notice names the folder that holds the game's own car.
    const QString kept = kGame + QStringLiteral("\\cars\\replacedcars\\lotus") + kStamp + QLatin1Char('\\');
    EXPECT_EQ(prompts.messages(), QStringList{AddOnMessages::CarKeptIn(LoadResString(StringId::CarAdded), kept)});

    // The old car, without lotus.dat, is in the backup folder, byte for byte.
    const Tree backup = Snapshot(game.host(kept));
    EXPECT_EQ(Without(backup, {AddOnFiles::CarFiles}), Without(before, {QStringLiteral("lotus.dat")}));
    // With the list of what it must hold to be whole: each file and its size.
    for (auto it = backup.begin(); it != backup.end(); ++it) {
        if (it.key() == AddOnFiles::CarFiles)
            continue;
        EXPECT_TRUE(backup.value(AddOnFiles::CarFiles).contains(QByteArray::number(it.value().size()) + '\t' + it.key().toLatin1() + "\r\n"))
            << it.key().toStdString();
    }

    const Tree after = teamTree(QStringLiteral("lotus"));
    EXPECT_EQ(after.value(QStringLiteral("lotus.dat")), before.value(QStringLiteral("lotus.dat")));
    EXPECT_EQ(after.value(QStringLiteral("zarvcardesc.zarv")), *LotusPackage().items[0].description);
    EXPECT_EQ(after.value(QStringLiteral("zarvcarbmp.bmp")), TinyBitmap(0x1b5e20));
    EXPECT_EQ(after.value(QStringLiteral("zarvcarorig.zarv")), "cars\\replacedcars\\lotus" + kStamp.toLatin1() + "\\\r\n");
    QStringList expected{"lotus.dat", "zarvcardesc.zarv", "zarvcarbmp.bmp", "zarvcarorig.zarv"};
    const PackageSpec spec = LotusPackage();
    for (const PackageFile& f : spec.items[0].files) {
        if (f.name == QLatin1String("zarv.bmp"))
            continue;
        expected.append(f.name);
        EXPECT_EQ(after.value(f.name), f.bytes) << f.name.toStdString();
    }
    expected.sort();
    EXPECT_EQ(after.keys(), expected);
}

TEST_F(InstallTest, CarIntoAFolderWithOnlyItsDatFileMakesNoBackup)
{
    for (const QString& f : QDir(teamHost(QStringLiteral("lotus"))).entryList(QDir::Files))
        if (f != QLatin1String("lotus.dat"))
            QFile::remove(teamHost(QStringLiteral("lotus")) + QLatin1Char('/') + f);
    ASSERT_EQ(install(package(QStringLiteral("lotus"), LotusPackage()), QStringLiteral("Complete Lotus")),
              InstallOutcome::Installed);
    EXPECT_FALSE(game.exists(kGame + QStringLiteral("\\cars\\replacedcars")));
}

TEST_F(InstallTest, CarBringingTheTeamDatFileLeavesTheGamesOwn)
{
    PackageSpec spec = LotusPackage();
    spec.items[0].files.append({QStringLiteral("LOTUS.DAT"), "package data"});
    const QByteArray dat = read(teamPath(QStringLiteral("lotus")) + QStringLiteral("\\lotus.dat"));
    ASSERT_EQ(install(package(QStringLiteral("lotus"), spec), QStringLiteral("Complete Lotus")),
              InstallOutcome::Installed);
    EXPECT_EQ(read(teamPath(QStringLiteral("lotus")) + QStringLiteral("\\lotus.dat")), dat);
    EXPECT_FALSE(teamTree(QStringLiteral("lotus")).contains(QStringLiteral("LOTUS.DAT")));
}

TEST_F(InstallTest, SecondAddOnCarMovesTheFirstWithItsAccessoriesIntoADatedBackup)
{
    const QString lotus = package(QStringLiteral("lotus"), LotusPackage());
    ASSERT_EQ(install(lotus, QStringLiteral("Complete Lotus")), InstallOutcome::Installed);
    ASSERT_EQ(install(lotus, QStringLiteral("Wheel Pack")), InstallOutcome::Installed);
    const QString carBackups = kGame + QStringLiteral("\\cars\\replacedcars");
    const Tree backups = Snapshot(game.host(carBackups));
    const Tree firstCar = Without(teamTree(QStringLiteral("lotus")), {QStringLiteral("lotus.dat")});

    // Another Lotus, with no description and no picture.
    PackageItemSpec car{QStringLiteral("Lotus 33"), QStringLiteral("car"),
                        {{QStringLiteral("lot33.3do"), "shape 33"}, {QStringLiteral("lot33.mip"), "texture 33"}},
                        std::nullopt, std::nullopt};
    prompts.told.clear();
    ASSERT_EQ(install(package(QStringLiteral("lotus33"), {QStringLiteral("LOTUS"), {car}}), QStringLiteral("Lotus 33")),
              InstallOutcome::Installed);

    // The first add-on car, its accessory's files and record included, is kept
    // beside the game's own car, which stays untouched.
    const QString second = QStringLiteral("lotus") + kStamp + QLatin1Char('1');
    const Tree now = Snapshot(game.host(carBackups));
    EXPECT_EQ(Without(now, {second}), backups);
    EXPECT_EQ(Without(Snapshot(game.host(carBackups + QLatin1Char('\\') + second)), {AddOnFiles::CarFiles}), firstCar);
    EXPECT_EQ(prompts.messages(),
              QStringList{AddOnMessages::CarKeptIn(LoadResString(StringId::CarAdded), carBackups + QLatin1Char('\\') + second + QLatin1Char('\\'))});

    const Tree after = teamTree(QStringLiteral("lotus"));
    EXPECT_EQ(after.keys(), (QStringList{"lot33.3do", "lot33.mip", "lotus.dat", "zarvcardesc.zarv", "zarvcarorig.zarv"}));
    EXPECT_EQ(after.value(QStringLiteral("zarvcardesc.zarv")), QByteArray("DO NOT DELETE OR MOVE THIS FOLDER\r\n"));
}

TEST_F(InstallTest, CaseABacksUpWhatItOverwritesSoThePackageCanGo)
{
    const QString lotus = package(QStringLiteral("lotus"), LotusPackage());
    ASSERT_EQ(install(lotus, QStringLiteral("Complete Lotus")), InstallOutcome::Installed);
    const Tree before = teamTree(QStringLiteral("lotus"));
    ASSERT_EQ(install(lotus, QStringLiteral("Wheel Pack")), InstallOutcome::Installed);
    EXPECT_EQ(prompts.messages().last(), LoadResString(StringId::AccessoriesAdded));

    // The record names its own backup folder, relative to the game folder.
    const QString backup = QStringLiteral("cars\\replacedaccessories\\lotus") + kStamp + QLatin1Char('\\');
    EXPECT_EQ(read(record(QStringLiteral("lotus"), QStringLiteral("Wheel Pack"))),
              ExpectedRecord(backup, game.host(lotus + QStringLiteral("\\Wheel Pack")),
                             {{QStringLiteral("lotwheel.mip"), true}, {QStringLiteral("lot10.mip"), true}}));
    EXPECT_EQ(Snapshot(game.host(kGame + QLatin1Char('\\') + backup)),
              (Tree{{QStringLiteral("lotwheel.mip"), before.value(QStringLiteral("lotwheel.mip"))},
                    {QStringLiteral("lot10.mip"), before.value(QStringLiteral("lot10.mip"))}}));
    const Tree after = teamTree(QStringLiteral("lotus"));
    EXPECT_EQ(after.value(QStringLiteral("zarvdesc_Wheel Pack.zarv")), *LotusPackage().items[1].description);
    EXPECT_EQ(after.value(QStringLiteral("zarvjpg_Wheel Pack.jpg")), TinyJpeg(0x303030));
    EXPECT_FALSE(after.contains(QStringLiteral("zarvbmp_Wheel Pack.bmp")));

    // The player deletes the downloaded package; the removal still restores the car.
    QDir(game.host(lotus)).removeRecursively();
    EXPECT_EQ(RemoveAddOn(QStringLiteral("lotus"), QStringLiteral("Wheel Pack"), prompts), RemovalOutcome::Removed);
    EXPECT_EQ(teamTree(QStringLiteral("lotus")), before);
}

TEST_F(InstallTest, CaseAWhoseCarFolderDiffersFromTheTeamFolderBacksUp)
{
    // Another package's car is installed: the Lotus package's car folder
    // would restore the wrong files, so what is overwritten is backed up.
    PackageItemSpec other{QStringLiteral("Other Lotus"), QStringLiteral("car"),
                          {{QStringLiteral("lot10.mip"), "other car's texture"}}, std::nullopt, std::nullopt};
    ASSERT_EQ(install(package(QStringLiteral("other"), {QStringLiteral("lotus"), {other}}), QStringLiteral("Other Lotus")),
              InstallOutcome::Installed);
    const QString lotus = package(QStringLiteral("lotus"), LotusPackage());
    ASSERT_EQ(install(lotus, QStringLiteral("Wheel Pack")), InstallOutcome::Installed);

    const QString backup = QStringLiteral("cars\\replacedaccessories\\lotus") + kStamp + QLatin1Char('\\');
    EXPECT_EQ(read(record(QStringLiteral("lotus"), QStringLiteral("Wheel Pack"))),
              ExpectedRecord(backup, game.host(lotus + QStringLiteral("\\Wheel Pack")),
                             {{QStringLiteral("lot10.mip"), true}}));
    EXPECT_EQ(read(kGame + QLatin1Char('\\') + backup + QStringLiteral("lot10.mip")), QByteArray("other car's texture"));
}

TEST_F(InstallTest, CaseBBacksUpWhatItOverwritesAndWritesTheRecordInCaseCForm)
{
    const QString lotus = package(QStringLiteral("lotus"), LotusPackage());
    ASSERT_EQ(install(lotus, QStringLiteral("Complete Lotus")), InstallOutcome::Installed);
    const QByteArray carMirror = read(teamPath(QStringLiteral("lotus")) + QStringLiteral("\\lotmirr.mip"));
    // Mirrors on its own: item 1 is an accessory, so there is no standard folder.
    const QString mirrors = package(QStringLiteral("mirrors"), {QStringLiteral("lotus"), {LotusPackage().items[2]}});
    ASSERT_EQ(install(mirrors, QStringLiteral("Mirrors")), InstallOutcome::Installed);

    const QString backup = QStringLiteral("cars\\replacedaccessories\\lotus") + kStamp + QLatin1Char('\\');
    EXPECT_EQ(read(record(QStringLiteral("lotus"), QStringLiteral("Mirrors"))),
              ExpectedRecord(backup, game.host(mirrors + QStringLiteral("\\Mirrors")),
                             {{QStringLiteral("lotmirr.mip"), true}}));
    EXPECT_EQ(Snapshot(game.host(kGame + QLatin1Char('\\') + backup)), (Tree{{QStringLiteral("lotmirr.mip"), carMirror}}));
    // No description file in the package: none is written.
    EXPECT_FALSE(teamTree(QStringLiteral("lotus")).contains(QStringLiteral("zarvdesc_Mirrors.zarv")));
}

TEST_F(InstallTest, CaseBWithNothingOverwrittenWritesAPlainRecord)
{
    ASSERT_EQ(install(package(QStringLiteral("lotus"), LotusPackage()), QStringLiteral("Complete Lotus")),
              InstallOutcome::Installed);
    prompts.teams = {QStringLiteral("Lotus")};
    const QString any = package(QStringLiteral("any"), AnyTeamPackage());
    ASSERT_EQ(install(any, QStringLiteral("Racing Mirrors")), InstallOutcome::Installed);
    EXPECT_EQ(read(record(QStringLiteral("lotus"), QStringLiteral("Racing Mirrors"))),
              ExpectedRecord(std::nullopt, game.host(any + QStringLiteral("\\Racing Mirrors")), {}));
    EXPECT_FALSE(game.exists(kGame + QStringLiteral("\\cars\\replacedaccessories")));
}

TEST_F(InstallTest, CaseCBacksUpTheTeamFolderFilesItReplaces)
{
    const QString brabham = package(QStringLiteral("brabham"), CarSecondPackage());
    const Tree before = teamTree(QStringLiteral("brabham"));
    const QByteArray original = before.value(QStringLiteral("bra1.mip"));
    ASSERT_EQ(install(brabham, QStringLiteral("Brabham Decals")), InstallOutcome::Installed);

    // The parent is new, so the record carries its first spelling.
    const QString backup = QStringLiteral("cars\\replacedaccessories\\brabham") + kStamp + QLatin1Char('\\');
    EXPECT_EQ(read(record(QStringLiteral("brabham"), QStringLiteral("Brabham Decals"))),
              ExpectedRecord(backup, game.host(brabham + QStringLiteral("\\Brabham Decals")),
                             {{QStringLiteral("bra1.mip"), true}}));
    EXPECT_EQ(Snapshot(game.host(kGame + QLatin1Char('\\') + backup)), (Tree{{QStringLiteral("bra1.mip"), original}}));

    // Again within the same second: the first installation is undone, then
    // the item goes in afresh, backed up under the counter and the parent's
    // other spelling, so a removal brings back the game's own files.
    ASSERT_EQ(install(brabham, QStringLiteral("Brabham Decals")), InstallOutcome::Installed);
    const QString second = QStringLiteral("cars\\replacedAccessories\\brabham") + kStamp + QStringLiteral("1\\");
    EXPECT_EQ(read(record(QStringLiteral("brabham"), QStringLiteral("Brabham Decals"))),
              ExpectedRecord(second, game.host(brabham + QStringLiteral("\\Brabham Decals")),
                             {{QStringLiteral("bra1.mip"), true}}, 2));
    EXPECT_EQ(Snapshot(game.host(kGame + QLatin1Char('\\') + second)), (Tree{{QStringLiteral("bra1.mip"), original}}));
    EXPECT_EQ(RemoveAddOn(QStringLiteral("brabham"), QStringLiteral("Brabham Decals"), prompts), RemovalOutcome::Removed);
    EXPECT_EQ(teamTree(QStringLiteral("brabham")), before);
}

TEST_F(InstallTest, CaseCWithoutOverlapWritesNoStandardBlock)
{
    prompts.teams = {QStringLiteral("Ferrari")};
    const QString any = package(QStringLiteral("any"), AnyTeamPackage());
    ASSERT_EQ(install(any, QStringLiteral("Racing Mirrors")), InstallOutcome::Installed);
    EXPECT_EQ(read(record(QStringLiteral("ferrari"), QStringLiteral("Racing Mirrors"))),
              ExpectedRecord(std::nullopt, game.host(any + QStringLiteral("\\Racing Mirrors")), {}));
    EXPECT_FALSE(game.exists(kGame + QStringLiteral("\\cars\\replacedaccessories")));
    EXPECT_EQ(read(teamPath(QStringLiteral("ferrari")) + QStringLiteral("\\zarvbmp_Racing Mirrors.bmp")),
              TinyBitmap(0x8080ff));
}

TEST_F(InstallTest, CaseCOverAFolderHoldingOnlyItsDatFileBacksThatFileUp)
{
    for (const QString& f : QDir(teamHost(QStringLiteral("eagle"))).entryList(QDir::Files))
        if (f != QLatin1String("eagle.dat"))
            QFile::remove(teamHost(QStringLiteral("eagle")) + QLatin1Char('/') + f);
    const QByteArray dat = read(teamPath(QStringLiteral("eagle")) + QStringLiteral("\\eagle.dat"));
    PackageItemSpec data{QStringLiteral("Eagle Data"), QStringLiteral("accessory"),
                         {{QStringLiteral("Eagle.dat"), "tuned data"}}, std::nullopt, std::nullopt};
    ASSERT_EQ(install(package(QStringLiteral("eagle"), {QStringLiteral("eagle"), {data}}), QStringLiteral("Eagle Data")),
              InstallOutcome::Installed);
    const QString backup = kGame + QStringLiteral("\\cars\\replacedaccessories\\eagle") + kStamp + QLatin1Char('\\');
    EXPECT_EQ(read(backup + QStringLiteral("eagle.dat")), dat);
    EXPECT_EQ(read(teamPath(QStringLiteral("eagle")) + QStringLiteral("\\eagle.dat")), QByteArray("tuned data"));
}

TEST_F(InstallTest, AccessoryForACarThatIsNotInstalledIsRefused)
{
    const QString lotus = package(QStringLiteral("lotus"), LotusPackage());
    const Tree before = gameTree();
    EXPECT_EQ(install(lotus, QStringLiteral("Wheel Pack")), InstallOutcome::Refused);
    ASSERT_EQ(prompts.told.size(), 1);
    EXPECT_EQ(prompts.told[0].message, LoadResString(StringId::AccessoriesNeedTheirCar));
    EXPECT_EQ(prompts.told[0].width, 4500);
    EXPECT_EQ(prompts.told[0].height, 2000);
    EXPECT_EQ(gameTree(), before);
}

TEST_F(InstallTest, NumberingSkipsThePictureWhateverTheListingOrder)
{
    // zarv.bmp written first, between and last; each into a team folder of its own.
    const char* const teams[] = {"ferrari", "eagle", "brm"};
    for (int at = 0; at < 3; ++at) {
        QList<PackageFile> files{{QStringLiteral("one.mip"), "1"}, {QStringLiteral("two.mip"), "2"}};
        files.insert(at, {QStringLiteral("zarv.bmp"), TinyBitmap(0xff0000)});
        PackageItemSpec item{QStringLiteral("Pack%1").arg(at), QStringLiteral("accessory"), files, std::nullopt,
                             std::nullopt};
        const QString team = QString::fromLatin1(teams[at]);
        const QString folder = package(item.name, {team, {item}});
        ASSERT_EQ(install(folder, item.name), InstallOutcome::Installed);
        const QByteArray text = read(record(team, item.name));
        EXPECT_EQ(text, ExpectedRecord(std::nullopt, game.host(folder + QLatin1Char('\\') + item.name), {}));
        EXPECT_TRUE(text.contains("file2 = ") && !text.contains("file3") && !text.contains("zarv.bmp"))
            << text.constData();
    }
}

TEST_F(InstallTest, CooperFromTheDescriptorOrTheChooserInstallsIntoCoventry)
{
    PackageItemSpec item{QStringLiteral("Cooper Mirrors"), QStringLiteral("accessory"),
                         {{QStringLiteral("covmirr.mip"), "mirror"}}, std::nullopt, std::nullopt};
    ASSERT_EQ(install(package(QStringLiteral("cooper"), {QStringLiteral("cooper"), {item}}), item.name),
              InstallOutcome::Installed);
    EXPECT_TRUE(game.exists(record(QStringLiteral("coventry"), item.name)));

    prompts.teams = {QStringLiteral("Cooper")};
    ASSERT_EQ(install(package(QStringLiteral("any"), AnyTeamPackage()), QStringLiteral("Racing Mirrors")),
              InstallOutcome::Installed);
    EXPECT_EQ(prompts.chooserShown, 1);
    EXPECT_TRUE(game.exists(record(QStringLiteral("coventry"), QStringLiteral("Racing Mirrors"))));
}

TEST_F(InstallTest, ATeamThatMatchesNothingEndsSilently)
{
    const Tree before = gameTree();
    // No team key at all.
    PackageSpec noKey = LotusPackage();
    noKey.team.reset();
    EXPECT_EQ(install(package(QStringLiteral("nokey"), noKey), QStringLiteral("Complete Lotus")), InstallOutcome::NoTeam);
    // The chooser's text names no team.
    prompts.teams = {QStringLiteral("Tyrrell")};
    EXPECT_EQ(install(package(QStringLiteral("any"), AnyTeamPackage()), QStringLiteral("Racing Mirrors")),
              InstallOutcome::NoTeam);
    EXPECT_EQ(prompts.chooserShown, 1);
    EXPECT_TRUE(prompts.told.isEmpty());
    EXPECT_EQ(gameTree(), before);
}

TEST_F(InstallTest, UnsafeNamesAreRefusedWithNothingWritten)
{
    const QString folder = package(QStringLiteral("bad"), LotusPackage());
    // A file whose name holds a separator (possible on this host) inside the item folder.
    QFile evil(game.host(folder + QStringLiteral("\\Mirrors")) + QStringLiteral("/..\\..\\driver.ini"));
    ASSERT_TRUE(evil.open(QIODevice::WriteOnly));
    evil.write("not a roster");
    evil.close();
    const Tree before = gameTree();
    const struct { const char* item; const char* team; const char* named; } cases[] = {
        {"..", "lotus", ".."},
        {"..\\..\\Mirrors", "lotus", "..\\..\\Mirrors"},
        {"a/b", "lotus", "a/b"},
        {"C:Wheel Pack", "lotus", "C:Wheel Pack"},
        {"Wheel\tPack", "lotus", "Wheel\tPack"},
        {"Wheel Pack", "..\\lotus", "..\\lotus"},
        {"Mirrors", "", "..\\..\\driver.ini"},
    };
    for (const auto& c : cases) {
        prompts.told.clear();
        prompts.teams = {QStringLiteral("Lotus")};
        EXPECT_EQ(InstallAddOn({true, QString::fromLatin1(c.team), folder + QLatin1Char('\\') + QLatin1String(c.item),
                                QString::fromLatin1(c.item), QString(), folder},
                               prompts),
                  InstallOutcome::Refused)
            << c.item;
        ASSERT_EQ(prompts.told.size(), 1) << c.item;
        EXPECT_TRUE(prompts.told[0].message.contains(QLatin1String(c.named))) << prompts.told[0].message.toStdString();
        EXPECT_EQ(gameTree(), before) << c.item;
    }
}

TEST_F(InstallTest, FileNamesTheRecordCannotHoldAreRefusedWithNothingWritten)
{
    for (const char* name : {"file1", "a=b.mip", "note;old.txt", "[x].mip", " lead.mip"}) {
        PackageItemSpec item{QStringLiteral("Odd"), QStringLiteral("accessory"),
                             {{QStringLiteral("lot10.mip"), "x"}, {QString::fromLatin1(name), "y"}}, std::nullopt,
                             std::nullopt};
        const QString folder = package(QStringLiteral("odd"), {QStringLiteral("lotus"), {item}});
        const Tree before = gameTree();
        prompts.told.clear();
        EXPECT_EQ(install(folder, QStringLiteral("Odd")), InstallOutcome::Refused) << name;
        ASSERT_EQ(prompts.told.size(), 1);
        EXPECT_TRUE(prompts.told[0].message.contains(QString::fromLatin1(name))) << name;
        EXPECT_EQ(gameTree(), before) << name;
        QDir(game.host(folder)).removeRecursively();
    }
}

TEST_F(InstallTest, AddFilesWithNoItemIsRefused)
{
    const QString folder = package(QStringLiteral("lotus"), LotusPackage());
    const Tree before = gameTree();
    EXPECT_EQ(install(folder, QString()), InstallOutcome::Refused);
    EXPECT_EQ(prompts.messages(), QStringList{AddOnMessages::NoItem()});
    EXPECT_EQ(gameTree(), before);
}

TEST_F(InstallTest, AMissingItemFolderFailsWithTheCriticalReportBeforeAnyChange)
{
    const QString lotus = package(QStringLiteral("lotus"), LotusPackage());
    QDir(game.host(lotus + QStringLiteral("\\Complete Lotus"))).removeRecursively();
    const Tree before = gameTree();
    EXPECT_EQ(install(lotus, QStringLiteral("Complete Lotus")), InstallOutcome::Failed);
    ASSERT_EQ(prompts.reports.size(), 1);
    EXPECT_EQ(prompts.reports[0].text, QStringLiteral("76 Path not found\nD:\\packages\\lotus\\Complete Lotus"));
    EXPECT_EQ(prompts.reports[0].style, ReportStyle::Critical);
    EXPECT_TRUE(prompts.told.isEmpty());
    EXPECT_EQ(gameTree(), before);
}

TEST_F(InstallTest, ADescriptorThatCannotBeReadRefusesBeforeAnyChange)
{
    // An accessory of a Lotus package: read whole, the descriptor names its
    // team and kind; a failed read must not make it a car for any team.
    const QString lotus = package(QStringLiteral("lotus"), LotusPackage());
    ASSERT_EQ(install(lotus, QStringLiteral("Complete Lotus")), InstallOutcome::Installed);
    for (const int number : {int(VbErr::PermissionDenied), int(VbErr::PathFileAccess)}) {
        const Tree before = gameTree();
        prompts.told.clear();
        prompts.reports.clear();
        {
            auto reads = std::make_shared<int>(0);
            FileFaults::Scoped fault([=](FileFaults::Op op, const QString& path) {
                if (op == FileFaults::Op::Read && path.endsWith(AddOnFiles::Descriptor, Qt::CaseInsensitive)
                    && ++*reads == 1)
                    throw VbError::onPath(number, path);
            });
            EXPECT_EQ(install(lotus, QStringLiteral("Wheel Pack")), InstallOutcome::NotRead) << number;
        }
        EXPECT_EQ(prompts.chooserShown, 0);
        EXPECT_EQ(gameTree(), before) << number;
        ASSERT_EQ(prompts.told.size(), 1) << number;
        EXPECT_EQ(prompts.told[0].message,
                  AddOnMessages::UnreadableDescriptor(lotus + QStringLiteral("\\zarvcar.zarv"),
                                                      QString::number(number) + QLatin1Char(' ')
                                                          + VbError::describe(number)));
    }
    // Read whole the next time, it installs as the accessory it is.
    prompts.told.clear();
    EXPECT_EQ(install(lotus, QStringLiteral("Wheel Pack")), InstallOutcome::Installed);
    EXPECT_EQ(prompts.messages(), QStringList{LoadResString(StringId::AccessoriesAdded)});
}
