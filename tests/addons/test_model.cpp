// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "addons/InstalledAddOns.h"
#include "addons/Installer.h"
#include "addons/Remover.h"
#include "app/Globals.h"
#include "platform/VbError.h"
#include "roster/TeamTable.h"

#include <QDir>
#include <QDirIterator>
#include <QHash>
#include <QSet>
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
    // A complete car went in: the model of the folder below it is kept, for
    // the removal that puts that car back.
    void pushLayer()
    {
        m_layers.append({m_base, m_handDeleted, m_handTeamFile, m_reported});
        m_base = teamTree();
        m_handDeleted = false;
        m_reported.clear();
        m_handTeamFile.clear();
    }

    struct Layer
    {
        Tree base;
        bool handDeleted;
        QString handTeamFile;
        QStringList reported;
    };
    QList<Layer> m_layers;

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
                pushLayer();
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
                pushLayer();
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
                // The car it replaced came back, with its own accessories: the
                // layer below is the model again. Otherwise the folder starts afresh.
                if (m_prompts.told.value(0).message.contains(QStringLiteral("has been put back")) && !m_layers.isEmpty()) {
                    const Layer below = m_layers.takeLast();
                    m_base = below.base;
                    m_handDeleted = below.handDeleted;
                    m_handTeamFile = below.handTeamFile;
                    m_reported = below.reported;
                } else {
                    m_layers.clear();
                    m_base = teamTree();
                    m_handDeleted = false;
                    m_reported.clear();
                    m_handTeamFile.clear();
                }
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

// ---- the player's model ------------------------------------------------------
//
// Two teams (one chosen in the team chooser by packages for any team), the
// second team folder sometimes a link to a folder elsewhere, and a player who
// repaints, creates, deletes and re-cases files, makes files and folders
// read-only, empties records, turns records into the older form, changes and
// deletes packages; item folders with sub-folders; the same accessory name
// from two packages; failures injected on every kind of file operation, and
// kills part-way, every failed or killed action repeated at once. After every
// step, against a layered model of what must survive:
// - no byte of an original or of the player's own files is lost: each such
//   file is in a team folder or, under its own name, in a backup folder;
// - nothing is written outside the two team folders and the backup parents;
// - no name in a team folder or a backup folder has a second spelling;
// - the installed add-ons can be listed.

struct Killed
{
};

class PlayerRun
{
public:
    PlayerRun(GameFixture& game, ScriptedPrompts& prompts, unsigned seed) : m_game(game), m_prompts(prompts), m_rng(seed) {}
    void run();
    QString log() const { return m_log.join(QLatin1Char('\n')); }

private:
    int pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(m_rng)); }
    QString teamPath(int t) const { return kGame + QStringLiteral("\\cars\\cars67\\") + m_teams[t]; }
    QString teamHost(int t) const { return m_game.host(teamPath(t)); }
    QStringList teamFiles(int t) const { return QDir(teamHost(t)).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    // Every file (name lower-cased -> contents) under the folders the add-ons may write.
    QHash<QString, QSet<QByteArray>> reachable() const;
    Tree outside() const;
    void keep(const QString& name, const QByteArray& bytes) { m_precious.append({name.toLower(), bytes}); }
    void makePackages();
    FileFaults::Hook arm(QString& described, bool& kill);
    void act(const QString& what, const std::function<void()>& action, bool faulty);
    void player();
    void check(const QString& what);
    void note(const QString& line) { m_log.append(line); }

    GameFixture& m_game;
    ScriptedPrompts& m_prompts;
    std::mt19937 m_rng;
    QStringList m_teams; // team folder names; [1] is reached through the chooser
    QString m_linkTarget;  // host folder team 1 links to, or empty
    QList<std::pair<QString, QString>> m_items; // package folder, item name
    QList<std::pair<QString, QByteArray>> m_precious;
    Tree m_outside;
    QStringList m_log;
};

QHash<QString, QSet<QByteArray>> PlayerRun::reachable() const
{
    QHash<QString, QSet<QByteArray>> found;
    QStringList roots{teamHost(0), teamHost(1)};
    for (const char* parent : {"\\cars\\replacedcars", "\\cars\\replacedaccessories"})
        if (m_game.exists(kGame + QLatin1String(parent)))
            roots.append(m_game.host(kGame + QLatin1String(parent)));
    for (const QString& root : roots) {
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                found[it.fileName().toLower()].insert(f.readAll());
        }
    }
    return found;
}

Tree PlayerRun::outside() const
{
    QStringList skip{QStringLiteral("cars/cars67/") + m_teams[0], QStringLiteral("cars/cars67/") + m_teams[1],
                     QStringLiteral("cars/replacedcars"), QStringLiteral("cars/replacedaccessories"), QStringLiteral("cars/linked")};
    return Without(Snapshot(m_game.host(kGame)), skip);
}

void PlayerRun::makePackages()
{
    const int a = pick(7);
    const int b = (a + 1 + pick(6)) % 7;
    m_teams = {TeamTable[a].folder(), TeamTable[b].folder()};
    if (pick(3) == 0) {
        // The second team folder is a link to a folder elsewhere.
        m_linkTarget = m_game.host(kGame + QStringLiteral("\\cars")) + QStringLiteral("/linked");
        QDir().rename(teamHost(1), m_linkTarget);
        QFile::link(m_linkTarget, m_game.host(kGame + QStringLiteral("\\cars\\cars67")) + QLatin1Char('/') + m_teams[1]);
        note(QStringLiteral("team %1 is a link").arg(m_teams[1]));
    }
    const TeamRow& row = TeamTable[a];
    QStringList gameFiles = teamFiles(0);
    gameFiles.removeIf([&](const QString& f) { return IsTeamDataFile(f, m_teams[0]); });
    const QString teamValue = pick(2) ? row.name() : row.folder().toUpper();
    for (int c = 0; c < 2; ++c) {
        PackageItemSpec car{QStringLiteral("Car %1").arg(c), QStringLiteral("car"), {}, std::nullopt, std::nullopt};
        for (int i = 0; i < 2 + pick(3); ++i) {
            const QString name = pick(2) && !gameFiles.isEmpty() ? gameFiles[pick(int(gameFiles.size()))]
                                                                 : row.prefix() + QString::number(50 + i) + QStringLiteral(".3do");
            if (std::none_of(car.files.begin(), car.files.end(), [&](const PackageFile& f) { return f.name.compare(name, Qt::CaseInsensitive) == 0; }))
                car.files.append({name, QByteArray("car ") + QByteArray::number(c) + ' ' + name.toLatin1() + QByteArray::number(pick(1000))});
        }
        const PackageItemSpec kit = GeneratedAccessory(m_rng, gameFiles, m_teams[0], QStringLiteral("Kit"));
        const QString folder = QStringLiteral("D:\\packages\\car%1").arg(c);
        WritePackage(m_game, folder, {teamValue, {car, kit}});
        m_items.append({folder, car.name});
        m_items.append({folder, kit.name}); // one name from two packages
    }
    for (int k = 0; k < 3; ++k) {
        // For any team: the chooser answers one of the two.
        const bool anyTeam = k == 2;
        const PackageItemSpec acc = GeneratedAccessory(m_rng, gameFiles + QStringList{QStringLiteral("Shared.MIP")}, m_teams[0],
                                                       anyTeam ? QStringLiteral("Any %1").arg(k) : QStringLiteral("Extra %1").arg(k));
        const QString folder = QStringLiteral("D:\\packages\\acc%1").arg(k);
        WritePackage(m_game, folder, {anyTeam ? QString() : teamValue, {acc}});
        // Sub-folders of an item folder are not part of it.
        m_game.writeFile(folder + QLatin1Char('\\') + acc.name + QStringLiteral("\\sub\\ignored.mip"), "not installed");
        m_items.append({folder, acc.name});
    }
}

FileFaults::Hook PlayerRun::arm(QString& described, bool& kill)
{
    kill = false;
    const int kind = pick(8);
    if (kind >= 6)
        return {};
    static const FileFaults::Op ops[] = {FileFaults::Op::Read, FileFaults::Op::Write, FileFaults::Op::Delete,
                                         FileFaults::Op::Move, FileFaults::Op::List};
    static const int numbers[] = {VbErr::PermissionDenied, VbErr::DiskFull, VbErr::PathFileAccess};
    const FileFaults::Op op = ops[pick(5)];
    const int nth = 1 + pick(12);
    const int number = numbers[pick(3)];
    kill = kind == 5;
    const bool onPackages = op == FileFaults::Op::Read && pick(3) == 0;
    described = QStringLiteral("%1 at op %2 #%3 (%4)")
                    .arg(kill ? QStringLiteral("kill") : QStringLiteral("error %1").arg(number))
                    .arg(int(op))
                    .arg(nth)
                    .arg(onPackages ? QStringLiteral("packages") : QStringLiteral("game"));
    auto count = std::make_shared<int>(0);
    const QString where = onPackages ? QStringLiteral("D:\\") : kGame;
    const bool dies = kill;
    return [=](FileFaults::Op o, const QString& path) {
        if (o != op || !path.startsWith(where, Qt::CaseInsensitive) || ++*count != nth)
            return;
        if (dies)
            throw Killed{};
        throw VbError::onPath(number, path);
    };
}

// Runs an action, with a failure or a kill armed; a failed or killed action
// is repeated at once without one, as a player would.
void PlayerRun::act(const QString& what, const std::function<void()>& action, bool faulty)
{
    QString fault;
    bool kill = false;
    const FileFaults::Hook hook = faulty ? arm(fault, kill) : FileFaults::Hook();
    note(what + (hook ? QStringLiteral(" [") + fault + QLatin1Char(']') : QString()));
    if (!hook) {
        action();
        check(what);
        return;
    }
    try {
        FileFaults::Scoped armed(hook);
        action();
    } catch (const Killed&) {
        note(QStringLiteral("  killed"));
    }
    check(what + QStringLiteral(" with ") + fault);
    note(QStringLiteral("  again"));
    action();
    check(what + QStringLiteral(" again"));
}

void PlayerRun::player()
{
    const int t = pick(2);
    QStringList files = teamFiles(t);
    const int what = pick(8);
    if (what == 0 || files.isEmpty()) {
        const QString name = QStringLiteral("player%1.txt").arg(pick(100));
        const QByteArray bytes = "made by the player " + QByteArray::number(pick(100000));
        if (std::any_of(files.begin(), files.end(), [&](const QString& f) { return f.compare(name, Qt::CaseInsensitive) == 0; }))
            return;
        m_game.writeFile(teamPath(t) + QLatin1Char('\\') + name, bytes);
        keep(name, bytes);
        note(QStringLiteral("player: create %1 in %2").arg(name, m_teams[t]));
        return;
    }
    const QString f = files[pick(int(files.size()))];
    const QString path = teamHost(t) + QLatin1Char('/') + f;
    const bool ours = AddOnFiles::IsBookkeepingName(f);
    if (what == 1 && !ours && !IsTeamDataFile(f, m_teams[t])) {
        // Repainted: the new bytes are the player's, the old ones gone by their hand.
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        m_precious.removeAll(std::make_pair(f.toLower(), in.readAll()));
        in.close();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        const QByteArray bytes = "repainted " + QByteArray::number(pick(100000));
        out.write(bytes);
        out.close();
        keep(f, bytes);
        note(QStringLiteral("player: repaint %1 in %2").arg(f, m_teams[t]));
    } else if (what == 2 && !ours) {
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        const QByteArray bytes = in.readAll();
        in.close();
        QFile::remove(path);
        m_precious.removeAll(std::make_pair(f.toLower(), bytes));
        note(QStringLiteral("player: delete %1 in %2").arg(f, m_teams[t]));
    } else if (what == 3 && !ours) {
        // Re-cased, as the game's own file system may hand names back.
        const QString other = f == f.toUpper() ? f.toLower() : f.toUpper();
        if (files.contains(other))
            return;
        QFile::rename(path, teamHost(t) + QLatin1Char('/') + other);
        note(QStringLiteral("player: re-case %1 as %2 in %3").arg(f, other, m_teams[t]));
    } else if (what == 4) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        note(QStringLiteral("player: read-only %1 in %2").arg(f, m_teams[t]));
    } else if (what == 5 && f.startsWith(AddOnFiles::RecordPrefix)) {
        // A record of an older version: no sequence, no sizes. Its files' later
        // edits are not guarded by it.
        const RecordReading r = ReadAccessoryRecord(teamPath(t) + QLatin1Char('\\') + f);
        QFile in(path);
        in.open(QIODevice::ReadOnly);
        QByteArray text = in.readAll();
        in.close();
        const qsizetype cut = text.indexOf("\r\n[install]");
        if (cut < 0)
            return;
        text.truncate(cut + 2);
        m_game.writeFile(teamPath(t) + QLatin1Char('\\') + f, text);
        for (const auto& [name, state] : r.entries)
            m_precious.removeIf([&](const auto& p) { return p.first == name.toLower() && p.second.startsWith("repainted"); });
        note(QStringLiteral("player: older form %1 in %2").arg(f, m_teams[t]));
    } else if (what == 6 && f.startsWith(AddOnFiles::RecordPrefix) && pick(3) == 0) {
        m_game.writeFile(teamPath(t) + QLatin1Char('\\') + f, QByteArray());
        note(QStringLiteral("player: empty %1 in %2").arg(f, m_teams[t]));
    } else if (what == 7) {
        // A package changed: one of its item's files rewritten.
        const auto& [pkg, item] = m_items[pick(int(m_items.size()))];
        const QStringList itemFiles = QDir(m_game.host(pkg + QLatin1Char('\\') + item)).entryList(QDir::Files);
        if (itemFiles.isEmpty())
            return;
        const QString name = itemFiles[pick(int(itemFiles.size()))];
        m_game.writeFile(pkg + QLatin1Char('\\') + item + QLatin1Char('\\') + name, "changed package file " + QByteArray::number(pick(1000)));
        note(QStringLiteral("player: change %1 of %2").arg(name, pkg));
    }
}

void PlayerRun::check(const QString& what)
{
    const std::string where = what.toStdString();
    EXPECT_EQ(outside(), m_outside) << where;
    const QHash<QString, QSet<QByteArray>> found = reachable();
    for (const auto& [name, bytes] : m_precious)
        EXPECT_TRUE(found.value(name).contains(bytes)) << where << ": " << name.toStdString() << " (" << bytes.size()
                                                       << " bytes) was lost";
    // One spelling per name in every folder we write.
    QStringList folders{teamHost(0), teamHost(1)};
    for (const char* parent : {"\\cars\\replacedcars", "\\cars\\replacedaccessories"})
        if (m_game.exists(kGame + QLatin1String(parent))) {
            const QString host = m_game.host(kGame + QLatin1String(parent));
            folders.append(host);
            for (const QString& sub : QDir(host).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                folders.append(host + QLatin1Char('/') + sub);
        }
    for (const QString& folder : folders) {
        QSet<QString> seen;
        for (const QString& entry : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            EXPECT_FALSE(seen.contains(entry.toLower()))
                << where << ": two spellings of " << entry.toStdString() << " in " << folder.toStdString();
            seen.insert(entry.toLower());
        }
    }
    for (int t = 0; t < 2; ++t) {
        QStringList names;
        EXPECT_NO_THROW(ListInstalledAddOnNames(teamPath(t), names)) << where;
    }
}

void PlayerRun::run()
{
    m_game.buildInstallation(kGame);
    m_game.useInstallation(kGame);
    makePackages();
    for (int t = 0; t < 2; ++t)
        for (const QString& f : teamFiles(t)) {
            QFile in(teamHost(t) + QLatin1Char('/') + f);
            in.open(QIODevice::ReadOnly);
            keep(f, in.readAll());
        }
    m_outside = outside();
    for (int step = 0; step < 24 && !::testing::Test::HasFailure(); ++step) {
        const int action = pick(10);
        const bool faulty = pick(2) == 0;
        if (action < 4) {
            const auto [pkg, item] = m_items[pick(int(m_items.size()))];
            const int chosen = pick(2);
            act(QStringLiteral("install %1 from %2 (chooser: %3)").arg(item, pkg, m_teams[chosen]), [&, pkg, item, chosen] {
                m_prompts.teams = {m_teams[chosen]};
                InstallPackageItem(pkg, item, m_prompts);
                m_prompts.teams.clear();
            }, faulty);
        } else if (action < 7) {
            const int t = pick(2);
            QStringList names;
            try {
                ListInstalledAddOnNames(teamPath(t), names);
            } catch (const VbError&) {
            }
            if (names.isEmpty())
                continue;
            const QString name = names[pick(int(names.size()))];
            act(QStringLiteral("remove %1 from %2").arg(name, m_teams[t]), [&, t, name] { RemoveAddOn(m_teams[t], name, m_prompts); },
                faulty);
        } else if (action < 9) {
            const qsizetype logged = m_log.size();
            player();
            if (m_log.size() == logged)
                continue; // the player found nothing to do
            m_outside = outside();
            check(QString(m_log.back()));
        } else if (pick(4) == 0) {
            const QString pkg = m_items[pick(int(m_items.size()))].first;
            QDir(m_game.host(pkg)).removeRecursively();
            note(QStringLiteral("player: delete package %1").arg(pkg));
            check(QString(m_log.back()));
        }
    }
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

TEST_P(AddOnModel, ThePlayersModelLosesNoByte)
{
    PlayerRun run(game, prompts, GetParam());
    run.run();
    if (HasFailure())
        ADD_FAILURE() << "Reproduce with: ADDON_MODEL_SEED=" << GetParam()
                      << " ./tests/test_addons --gtest_filter='*AddOnModel*'\nSteps:\n" << run.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Seeds, AddOnModel, ::testing::ValuesIn(Seeds()),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                             return "Seed" + std::to_string(info.param);
                         });
