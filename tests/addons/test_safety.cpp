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
PackageItemSpec Accessory(const QString& name, const QList<PackageFile>& files)
{
    return {name, QStringLiteral("accessory"), files, std::nullopt, std::nullopt};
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

class SafetyTest : public AddOnTest
{
protected:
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
        QList<PackageFile> files{{QStringLiteral("bra1.mip"), item.toLatin1() + " texture"}};
        if (item != QLatin1String("Second"))
            files.append({QStringLiteral("DECALS.mip"), item.toLatin1() + " decals"});
        files.append({item + QStringLiteral(".3do"), item.toLatin1() + " shape"});
        packages.append(package(item, {brabham, {Accessory(item, files)}}));
    }
    // Every order of removal.
    std::vector<int> order{0, 1, 2};
    do {
        const Tree before = teamTree(brabham);
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(install(packages[i], items[i]), InstallOutcome::Installed);
        }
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
    ASSERT_EQ(install(package(QStringLiteral("new"), {lotus, {Accessory(QStringLiteral("New"), {{QStringLiteral("LOT10.MIP"), "new"}})}}),
                      QStringLiteral("New")),
              InstallOutcome::Installed);
    // The package of the older one is gone too: nothing depends on it.
    QDir(game.host(QStringLiteral("D:\\packages\\old"))).removeRecursively();
    EXPECT_EQ(remove(lotus, QStringLiteral("Old")), RemovalOutcome::Removed);
    EXPECT_EQ(read(teamPath(lotus) + QStringLiteral("\\lot10.mip")), QByteArray("new"));
    EXPECT_EQ(remove(lotus, QStringLiteral("New")), RemovalOutcome::Removed);
    EXPECT_EQ(read(teamPath(lotus) + QStringLiteral("\\lot10.mip")), original);
}

TEST_F(SafetyTest, ReinstallingUndoesFirstOrRefusesNamingWhatIsMissing)
{
    const QString ferrari = QStringLiteral("ferrari");
    const QString pkg = package(QStringLiteral("fer"), {ferrari, {Accessory(QStringLiteral("Kit"),
                                                                           {{QStringLiteral("fer8.mip"), "kit 8"}, {QStringLiteral("kit.3do"), "kit"}})}});
    const Tree before = teamTree(ferrari);
    ASSERT_EQ(install(pkg, QStringLiteral("Kit")), InstallOutcome::Installed);
    ASSERT_EQ(install(pkg, QStringLiteral("Kit")), InstallOutcome::Installed);
    EXPECT_EQ(remove(ferrari, QStringLiteral("Kit")), RemovalOutcome::Removed);
    EXPECT_EQ(teamTree(ferrari), before);

    // The backup of the installed copy deleted by hand: the undo could not
    // bring fer8.mip back, so the reinstallation is refused before any change.
    ASSERT_EQ(install(pkg, QStringLiteral("Kit")), InstallOutcome::Installed);
    QDir(game.host(kGame + QStringLiteral("\\cars\\replacedaccessories"))).removeRecursively();
    const Tree installed = gameTree();
    prompts.told.clear();
    EXPECT_EQ(install(pkg, QStringLiteral("Kit")), InstallOutcome::Refused);
    ASSERT_EQ(prompts.told.size(), 1);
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
    for (const auto& c : cases) {
        for (const QString& item : {QStringLiteral("Wheel Pack"), QStringLiteral("Mirrors")}) {
            if (!game.exists(teamPath(lotus) + QLatin1Char('\\') + AddOnFiles::Record(item))) {
                ASSERT_EQ(install(pkg, item), InstallOutcome::Installed);
            }
        }
        prompts.told.clear();
        prompts.reports.clear();
        {
            FileFaults::Scoped fault(FailAt(c.op, QString::fromLatin1(c.within), 1, VbErr::DiskFull));
            EXPECT_EQ(remove(lotus, QStringLiteral("Wheel Pack")), c.first) << c.label;
            if (c.first == RemovalOutcome::Failed)
                EXPECT_EQ(prompts.reports.value(0).text.section(QLatin1Char('\n'), 0, 1), QStringLiteral("61\nDisk full")) << c.label;
            else
                EXPECT_TRUE(prompts.told.value(0).message.contains(QStringLiteral(": 61 Disk full"))) << c.label;
        }
        EXPECT_TRUE(game.exists(teamPath(lotus) + QStringLiteral("\\zarvacc_Wheel Pack.zarv"))) << c.label;
        EXPECT_EQ(remove(lotus, QStringLiteral("Wheel Pack")), RemovalOutcome::Removed) << c.label;
        EXPECT_EQ(remove(lotus, QStringLiteral("Mirrors")), RemovalOutcome::Removed) << c.label;
        EXPECT_EQ(teamTree(lotus), car) << c.label;
    }
}

TEST_F(SafetyTest, ACompleteCarIsAllOrNothing)
{
    const QString lotus = QStringLiteral("lotus");
    const QString pkg = package(QStringLiteral("lotus"), LotusPackage());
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
        if (c.overAddOnCar) {
            PackageItemSpec other{QStringLiteral("Other"), QStringLiteral("car"), {{QStringLiteral("oth.3do"), "other"}}, std::nullopt, std::nullopt};
            ASSERT_EQ(install(package(QStringLiteral("other"), {lotus, {other, Accessory(QStringLiteral("Other Kit"), {{QStringLiteral("oth.3do"), "kit"}})}}),
                              QStringLiteral("Other")),
                      InstallOutcome::Installed);
            ASSERT_EQ(install(QStringLiteral("D:\\packages\\other"), QStringLiteral("Other Kit")), InstallOutcome::Installed);
        }
        WritePackage(game, pkg, LotusPackage()); // whole again
        const Tree before = teamTree(lotus);
        const Tree game0 = Without(gameTree(), {QStringLiteral("cars/replacedcars")});
        const bool hadCarBackups = game.exists(kGame + QStringLiteral("\\cars\\replacedcars"));
        const Tree carBackups = hadCarBackups ? Snapshot(game.host(kGame + QStringLiteral("\\cars\\replacedcars"))) : Tree();
        prompts.told.clear();
        prompts.reports.clear();
        {
            FileFaults::Scoped fault(c.hook());
            EXPECT_EQ(install(pkg, QStringLiteral("Complete Lotus")), c.outcome) << c.label;
        }
        // The old car is back in place, and no backup folder was left behind.
        EXPECT_EQ(teamTree(lotus), before) << c.label;
        EXPECT_EQ(Without(gameTree(), {QStringLiteral("cars/replacedcars")}), game0) << c.label;
        if (hadCarBackups) {
            EXPECT_EQ(Snapshot(game.host(kGame + QStringLiteral("\\cars\\replacedcars"))), carBackups) << c.label;
        }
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
    BackupClock::Scoped clock{FixedTime};
    ModalRecorder rec;
    {
        // The copy fails, and so does moving the old car back.
        auto writes = std::make_shared<int>(0);
        FileFaults::Scoped fault([=](FileFaults::Op op, const QString& path) {
            if (op == FileFaults::Op::Write && path.contains(QStringLiteral("cars67")) && ++*writes == 3)
                throw VbError(VbErr::DiskFull);
            if (op == FileFaults::Op::Move && path.contains(QStringLiteral("replacedcars")))
                throw VbError(VbErr::PermissionDenied);
        });
        EXPECT_EQ(install(pkg, QStringLiteral("Complete Lotus")), InstallOutcome::Failed);
    }
    const QString kept = kGame + QStringLiteral("\\cars\\replacedcars\\lotus5320021479\\");
    EXPECT_EQ(prompts.messages(), QStringList{AddOnMessages::OldCarNotPutBack(kept)});
    EXPECT_TRUE(game.exists(kept + QStringLiteral("lot10.3do")));
}
