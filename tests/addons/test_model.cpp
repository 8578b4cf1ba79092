// A model-based check of installation and removal: seeded random sequences of
// complete cars, accessories (cases A, B and C), reinstallations, removals in
// any order, deleted packages and injected failures (a full disk, an
// unreadable or a vanishing file, through the file-system object's fault
// hook), over the fixture's game. After every step:
// - nothing is written outside the team folder and the two backup folders;
// - every file the team folder held since the last complete car is still in
//   it or in a backup folder that a record names;
// - once no accessory is installed, the team folder is what it was before the
//   first of them, byte for byte;
// - a complete car that fails leaves the team folder as it was.
// Sequences with a hand deletion (a team file, a backup folder) check instead
// that whatever does not come back is named in a removal's notice.
// ADDON_MODEL_SEED=<n> runs one seed; a failing seed prints the steps.
#include "AddOnTestSupport.h"

#include "ModalRecorder.h"
#include "addons/AddOnMessages.h"
#include "addons/Installer.h"
#include "addons/Remover.h"
#include "app/Globals.h"
#include "platform/VbError.h"
#include "roster/TeamTable.h"

#include <QDir>
#include <sstream>

namespace {

struct Step
{
    QString text;
};

class ModelRun
{
public:
    ModelRun(GameFixture& game, ScriptedPrompts& prompts, unsigned seed) : m_game(game), m_prompts(prompts), m_rng(seed), m_seed(seed) {}

    void run();
    QString log() const { return m_log.join(QLatin1Char('\n')); }

private:
    int pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(m_rng)); }
    QString teamPath() const { return kGame + QStringLiteral("\\cars\\cars67\\") + m_folder; }
    Tree teamTree() const { return Snapshot(m_game.host(teamPath())); }
    Tree outside() const
    {
        return Without(Snapshot(m_game.host(kGame)),
                       {QStringLiteral("cars/cars67/") + m_folder, QStringLiteral("cars/replacedcars"),
                        QStringLiteral("cars/replacedaccessories")});
    }
    Tree packagesTree() const { return Snapshot(m_game.host(QStringLiteral("D:\\packages"))); }
    QStringList records() const
    {
        QStringList out;
        for (const QString& f : QDir(m_game.host(teamPath())).entryList(QDir::Files))
            if (f.startsWith(AddOnFiles::RecordPrefix))
                out.append(f);
        return out;
    }
    void makePackages();
    void check(const QString& what);
    // One injected failure for the next step, or none (an empty hook).
    FileFaults::Hook arm(QString& described);
    void note(const QString& line) { m_log.append(line); }

    GameFixture& m_game;
    ScriptedPrompts& m_prompts;
    std::mt19937 m_rng;
    unsigned m_seed;
    QString m_folder;
    QString m_teamValue;
    QStringList m_cars;        // package folders whose item 1 is a car "Car <n>"
    QList<std::pair<QString, QString>> m_accessories; // package folder, item name
    Tree m_base;               // the team folder with no accessory installed
    Tree m_outside;
    Tree m_packages;           // the packages as the player left them
    bool m_handDeleted = false;
    QString m_handTeamFile;    // a file of the team folder deleted by hand
    QStringList m_reported;    // files that removals said they could not restore
    QStringList m_log;
};

void ModelRun::makePackages()
{
    const TeamRow& row = TeamTable[pick(7)];
    m_folder = row.folder();
    m_teamValue = pick(2) ? row.name() : row.folder();
    QStringList gameFiles = QDir(m_game.host(teamPath())).entryList(QDir::Files);
    gameFiles.removeIf([&](const QString& f) { return IsTeamDataFile(f, m_folder); });

    for (int c = 0; c < 2; ++c) {
        PackageItemSpec car{QStringLiteral("Car %1").arg(c), QStringLiteral("car"), {}, std::nullopt, std::nullopt};
        QStringList carFiles;
        for (int i = 0; i < 2 + pick(4); ++i) {
            const QString name = pick(2) && !gameFiles.isEmpty() ? gameFiles[pick(int(gameFiles.size()))]
                                                                 : row.prefix() + QString::number(50 + pick(30)) + QStringLiteral(".3do");
            if (carFiles.contains(name, Qt::CaseInsensitive))
                continue;
            carFiles.append(name);
            car.files.append({name, QByteArray("car ") + QByteArray::number(c) + ' ' + name.toLatin1() + QByteArray::number(pick(1000))});
        }
        if (pick(2))
            car.files.append({QStringLiteral("zarv.bmp"), TinyBitmap(0x112233)});
        const PackageItemSpec acc = GeneratedAccessory(m_rng, carFiles, m_folder, QStringLiteral("Car %1 Kit").arg(c));
        const QString folder = QStringLiteral("D:\\packages\\car%1").arg(c);
        WritePackage(m_game, folder, {m_teamValue, {car, acc}});
        m_cars.append(folder);
        m_accessories.append({folder, acc.name});
    }
    // The extras draw on the car's files and on names of their own, so they stack on each other.
    const QStringList shared = gameFiles + QStringList{QStringLiteral("shared a.mip"), QStringLiteral("Shared B.3do")};
    for (int a = 0; a < 3; ++a) {
        const PackageItemSpec acc = GeneratedAccessory(m_rng, shared, m_folder, QStringLiteral("Extra %1").arg(a));
        const QString folder = QStringLiteral("D:\\packages\\acc%1").arg(a);
        WritePackage(m_game, folder, {m_teamValue, {acc}});
        m_accessories.append({folder, acc.name});
    }
}

FileFaults::Hook ModelRun::arm(QString& described)
{
    FileFaults::Hook scoped;
    const int kind = pick(10);
    const int nth = 1 + pick(8);
    auto count = std::make_shared<int>(0);
    const QString game = kGame.toLower();
    if (kind == 0) {
        described = QStringLiteral("disk full at write %1").arg(nth);
        scoped = ([=](FileFaults::Op op, const QString& path) {
            if (op == FileFaults::Op::Write && path.toLower().startsWith(game) && ++*count == nth)
                throw VbError(VbErr::DiskFull);
        });
    } else if (kind == 1) {
        described = QStringLiteral("package file unreadable at read %1").arg(nth);
        scoped = ([=](FileFaults::Op op, const QString& path) {
            if (op == FileFaults::Op::Read && path.startsWith(QStringLiteral("D:\\"), Qt::CaseInsensitive) && ++*count >= nth)
                throw VbError(VbErr::PermissionDenied);
        });
    } else if (kind == 2) {
        described = QStringLiteral("package file vanishes at read %1").arg(nth);
        GameFixture* g = &m_game;
        scoped = ([=](FileFaults::Op op, const QString& path) {
            if (op == FileFaults::Op::Read && path.startsWith(QStringLiteral("D:\\packages"), Qt::CaseInsensitive)
                && ++*count == nth) {
                QFile::remove(g->host(path));
            }
        });
    }
    return scoped;
}

void ModelRun::check(const QString& what)
{
    const std::string where = QStringLiteral("after %1").arg(what).toStdString();
    EXPECT_EQ(outside(), m_outside) << where;
    // The packages change only by the player's hand and by files that vanished.
    const Tree packages = packagesTree();
    for (auto it = packages.begin(); it != packages.end(); ++it)
        EXPECT_EQ(it.value(), m_packages.value(it.key())) << where << ": " << it.key().toStdString();
    m_packages = packages;

    const Tree team = teamTree();
    const QStringList recs = records();
    if (!m_handDeleted) {
        // Every file of the base is in the team folder or kept by a record.
        for (auto it = m_base.begin(); it != m_base.end(); ++it) {
            if (AddOnFiles::IsBookkeepingName(it.key()) || team.value(it.key()) == it.value())
                continue;
            bool kept = false;
            for (const QString& r : recs) {
                const RecordReading reading = ReadAccessoryRecord(teamPath() + QLatin1Char('\\') + r);
                const QString standard = GameFolderPath(reading.standard);
                for (const auto& [file, state] : reading.entries)
                    if (file.compare(it.key(), Qt::CaseInsensitive) == 0 && state != QLatin1String("just added")
                        && !standard.isEmpty()
                        && m_game.exists(standard + QLatin1Char('\\') + file)
                        && m_game.readFile(standard + QLatin1Char('\\') + file) == it.value())
                        kept = true;
            }
            EXPECT_TRUE(kept) << where << ": " << it.key().toStdString() << " is neither in the team folder nor kept";
        }
        if (recs.isEmpty()) {
            EXPECT_EQ(team, m_base) << where;
        }
    } else if (recs.isEmpty()) {
        // Whatever did not come back was named in a notice.
        QStringList keys = m_base.keys() + team.keys();
        keys.removeDuplicates();
        for (const QString& f : keys) {
            if (team.value(f) == m_base.value(f) || f == m_handTeamFile)
                continue;
            EXPECT_TRUE(m_reported.contains(f, Qt::CaseInsensitive)) << where << ": " << f.toStdString()
                                                                     << " differs and no notice named it";
        }
    }
}

void ModelRun::run()
{
    m_game.buildInstallation(kGame);
    m_game.useInstallation(kGame);
    makePackages();
    m_base = teamTree();
    m_outside = outside();
    m_packages = packagesTree();
    const bool handSequence = pick(3) == 0;

    for (int stepNo = 0; stepNo < 18; ++stepNo) {
        QString fault;
        const int action = pick(12);
        QString what;
        std::optional<FileFaults::Scoped> armed;
        if (action < 1) {
            const QString pkg = m_cars[pick(int(m_cars.size()))];
            if (const FileFaults::Hook hook = arm(fault))
                armed.emplace(hook);
            const Tree before = teamTree();
            const bool hadCar = m_game.exists(teamPath() + QStringLiteral("\\zarvcardesc.zarv"));
            const InstallOutcome out = InstallPackageItem(pkg, QStringLiteral("Car %1").arg(pkg.back()), m_prompts);
            armed.reset();
            what = QStringLiteral("install car %1 [%2] -> %3").arg(pkg, fault).arg(int(out));
            note(what);
            if (out == InstallOutcome::Installed) {
                m_base = teamTree();
                m_handDeleted = false;
                m_reported.clear();
                m_handTeamFile.clear();
            } else {
                EXPECT_EQ(teamTree(), before) << what.toStdString() << " changed the team folder";
                Q_UNUSED(hadCar);
            }
        } else if (action < 7) {
            const auto& [pkg, item] = m_accessories[pick(int(m_accessories.size()))];
            if (const FileFaults::Hook hook = arm(fault))
                armed.emplace(hook);
            const Tree was = teamTree();
            const InstallOutcome out = InstallPackageItem(pkg, item, m_prompts);
            armed.reset();
            what = QStringLiteral("install %1 from %2 [%3] -> %4").arg(item, pkg, fault).arg(int(out));
            note(what);
            // A descriptor that vanished mid-way makes the item a complete car (no kind key).
            const Tree now = teamTree();
            if (out == InstallOutcome::Installed
                && (now.value(AddOnFiles::CarMarker) != was.value(AddOnFiles::CarMarker)
                    || now.value(AddOnFiles::CarOrigin) != was.value(AddOnFiles::CarOrigin))) {
                m_base = teamTree();
                m_handDeleted = false;
                m_reported.clear();
                m_handTeamFile.clear();
            }
        } else if (action < 10) {
            const QStringList recs = records();
            const bool car = m_game.exists(teamPath() + QStringLiteral("\\zarvcardesc.zarv"));
            if (recs.isEmpty() && !car)
                continue;
            const bool removeCar = recs.isEmpty() || (car && pick(6) == 0);
            const QString name = removeCar ? AddOnFiles::CompleteCar : recs[pick(int(recs.size()))].mid(8).chopped(5);
            if (const FileFaults::Hook hook = arm(fault))
                armed.emplace(hook);
            m_prompts.told.clear();
            const RemovalOutcome out = RemoveAddOn(m_folder, name, m_prompts);
            armed.reset();
            what = QStringLiteral("remove %1 [%2] -> %3").arg(name, fault).arg(int(out));
            note(what);
            if (out == RemovalOutcome::Incomplete) {
                const QStringList lines = m_prompts.told.value(0).message.split(QLatin1Char('\n'));
                for (const QString& line : lines)
                    if (line.contains(QStringLiteral(": ")))
                        m_reported.append(line.section(QStringLiteral(": "), 0, 0));
            }
            if (removeCar && out == RemovalOutcome::Removed) {
                m_base = teamTree();
                m_handDeleted = false;
                m_reported.clear();
                m_handTeamFile.clear();
            }
        } else if (action == 10 && pick(3) == 0) {
            const QString pkg = pick(2) ? m_cars[pick(int(m_cars.size()))] : m_accessories[pick(int(m_accessories.size()))].first;
            QDir(m_game.host(pkg)).removeRecursively();
            m_packages = Without(m_packages, {QDir(m_game.host(QStringLiteral("D:\\packages"))).relativeFilePath(m_game.host(pkg))});
            what = QStringLiteral("delete package %1").arg(pkg);
            note(what);
        } else if (handSequence) {
            // A hand deletion: a backup folder of an accessory, or a team file an accessory replaced.
            const QString backups = kGame + QStringLiteral("\\cars\\replacedaccessories");
            const QStringList folders = m_game.exists(backups)
                ? QDir(m_game.host(backups)).entryList(QDir::Dirs | QDir::NoDotAndDotDot) : QStringList();
            if (!folders.isEmpty() && pick(2)) {
                const QString victim = folders[pick(int(folders.size()))];
                QDir(m_game.host(backups + QLatin1Char('\\') + victim)).removeRecursively();
                what = QStringLiteral("hand: delete backup folder %1").arg(victim);
            } else if (m_handTeamFile.isEmpty()) {
                QStringList files = teamTree().keys();
                files.removeIf([&](const QString& f) { return AddOnFiles::IsBookkeepingName(f) || f.contains(QLatin1Char('/'))
                                                           || IsTeamDataFile(f, m_folder); });
                if (files.isEmpty())
                    continue;
                m_handTeamFile = files[pick(int(files.size()))];
                QFile::remove(m_game.host(teamPath() + QLatin1Char('\\') + m_handTeamFile));
                what = QStringLiteral("hand: delete team file %1").arg(m_handTeamFile);
            } else {
                continue;
            }
            m_handDeleted = true;
            m_outside = outside();
            note(what);
        } else {
            continue;
        }
        check(what);
        if (::testing::Test::HasFailure())
            return;
    }
    // Everything off again, newest first or in any order, without faults.
    for (int guard = 0; guard < 20 && !records().isEmpty(); ++guard) {
        const QStringList recs = records();
        const QString name = recs[pick(int(recs.size()))].mid(8).chopped(5);
        m_prompts.told.clear();
        const RemovalOutcome out = RemoveAddOn(m_folder, name, m_prompts);
        note(QStringLiteral("remove %1 -> %2").arg(name).arg(int(out)));
        if (out == RemovalOutcome::Incomplete)
            for (const QString& line : m_prompts.told.value(0).message.split(QLatin1Char('\n')))
                if (line.contains(QStringLiteral(": ")))
                    m_reported.append(line.section(QStringLiteral(": "), 0, 0));
        check(QStringLiteral("final remove %1").arg(name));
        if (::testing::Test::HasFailure())
            return;
    }
    EXPECT_TRUE(records().isEmpty());
}

QList<unsigned> Seeds()
{
    if (const QByteArray one = qgetenv("ADDON_MODEL_SEED"); !one.isEmpty())
        return {one.toUInt()};
    QList<unsigned> seeds;
    for (unsigned s = 1; s <= 40; ++s)
        seeds.append(s);
    return seeds;
}

} // namespace

class AddOnModel : public ::testing::TestWithParam<unsigned>
{
protected:
    ModalRecorder reports; // the error reports of injected failures
    GameFixture game;
    ScriptedPrompts prompts;
};

TEST_P(AddOnModel, NoSequenceLosesAFile)
{
    ModelRun run(game, prompts, GetParam());
    run.run();
    if (HasFailure())
        ADD_FAILURE() << "Reproduce with: ADDON_MODEL_SEED=" << GetParam()
                      << " ./tests/test_addons --gtest_filter='*AddOnModel*'\nSteps:\n" << run.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Seeds, AddOnModel, ::testing::ValuesIn(Seeds()),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return "Seed" + std::to_string(info.param);
                         });
