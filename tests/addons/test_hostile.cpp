// SPDX-License-Identifier: GPL-3.0-or-later
// Packages made carelessly or with intent: each is refused with a message that
// names what is wrong, before anything in the game folder changes; and game or
// package folders with names outside the code page work like any other.
#include "AddOnTestSupport.h"

#include "ModalRecorder.h"
#include "addons/AddOnMessages.h"
#include "addons/Installer.h"
#include "addons/Remover.h"
#include "app/Globals.h"
#include "resources/StringTable.h"

#include <fcntl.h>
#include <unistd.h>

namespace {
PackageItemSpec Accessory(const QString& name, const QList<PackageFile>& files)
{
    return {name, QStringLiteral("accessory"), files, std::nullopt, std::nullopt};
}
}

class HostileTest : public AddOnTest
{
protected:
    // Installs item of the package and expects a refusal naming `named`,
    // with the game folder exactly as before.
    void expectRefused(const QString& folder, const QString& item, const QString& named, const char* label)
    {
        const Tree before = gameTree();
        prompts.told.clear();
        EXPECT_EQ(InstallPackageItem(folder, item, prompts), InstallOutcome::Refused) << label;
        ASSERT_EQ(prompts.told.size(), 1) << label;
        EXPECT_TRUE(prompts.told[0].message.contains(named)) << label << ": " << prompts.told[0].message.toStdString();
        EXPECT_EQ(gameTree(), before) << label;
    }
};

TEST_F(HostileTest, BookkeepingNamesInAPackageAreRefused)
{
    // Over the game's own car and over an installed add-on car, as an
    // accessory's file and as a complete car's file.
    const QString lotus = package(QStringLiteral("lotus"), LotusPackage());
    for (const bool carFirst : {false, true}) {
        if (carFirst) {
            ASSERT_EQ(InstallPackageItem(lotus, QStringLiteral("Complete Lotus"), prompts), InstallOutcome::Installed);
        }
        for (const char* name : {"zarvcardesc.zarv", "ZARVCARBMP.BMP", "zarvcarjpg.jpg", "zarvcarorig.zarv",
                                 "zarvacc_Wheel Pack.zarv", "Zarvacc_Other.zarv", "zarvdesc_x.zarv", "zarvbmp_x.bmp",
                                 "ZarvJpg_x.jpg"}) {
            const QString file = QString::fromLatin1(name);
            const QList<PackageFile> files{{QStringLiteral("lotwheel.mip"), "wheel"}, {file, "planted"}};
            const QString accessory = package(QStringLiteral("acc"), {QStringLiteral("lotus"), {Accessory(QStringLiteral("Wheel Pack"), files)}});
            expectRefused(accessory, QStringLiteral("Wheel Pack"), file, name);
            const QString car = package(QStringLiteral("car"), {QStringLiteral("lotus"), {{QStringLiteral("Car"), QStringLiteral("car"), files, std::nullopt, std::nullopt}}});
            expectRefused(car, QStringLiteral("Car"), file, name);
            QDir(game.host(accessory)).removeRecursively();
            QDir(game.host(car)).removeRecursively();
        }
    }
}

TEST_F(HostileTest, UnfitPackagesAreRefused)
{
    const QString longName = QString(240, QLatin1Char('w'));
    const QString cyrillic = QStringLiteral("\u0437\u0435\u0440\u043a\u0430\u043b\u043e.mip");
    const struct
    {
        const char* label;
        PackageSpec spec;
        QString item;
        QString named;
    } cases[] = {
        {"car folder outside the package",
         {QStringLiteral("lotus"),
          {{QStringLiteral("..\\..\\gpl\\cars"), QStringLiteral("car"), {{QStringLiteral("x.3do"), "x"}}, std::nullopt, std::nullopt},
           Accessory(QStringLiteral("Wheel Pack"), {{QStringLiteral("lot10.mip"), "x"}})}},
         QStringLiteral("Wheel Pack"),
         QStringLiteral("..\\..\\gpl\\cars")},
        {"240-character accessory name",
         {QStringLiteral("lotus"), {Accessory(longName, {{QStringLiteral("lot10.mip"), "x"}})}},
         longName,
         longName},
        {"240-character file name",
         {QStringLiteral("lotus"), {Accessory(QStringLiteral("Long"), {{longName + QStringLiteral(".mip"), "x"}})}},
         QStringLiteral("Long"),
         longName},
        {"items that differ only in case",
         {QStringLiteral("lotus"),
          {Accessory(QStringLiteral("Wheel Pack"), {{QStringLiteral("a.mip"), "a"}}),
           Accessory(QStringLiteral("WHEEL PACK"), {{QStringLiteral("b.mip"), "b"}})}},
         QStringLiteral("Wheel Pack"),
         QStringLiteral("WHEEL PACK")},
        {"file name outside the record's code page",
         {QStringLiteral("lotus"), {Accessory(QStringLiteral("Mirrors"), {{cyrillic, "x"}})}},
         QStringLiteral("Mirrors"),
         cyrillic},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString folder = package(QStringLiteral("p%1").arg(n++), c.spec);
        expectRefused(folder, c.item, c.named, c.label);
    }
}

TEST_F(HostileTest, FileNamesTheHostHoldsButTheGameCannotAreRefusedNotSkipped)
{
    // Written straight to the host: bytes that are not text, and a second
    // file whose name differs from the first only in case.
    const struct { const char* label; const char* raw; QString named; } cases[] = {
        {"invalid UTF-8", "bad\xff\xfe.mip", QStringLiteral("not valid text")},
        {"case twin", "LOT10.MIP", QStringLiteral("LOT10.MIP")},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString folder = package(QStringLiteral("raw%1").arg(n++),
                                       {QStringLiteral("lotus"), {Accessory(QStringLiteral("Raw"), {{QStringLiteral("lot10.mip"), "x"}})}});
        const QByteArray path = QFile::encodeName(game.host(folder + QStringLiteral("\\Raw"))) + '/' + c.raw;
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0) << c.label;
        ASSERT_EQ(::write(fd, "bytes", 5), 5);
        ::close(fd);
        expectRefused(folder, QStringLiteral("Raw"), c.named, c.label);
    }
}

TEST_F(HostileTest, AForgedRecordNeverDeletesTheDatFileTheMarkerOrARecord)
{
    const QString lotus = teamPath(QStringLiteral("lotus"));
    game.writeFile(lotus + QStringLiteral("\\zarvcardesc.zarv"), "car\r\n");
    game.writeFile(lotus + QStringLiteral("\\zarvacc_Other.zarv"), "[accessories]\r\n");
    const struct { const char* label; const char* datState; RemovalOutcome outcome; } cases[] = {
        {"the .dat file said to be added", "just added", RemovalOutcome::Removed},
        // Replaced, but no copy of it is kept: it stays and the notice says so.
        {"the .dat file said to be replaced", "replaced existing", RemovalOutcome::Incomplete},
    };
    for (const auto& c : cases) {
        game.writeFile(lotus + QStringLiteral("\\zarvacc_Forged.zarv"),
                       QByteArray("[accessories]\r\nfile1 = LOTUS.DAT\r\nLOTUS.DAT = ") + c.datState
                           + "\r\nfile2 = zarvcardesc.zarv\r\nzarvcardesc.zarv = just added\r\n"
                             "file3 = zarvacc_Other.zarv\r\nzarvacc_Other.zarv = replaced existing\r\n");
        const Tree before = teamTree(QStringLiteral("lotus"));
        prompts.told.clear();
        EXPECT_EQ(RemoveAddOn(QStringLiteral("lotus"), QStringLiteral("Forged"), prompts), c.outcome) << c.label;
        EXPECT_EQ(teamTree(QStringLiteral("lotus")), Without(before, {QStringLiteral("zarvacc_Forged.zarv")})) << c.label;
        ASSERT_EQ(prompts.told.size(), 1);
        EXPECT_EQ(prompts.told[0].message.contains(QStringLiteral("LOTUS.DAT: ")), c.outcome == RemovalOutcome::Incomplete)
            << c.label;
    }
}

// The game in a folder whose name the 8-bit code page cannot hold, and the
// package in one too: everything installs and comes off again.
class NonLatinFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        game.buildInstallation(kNonLatinGame);
        game.useInstallation(kNonLatinGame);
    }
    QString team() const { return kNonLatinGame + QStringLiteral("\\cars\\cars67\\lotus"); }
    Tree teamTree() const { return Snapshot(game.host(team())); }

    const QString kNonLatinGame = QStringLiteral("C:\\\u0418\u0433\u0440\u044b\\gpl");
    GameFixture game;
    ScriptedPrompts prompts;
};

TEST_F(NonLatinFoldersTest, InstallAndRemoveWork)
{
    const QString folder = QStringLiteral("D:\\\u041f\u0430\u043a\u0435\u0442\u044b\\lotus");
    WritePackage(game, folder, LotusPackage());
    const Tree gameCar = teamTree();

    ASSERT_EQ(InstallPackageItem(folder, QStringLiteral("Complete Lotus"), prompts), InstallOutcome::Installed);
    const Tree addOnCar = teamTree();
    ASSERT_EQ(InstallPackageItem(folder, QStringLiteral("Wheel Pack"), prompts), InstallOutcome::Installed);
    ASSERT_EQ(InstallPackageItem(folder, QStringLiteral("Mirrors"), prompts), InstallOutcome::Installed);
    // The record holds only names the code page has: its backup is relative to the game folder.
    const QByteArray record = game.readFile(team() + QStringLiteral("\\zarvacc_Wheel Pack.zarv"));
    EXPECT_TRUE(record.contains("standard = cars\\replacedaccessories\\lotus")) << record.constData();
    EXPECT_FALSE(record.contains('?'));

    EXPECT_EQ(RemoveAddOn(QStringLiteral("lotus"), QStringLiteral("Wheel Pack"), prompts), RemovalOutcome::Removed);
    EXPECT_EQ(RemoveAddOn(QStringLiteral("lotus"), QStringLiteral("Mirrors"), prompts), RemovalOutcome::Removed);
    EXPECT_EQ(teamTree(), addOnCar);

    const QString origin = kNonLatinGame + QLatin1Char('\\')
        + QString::fromLatin1(game.readFile(team() + QStringLiteral("\\zarvcarorig.zarv"))).trimmed();
    EXPECT_EQ(RemoveAddOn(QStringLiteral("lotus"), QStringLiteral("Complete Car"), prompts), RemovalOutcome::Removed);
    // The game's own car is back from where the notice says.
    EXPECT_TRUE(prompts.messages().last().contains(origin)) << prompts.messages().last().toStdString();
    EXPECT_EQ(teamTree(), gameCar);
}
