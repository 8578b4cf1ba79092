// SPDX-License-Identifier: GPL-3.0-or-later
// Complete cars come and go as a chain: removing an add-on car puts back the
// car it replaced, from the backup its installation made, when that backup
// is whole; the removal is all or nothing, and one cut short is finished
// from remove mode.
#include "AddOnTestSupport.h"

#include "addons/AddOnMessages.h"
#include "addons/InstalledAddOns.h"
#include "addons/Installer.h"
#include "addons/Remover.h"
#include "platform/VbError.h"
#include "resources/StringTable.h"

namespace {
const QString kLotus = QStringLiteral("lotus");
const QString kCarBackups = kGame + QStringLiteral("\\cars\\replacedcars");

PackageSpec OtherCar(const QString& name, const QByteArray& tag)
{
    PackageItemSpec car{name, QStringLiteral("car"),
                        {{QStringLiteral("lot10.3do"), tag + " shape"}, {QStringLiteral("other.mip"), tag + " texture"}},
                        std::nullopt, std::nullopt};
    return {kLotus, {car}};
}

// Fails the nth operation of a kind whose path contains the text.
FileFaults::Hook FailAt(FileFaults::Op kind, const QString& within, int nth, int number)
{
    auto seen = std::make_shared<int>(0);
    return [=](FileFaults::Op op, const QString& path) {
        if (op == kind && path.contains(within, Qt::CaseInsensitive) && ++*seen == nth)
            throw VbError(number);
    };
}
}

class CarChainTest : public AddOnTest
{
protected:
    InstallOutcome install(const QString& folder, const QString& item) { return InstallPackageItem(folder, item, prompts); }
    RemovalOutcome removeCar() { return RemoveAddOn(kLotus, AddOnFiles::CompleteCar, prompts); }
    QStringList listed() const
    {
        QStringList names;
        ListInstalledAddOnNames(teamPath(kLotus), names);
        return names;
    }
    QString carBackup(int n) const
    {
        return kCarBackups + QStringLiteral("\\lotus5320021479") + (n ? QString::number(n) : QString()) + QLatin1Char('\\');
    }
    BackupClock::Scoped clock{FixedTime};
};

TEST_F(CarChainTest, RemovingACarPutsBackTheCarItReplaced)
{
    const Tree gameCar = teamTree(kLotus);
    const QString lotus = package(QStringLiteral("lotus"), LotusPackage());
    const QString other = package(QStringLiteral("other"), OtherCar(QStringLiteral("Other"), "other"));

    // car, removal, car, removal: the game's own car comes back each time.
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(install(lotus, QStringLiteral("Complete Lotus")), InstallOutcome::Installed) << round;
        const Tree addOn = teamTree(kLotus);
        prompts.told.clear();
        ASSERT_EQ(removeCar(), RemovalOutcome::Removed) << round;
        EXPECT_EQ(teamTree(kLotus), gameCar) << round;
        ASSERT_EQ(prompts.told.size(), 1);
        EXPECT_TRUE(prompts.told[0].message.startsWith(LoadResString(StringId::CarRemoved)));
        EXPECT_TRUE(prompts.told[0].message.contains(QStringLiteral("put back"))) << prompts.told[0].message.toStdString();
    }

    // Two add-on cars stacked: each removal brings back the one before.
    ASSERT_EQ(install(lotus, QStringLiteral("Complete Lotus")), InstallOutcome::Installed);
    ASSERT_EQ(install(lotus, QStringLiteral("Wheel Pack")), InstallOutcome::Installed);
    const Tree firstAddOn = teamTree(kLotus);
    ASSERT_EQ(install(other, QStringLiteral("Other")), InstallOutcome::Installed);
    ASSERT_EQ(removeCar(), RemovalOutcome::Removed);
    EXPECT_EQ(teamTree(kLotus), firstAddOn);
    EXPECT_EQ(listed(), (QStringList{AddOnFiles::CompleteCar, QStringLiteral("Wheel Pack")}));
    ASSERT_EQ(removeCar(), RemovalOutcome::Removed);
    EXPECT_EQ(teamTree(kLotus), gameCar);
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(CarChainTest, WithItsBackupNoLongerWholeTheTeamHasNoCarAndTheNoticeNamesBoth)
{
    const QString lotus = package(QStringLiteral("lotus"), LotusPackage());
    const QString other = package(QStringLiteral("other"), OtherCar(QStringLiteral("Other"), "other"));
    ASSERT_EQ(install(lotus, QStringLiteral("Complete Lotus")), InstallOutcome::Installed);
    ASSERT_EQ(install(other, QStringLiteral("Other")), InstallOutcome::Installed);
    const QString gameCarIn = carBackup(0);
    const QString firstAddOnIn = carBackup(1);
    ASSERT_TRUE(game.exists(firstAddOnIn + QStringLiteral("lot49 shadow.shd")));
    // The player takes one file out of the first add-on car's backup.
    QFile::remove(game.host(firstAddOnIn + QStringLiteral("lot10.mip")));
    const Tree firstBackup = Snapshot(game.host(firstAddOnIn));
    prompts.told.clear();
    ASSERT_EQ(removeCar(), RemovalOutcome::Removed);
    const QString removedIn = carBackup(2);
    EXPECT_EQ(teamTree(kLotus).keys(), QStringList{"lotus.dat"});
    EXPECT_EQ(Snapshot(game.host(firstAddOnIn)), firstBackup); // left as it was
    EXPECT_EQ(prompts.messages(),
              QStringList{AddOnMessages::NoCarNow(LoadResString(StringId::CarRemoved), removedIn, firstAddOnIn, gameCarIn, true)});
    const QString said = prompts.told.value(0).message;
    EXPECT_TRUE(said.contains(removedIn) && said.contains(gameCarIn) && said.contains(firstAddOnIn)) << said.toStdString();
}

TEST_F(CarChainTest, ACarRemovalThatFailsPartWayPutsEverythingBack)
{
    const QString lotus = package(QStringLiteral("lotus"), LotusPackage());
    ASSERT_EQ(install(lotus, QStringLiteral("Complete Lotus")), InstallOutcome::Installed);
    ASSERT_EQ(install(lotus, QStringLiteral("Wheel Pack")), InstallOutcome::Installed);
    const Tree game0 = gameTree();
    const Tree gameCar = Without(Snapshot(game.host(carBackup(0))), {AddOnFiles::CarFiles});
    // The 4th move fails (a file held open by the running game), on the way
    // out, or on the way back of the game's car.
    for (const int nth : {1, 4, 13, 16}) {
        prompts.told.clear();
        prompts.reports.clear();
        {
            FileFaults::Scoped fault(FailAt(FileFaults::Op::Move, QStringLiteral("lotus"), nth, VbErr::PermissionDenied));
            EXPECT_EQ(removeCar(), RemovalOutcome::Failed) << nth;
        }
        EXPECT_EQ(prompts.errors(), QList<int>{70}) << nth;
        EXPECT_EQ(gameTree(), game0) << nth;
        EXPECT_EQ(listed(), (QStringList{AddOnFiles::CompleteCar, QStringLiteral("Wheel Pack")})) << nth;
    }
    // Run again without the fault, it goes through.
    ASSERT_EQ(removeCar(), RemovalOutcome::Removed);
    EXPECT_EQ(Without(teamTree(kLotus), {QStringLiteral("lotus.dat")}), gameCar);
    // The next car install calls nothing stray "the car that was there before".
    prompts.told.clear();
    ASSERT_EQ(install(lotus, QStringLiteral("Complete Lotus")), InstallOutcome::Installed);
    EXPECT_EQ(Without(Snapshot(game.host(carBackup(2))), {AddOnFiles::CarFiles}), gameCar);
}

TEST_F(CarChainTest, ARemovalThatCannotGoBackSaysWhereThePartsAreAndFinishesWhenRunAgain)
{
    const QString lotus = package(QStringLiteral("lotus"), LotusPackage());
    ASSERT_EQ(install(lotus, QStringLiteral("Complete Lotus")), InstallOutcome::Installed);
    const Tree gameCar = Without(Snapshot(game.host(carBackup(0))), {AddOnFiles::CarFiles});
    prompts.told.clear();
    {
        // The 4th move out fails, and so does every move back.
        auto moves = std::make_shared<int>(0);
        FileFaults::Scoped fault([=](FileFaults::Op op, const QString& path) {
            if (op != FileFaults::Op::Move)
                return;
            ++*moves;
            if (*moves == 4 || (*moves > 4 && path.contains(QStringLiteral("replacedcars"), Qt::CaseInsensitive)))
                throw VbError(VbErr::PermissionDenied);
        });
        EXPECT_EQ(removeCar(), RemovalOutcome::Failed);
    }
    const QString removedIn = carBackup(1);
    ASSERT_EQ(prompts.told.size(), 1) << prompts.messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(prompts.told[0].message,
              AddOnMessages::CarRemovalSplit(teamPath(kLotus), removedIn, QString(), QStringLiteral("70 Permission denied")));
    EXPECT_EQ(listed().value(0), AddOnFiles::CompleteCar);
    // An installation waits for the removal to be finished.
    prompts.told.clear();
    EXPECT_EQ(install(lotus, QStringLiteral("Complete Lotus")), InstallOutcome::Refused);
    EXPECT_EQ(prompts.messages(), QStringList{AddOnMessages::CarRemovalUnfinished()});
    // Finished from remove mode, into the same folder.
    prompts.told.clear();
    ASSERT_EQ(removeCar(), RemovalOutcome::Removed);
    EXPECT_EQ(prompts.messages(),
              QStringList{AddOnMessages::CarPutBack(LoadResString(StringId::CarRemoved), carBackup(0), removedIn)});
    EXPECT_EQ(Without(teamTree(kLotus), {QStringLiteral("lotus.dat")}), gameCar);
    EXPECT_FALSE(game.exists(carBackup(2)));
    EXPECT_TRUE(game.exists(removedIn + QStringLiteral("zarvcardesc.zarv")));
    EXPECT_TRUE(game.exists(removedIn + QStringLiteral("lot49 shadow.shd")));
}

namespace {
// What a killed program leaves: the operation never returns, nothing after it runs.
struct Killed
{
};
}

TEST_F(CarChainTest, AfterAKillTheRepeatedInstallNamesTheFolderThatHoldsTheWholeOldCar)
{
    const struct
    {
        const char* team;
        FileFaults::Op op;
        int nth; // counted over the game folder
    } cases[] = {
        {"brabham", FileFaults::Op::Move, 1}, {"brm", FileFaults::Op::Move, 3},  {"eagle", FileFaults::Op::Write, 1},
        {"ferrari", FileFaults::Op::Write, 3}, {"coventry", FileFaults::Op::Write, 5}, {"murasama", FileFaults::Op::Write, 7},
    };
    for (const auto& c : cases) {
        const QString team = QString::fromLatin1(c.team);
        const Tree gameCar = teamTree(team);
        PackageItemSpec car{QStringLiteral("New Car"), QStringLiteral("car"),
                            {{QStringLiteral("new.3do"), "new shape"}, {QStringLiteral("new.mip"), "new texture"},
                             {QStringLiteral("zarv.bmp"), TinyBitmap(0x102030)}},
                            std::nullopt, std::nullopt};
        const QString pkg = package(team, {team, {car}});
        {
            auto seen = std::make_shared<int>(0);
            FileFaults::Scoped kill([=](FileFaults::Op op, const QString& path) {
                if (op == c.op && path.startsWith(kGame, Qt::CaseInsensitive) && ++*seen == c.nth)
                    throw Killed{};
            });
            EXPECT_THROW(install(pkg, QStringLiteral("New Car")), Killed) << c.team;
        }
        prompts.told.clear();
        ASSERT_EQ(install(pkg, QStringLiteral("New Car")), InstallOutcome::Installed) << c.team;
        ASSERT_EQ(prompts.told.size(), 1) << c.team;
        const QString said = prompts.told[0].message;
        const QString keptIn = said.section(QStringLiteral("is kept in "), 1);
        EXPECT_EQ(said, AddOnMessages::CarKeptIn(LoadResString(StringId::CarAdded), keptIn)) << c.team;
        EXPECT_EQ(Without(Snapshot(game.host(keptIn)), {AddOnFiles::CarFiles}),
                  Without(gameCar, {team + QStringLiteral(".dat")}))
            << c.team << " " << said.toStdString();
        EXPECT_EQ(QString::fromLatin1(read(teamPath(team) + QStringLiteral("\\zarvcarorig.zarv"))).trimmed(),
                  keptIn.mid(kGame.size() + 1)) << c.team;
        const Tree installed = teamTree(team);
        EXPECT_FALSE(installed.contains(AddOnFiles::CarArriving)) << c.team;
        EXPECT_EQ(installed.value(QStringLiteral("new.3do")), QByteArray("new shape")) << c.team;
        // And the removal puts that whole car back.
        ASSERT_EQ(RemoveAddOn(team, AddOnFiles::CompleteCar, prompts), RemovalOutcome::Removed) << c.team;
        EXPECT_EQ(teamTree(team), gameCar) << c.team;
    }
}

TEST_F(CarChainTest, AnInstallationKilledPartWayCanBeRemovedGivingTheOldCarBack)
{
    const Tree gameCar = teamTree(kLotus);
    const QString lotus = package(QStringLiteral("lotus"), LotusPackage());
    for (const int nth : {2, 5}) {
        {
            auto seen = std::make_shared<int>(0);
            FileFaults::Scoped kill([=](FileFaults::Op op, const QString& path) {
                if (op == FileFaults::Op::Move && path.startsWith(kGame, Qt::CaseInsensitive) && ++*seen == nth)
                    throw Killed{};
            });
            EXPECT_THROW(install(lotus, QStringLiteral("Complete Lotus")), Killed);
        }
        EXPECT_EQ(listed().value(0), AddOnFiles::CompleteCar) << nth;
        prompts.told.clear();
        ASSERT_EQ(removeCar(), RemovalOutcome::Removed) << nth;
        EXPECT_EQ(teamTree(kLotus), gameCar) << nth;
        EXPECT_TRUE(prompts.told.value(0).message.contains(QStringLiteral("put back"))) << prompts.told.value(0).message.toStdString();
    }
}
