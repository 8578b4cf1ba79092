// SPDX-License-Identifier: GPL-3.0-or-later
// Large packages and many files: the descriptor and records are read once per
// operation, folders are not resolved again per file, progress is counted per
// file and the progress window's rule follows its clock.
#include "AddOnTestSupport.h"

#include "addons/Installer.h"
#include "addons/PackageReader.h"
#include "addons/Remover.h"
#include "addons/WorkProgress.h"

namespace {

// An accessory of n new files for lotus, item "Many Files" of a package that
// also lists `extra` other items.
PackageSpec ManyFiles(int n, int extra = 0)
{
    PackageItemSpec item{QStringLiteral("Many Files"), QStringLiteral("accessory"), {}, QStringLiteral("zarvmany"),
                         QByteArray("Many small files.")};
    for (int i = 0; i < n; ++i)
        item.files.append({QStringLiteral("acc%1.srf").arg(i), QByteArray(64, char('a' + i % 26))});
    PackageSpec spec{QStringLiteral("lotus"), {}};
    for (int i = 0; i < extra; ++i)
        spec.items.append({QStringLiteral("Other %1").arg(i), QStringLiteral("accessory"), {}, {}, {}});
    spec.items.append(item);
    return spec;
}

// Counts each kind of file operation on paths that contain a text.
struct OpCounter
{
    QMap<std::pair<FileFaults::Op, QString>, int> counts;
    FileFaults::Hook hook(const QStringList& watched)
    {
        return [this, watched](FileFaults::Op op, const QString& path) {
            for (const QString& w : watched)
                if (path.contains(w, Qt::CaseInsensitive))
                    ++counts[{op, w}];
        };
    }
    int operator()(FileFaults::Op op, const QString& w) const { return counts.value({op, w}); }
};

} // namespace

// The descriptor is read once per installation, and the team folder is
// listed a fixed number of times however many files the item has: nothing
// is looked up again per file.
TEST_F(AddOnTest, InstallReadsTheDescriptorOnceAndListsFoldersOncePerOperation)
{
    struct Result
    {
        int descriptorReads;
        int teamLists;
        int recordReads;
    };
    const auto installAndRemove = [&](int files, int extra) {
        const QString folder = package(QStringLiteral("many%1").arg(files), ManyFiles(files, extra));
        OpCounter counter;
        Result r{};
        {
            FileFaults::Scoped counting(counter.hook({QStringLiteral("zarvcar.zarv"), QStringLiteral("cars67\\lotus"),
                                                      QStringLiteral("zarvacc_many files.zarv")}));
            EXPECT_EQ(InstallPackageItem(folder, QStringLiteral("Many Files"), prompts), InstallOutcome::Installed);
            r.descriptorReads = counter(FileFaults::Op::Read, QStringLiteral("zarvcar.zarv"));
            r.teamLists = counter(FileFaults::Op::List, QStringLiteral("cars67\\lotus"));
            EXPECT_EQ(RemoveAddOn(QStringLiteral("lotus"), QStringLiteral("Many Files"), prompts),
                      RemovalOutcome::Removed);
            r.recordReads = counter(FileFaults::Op::Read, QStringLiteral("zarvacc_many files.zarv"));
        }
        return r;
    };
    const Result small = installAndRemove(3, 0);
    const Result large = installAndRemove(60, 200);
    EXPECT_EQ(small.descriptorReads, 1);
    EXPECT_EQ(large.descriptorReads, 1);
    EXPECT_EQ(large.teamLists, small.teamLists);
    EXPECT_EQ(large.recordReads, small.recordReads);
    EXPECT_LE(large.recordReads, 2); // the removal's reading, and nothing per entry
    // The removal brought the folder back as the game has it.
    for (const QString& f : Snapshot(teamHost(QStringLiteral("lotus"))).keys())
        EXPECT_FALSE(f.startsWith(QLatin1String("acc"))) << f.toStdString();
}

// Installation and removal count each file and its bytes, and say that the
// file work is over before their closing message.
TEST_F(AddOnTest, ProgressCountsEveryFileAndEndsBeforeTheMessage)
{
    const QString folder = package(QStringLiteral("many"), ManyFiles(25));
    struct Heard
    {
        qint64 files = 0;
        qint64 bytes = 0;
        int finished = 0;
        int messagesAtFinish = -1;
    };
    for (const bool install : {true, false}) {
        Heard heard;
        const WorkProgress::Scoped listening([&](qint64 files, qint64 bytes, bool finished) {
            if (finished) {
                ++heard.finished;
                heard.messagesAtFinish = int(prompts.told.size());
                return;
            }
            EXPECT_GE(files, heard.files);
            heard.files = files;
            heard.bytes = bytes;
        });
        const qsizetype before = prompts.told.size();
        if (install)
            EXPECT_EQ(InstallPackageItem(folder, QStringLiteral("Many Files"), prompts), InstallOutcome::Installed);
        else
            EXPECT_EQ(RemoveAddOn(QStringLiteral("lotus"), QStringLiteral("Many Files"), prompts),
                      RemovalOutcome::Removed);
        EXPECT_EQ(heard.files, 25) << (install ? "install" : "removal");
        EXPECT_EQ(heard.bytes, install ? 25 * 64 : 0);
        EXPECT_EQ(heard.finished, 1);
        EXPECT_EQ(heard.messagesAtFinish, int(before)); // the notice came after
        EXPECT_EQ(prompts.told.size(), before + 1);
    }
}

// A refusal reads no further and says so before any file work.
TEST_F(AddOnTest, CaseTwinsInALargePackageAreRefusedBeforeAnyChange)
{
    PackageSpec spec = ManyFiles(2, 300);
    spec.items[150].name = QStringLiteral("MANY FILES");
    const QString folder = package(QStringLiteral("twins"), spec);
    const Tree before = gameTree();
    EXPECT_EQ(InstallPackageItem(folder, QStringLiteral("Many Files"), prompts), InstallOutcome::Refused);
    ASSERT_EQ(prompts.told.size(), 1);
    EXPECT_TRUE(prompts.told[0].message.contains(QStringLiteral("MANY FILES"))) << prompts.told[0].message.toStdString();
    EXPECT_EQ(gameTree(), before);
}

TEST(WorkProgressGate, ShowsPastALimitAndUpdatesAtMostEveryTick)
{
    using Step = WorkProgress::Gate::Step;
    qint64 now = 5000;
    const WorkProgress::Gate::Limits limits{10, 1000, 1000, 100};
    struct Call
    {
        const char* what;
        qint64 advanceMs;
        qint64 files;
        qint64 bytes;
        Step expected;
    };
    const struct Case
    {
        const char* name;
        QList<Call> calls;
    } cases[] = {
        {"small and quick work shows nothing",
         {{"", 10, 1, 10, Step::Nothing}, {"", 10, 9, 999, Step::Nothing}, {"", 979, 9, 999, Step::Nothing}}},
        {"the file limit", {{"", 0, 9, 0, Step::Nothing}, {"", 0, 10, 0, Step::Show}}},
        {"the byte limit", {{"", 0, 1, 999, Step::Nothing}, {"", 0, 2, 1000, Step::Show}}},
        {"about a second", {{"", 999, 1, 1, Step::Nothing}, {"", 1, 1, 1, Step::Show}}},
        {"updates at most every tick",
         {{"", 0, 10, 0, Step::Show},
          {"", 50, 11, 0, Step::Nothing},
          {"", 49, 12, 0, Step::Nothing},
          {"", 1, 13, 0, Step::Update},
          {"", 99, 14, 0, Step::Nothing},
          {"", 300, 15, 0, Step::Update}}},
    };
    for (const Case& c : cases) {
        WorkProgress::Gate gate([&] { return now; }, limits);
        int i = 0;
        for (const Call& call : c.calls) {
            now += call.advanceMs;
            EXPECT_EQ(gate.next(call.files, call.bytes), call.expected) << c.name << ", call " << i;
            ++i;
        }
    }
}
