// SPDX-License-Identifier: GPL-3.0-or-later
// A model-based check of the car-folder switch (the "Car Folders" page's
// Save): seeded random sequences over a game on C: and car sets on C: and D:,
// each Save in a process of its own (velmora_op) with D: on a small file
// system of its own, so that moves between the drives really copy and D: can
// be full. Saves of every kind (copy or move, keep or delete, a fresh or an
// existing name answered Yes or No), some killed part-way at a file call
// (the crash-point library), some with a failure injected through the file
// system's fault seam (an error on any kind of call, or a twin cars\Cars67
// unpacked while the switch runs), some with D: full to the last block;
// a killed or failed Save is often repeated at once. Between Saves the player
// renames set folders (the car folder too), follows the notices (a set moved
// back into cars67, a folder given back its name), unpacks or removes a twin
// folder cars\Cars67, edits or deletes the switch's record, and makes team
// folders read-only and files unreadable; a third of the sequences run every
// Save as an ordinary user, for whom those permissions hold.
//
// After every step:
// - every car set is whole at some place it was before, or that a message of
//   the step, the record, or the player's own hand names (a set may vanish only
//   when the delete variant deleted it and cars67 holds the new set, or when the
//   player answered Yes to overwriting the only folder holding it);
// - cars67 is absent or one whole set: the one it held or the new one;
// - a twin cars\Cars67 beside cars67 is never written into;
// - every place a message says holds a whole set does;
// - a refusal with nothing put right first changes nothing; "Done" leaves the
//   new set in cars67, the old one at its destination and nothing of the switch
//   behind unless a message says what and where.
// At the end the player puts things right as the messages say, and a switch
// without faults must get through.
//
// CARFOLDER_MODEL_SEED=<n> runs one seed; CARFOLDER_MODEL_SEEDS=<first>-<last>
// a range (the label long runs many). A failing seed prints its steps.
#include "GameFixture.h"
#include "Harness.h"
#include "roster/TeamTable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kCars = QStringLiteral("c/sierra/gpl/cars");
const QString kCar = kCars + QStringLiteral("/cars67");
const QString kTwin = kCars + QStringLiteral("/Cars67");
const QString kRecord = kCars + QStringLiteral("/carfolderswitch.zarv");
const QString kAside = QStringLiteral(".velmora-moving");
const QStringList kDestinations{QStringLiteral("c/old"), QStringLiteral("d/old"), QStringLiteral("c/sets"),
                                QStringLiteral("d/sets")};
const uid_t kOrdinaryUser = 65534;

// The numbers of the whole run, for the report.
struct Totals
{
    int seeds = 0;
    int ordinarySeeds = 0;
    int steps = 0;
    int saves = 0;
    int repeats = 0;
    int kills = 0;
    int injected = 0;
    int fullDrive = 0;
    int done = 0;
    int refused = 0;
    int failed = 0;
};
Totals& totals()
{
    static Totals t;
    return t;
}

class PrintTotals : public ::testing::Environment
{
public:
    void TearDown() override
    {
        const Totals& t = totals();
        if (t.seeds == 0)
            return;
        std::cout << "car-folder model: " << t.seeds << " seeds (" << t.ordinarySeeds << " as an ordinary user), "
                  << t.steps << " steps, " << t.saves << " Saves (" << t.repeats << " repeats), " << t.kills
                  << " kills part-way, " << t.injected << " injected failures, " << t.fullDrive
                  << " Saves with D: full; outcomes: " << t.done << " done, " << t.refused << " refused or declined, "
                  << t.failed << " failed" << std::endl;
    }
};
[[maybe_unused]] ::testing::Environment* const kPrintTotals = ::testing::AddGlobalTestEnvironment(new PrintTotals);

QString windowsForm(const QString& rel)
{
    QString path = rel;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return path.left(1).toUpper() + QLatin1Char(':') + path.mid(1);
}

QString relOf(const QString& windows)
{
    QString path = windows.trimmed();
    while (path.endsWith(QLatin1Char('.')) || path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    if (path.size() < 3 || path[1] != QLatin1Char(':'))
        return QString();
    QString rest = path.mid(3);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path.left(1).toLower() + QLatin1Char('/') + rest;
}


QString parentOf(const QString& rel)
{
    return rel.section(QLatin1Char('/'), 0, -2);
}

// Whether text names the folder: its Windows form, not followed by more of a path.
bool names(const QString& text, const QString& rel)
{
    const QString path = windowsForm(rel);
    for (qsizetype at = text.indexOf(path, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(path, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + path.size();
        if (end == text.size())
            return true;
        const QChar c = text[end];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char(' ') || c == QLatin1Char(',')
            || c == QLatin1Char(')') || c == QLatin1Char(';'))
            return true;
        if (c == QLatin1Char('.') && (end + 1 == text.size() || text[end + 1].isSpace()))
            return true;
    }
    return false;
}

struct Choices
{
    QString source;      // rel
    QString destination; // rel
    QString name;
    bool move = false;
    bool deleteCurrent = false;
    bool overwriteNo = false;
    QString target() const { return destination + QLatin1Char('/') + name; }
};

class ModelRun
{
public:
    ModelRun(unsigned seed, bool ordinary) : m_rng(seed), m_ordinary(ordinary) {}
    void run();
    QString log() const { return m_log.join(QLatin1Char('\n')); }

private:
    int pick(int n) { return n <= 1 ? 0 : int(std::uniform_int_distribution<int>(0, n - 1)(m_rng)); }
    QString host(const QString& rel) const { return m_root + QLatin1Char('/') + rel; }
    Tree tree() const { return snapshot(m_root); }
    void note(const QString& line) { m_log.append(line); }
    QString fresh(const QString& stem) { return stem + QString::number(++m_fresh); }

    void makeSet(const QString& rel, const QString& name);
    QString setAt(const Tree& tree, const QString& place) const;
    QStringList placesOf(const Tree& tree, const QString& set) const;
    QStringList recordPlaces() const;
    QString carSetBefore(const Tree& tree) const;
    // Places of whole sets (rel), for choosing a source.
    QStringList wholePlaces(const Tree& tree) const;

    void save(const Choices& choices, bool repeat, bool faults = true);
    Choices randomChoices(const Tree& tree);
    bool player(const Tree& tree);
    void settle();
    bool restoreCarFolder(const Tree& tree);

    struct SaveFacts
    {
        Choices choices;
        QString outcome;
        QString oldSet;
        QString newSet;
        bool targetExisted = false;
        bool twinInjected = false;
    };
    // said: everything the step said; lastSaid: its last message, which tells
    // how things are at its end (empty after a kill).
    void check(const QString& what, const Tree& before, const Tree& after, const QString& said,
               const QString& lastSaid, const QStringList& playerPlaces, const SaveFacts* save);

    std::mt19937 m_rng;
    bool m_ordinary;
    GameFixture m_game;
    QTemporaryDir m_scratch;
    QString m_root;
    QString m_twinTemplate;
    QMap<QString, Tree> m_sets;          // name -> content
    QMap<QString, QStringList> m_places; // name -> places where it was whole after the last step
    QSet<QString> m_doomed;              // sets the player chose to delete
    QString m_lastSaid;                  // the messages of the last Save
    QString m_lastOutcome;
    bool m_repeatPending = false;
    Choices m_last;
    int m_fresh = 0;
    int m_maxCalls = 40;
    QStringList m_log;
};

void ModelRun::makeSet(const QString& rel, const QString& name)
{
    QDir(host(rel)).removeRecursively();
    for (const TeamRow& row : TeamTable) {
        const QString team = host(rel) + QLatin1Char('/') + (pick(8) == 0 ? row.folder().toUpper() : row.folder());
        QDir().mkpath(team);
        for (int f = 0; f < 1 + pick(2); ++f) {
            QFile file(team + QLatin1Char('/') + row.prefix() + QString::number(10 + f) + QStringLiteral(".3do"));
            file.open(QIODevice::WriteOnly);
            file.write("set " + name.toLatin1() + ' ' + row.folder().toLatin1() + ' ' + QByteArray::number(pick(100000)));
            file.close();
            if (pick(6) == 0)
                file.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }
    QFile marker(host(rel) + QStringLiteral("/set.txt"));
    marker.open(QIODevice::WriteOnly);
    marker.write("car set " + name.toLatin1());
    marker.close();
    m_sets.insert(name, under(tree(), rel));
}

QString ModelRun::setAt(const Tree& tree, const QString& place) const
{
    if (!tree.contains(place))
        return QString();
    const QByteArray marker = tree.value(place + QStringLiteral("/set.txt"));
    if (!marker.startsWith("car set "))
        return QString();
    const QString name = QString::fromLatin1(marker.mid(8));
    return m_sets.contains(name) && under(tree, place) == m_sets.value(name) ? name : QString();
}

QStringList ModelRun::placesOf(const Tree& tree, const QString& set) const
{
    QStringList places;
    const QByteArray marker = "car set " + set.toLatin1();
    for (auto it = tree.begin(); it != tree.end(); ++it)
        if (it.key().endsWith(QLatin1String("/set.txt")) && it.value() == marker) {
            const QString place = it.key().chopped(8);
            if (under(tree, place) == m_sets.value(set))
                places << place;
        }
    return places;
}

QStringList ModelRun::wholePlaces(const Tree& tree) const
{
    QStringList places;
    for (auto it = m_sets.begin(); it != m_sets.end(); ++it)
        places += placesOf(tree, it.key());
    return places;
}

QStringList ModelRun::recordPlaces() const
{
    QStringList places;
    QFile f(host(kRecord));
    if (!f.open(QIODevice::ReadOnly))
        return places;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const QString value = QString::fromLocal8Bit(line).section(QLatin1Char('='), 1).trimmed();
        const QString rel = relOf(value);
        if (!rel.isEmpty())
            places << rel;
    }
    return places;
}

// The set the game sees as its car folder: cars67, or a twin when cars67 is missing.
QString ModelRun::carSetBefore(const Tree& tree) const
{
    if (tree.contains(kCar))
        return setAt(tree, kCar);
    for (auto it = tree.lowerBound(kCars + QLatin1Char('/')); it != tree.end() && it.key().startsWith(kCars); ++it)
        if (it.value() == "<folder>" && it.key().count(QLatin1Char('/')) == kCars.count(QLatin1Char('/')) + 1
            && it.key().section(QLatin1Char('/'), -1).compare(QLatin1String("cars67"), Qt::CaseInsensitive) == 0)
            return setAt(tree, it.key());
    return QString();
}

Choices ModelRun::randomChoices(const Tree& tree)
{
    Choices c;
    QStringList sources = wholePlaces(tree);
    sources.removeIf([](const QString& p) { return p.startsWith(kCars + QLatin1Char('/')); });
    if (pick(12) == 0 || sources.isEmpty())
        sources << kDestinations[pick(int(kDestinations.size()))]; // no car folder
    c.source = sources[pick(int(sources.size()))];
    c.destination = kDestinations[pick(int(kDestinations.size()))];
    const QStringList there = QDir(host(c.destination)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    c.name = pick(4) == 0 && !there.isEmpty() ? there[pick(int(there.size()))] : fresh(QStringLiteral("Old"));
    c.move = pick(2) == 0;
    c.deleteCurrent = pick(4) == 0;
    c.overwriteNo = pick(3) == 0;
    return c;
}

void ModelRun::save(const Choices& c, bool repeat, bool withFaults)
{
    const Tree before = tree();
    SaveFacts facts;
    facts.choices = c;
    // A Save first puts back what a switch cut short left aside: the sets it
    // works on may be under their aside names or at a place the record names.
    facts.oldSet = carSetBefore(before);
    if (facts.oldSet.isEmpty())
        facts.oldSet = setAt(before, kCar + kAside);
    if (facts.oldSet.isEmpty()) {
        QFile record(host(kRecord));
        if (record.open(QIODevice::ReadOnly))
            for (const QByteArray& line : record.readAll().split('\n'))
                if (line.startsWith("oldset=") && facts.oldSet.isEmpty())
                    facts.oldSet = setAt(before, relOf(QString::fromLocal8Bit(line.mid(7))));
    }
    facts.newSet = setAt(before, c.source);
    if (facts.newSet.isEmpty())
        facts.newSet = setAt(before, c.source + kAside);
    facts.targetExisted = !c.deleteCurrent && before.contains(c.target());

    OpRun op;
    op.program = velmoraOp();
    op.args = QStringList{m_root, QStringLiteral("carfolder"), windowsForm(c.source), windowsForm(c.destination),
                          c.deleteCurrent ? QString() : c.name, c.move ? QStringLiteral("move") : QStringLiteral("copy"),
                          c.deleteCurrent ? QStringLiteral("delete") : QStringLiteral("keep")};
    op.crashDir = m_root;
    op.log = m_scratch.filePath(QStringLiteral("calls.log"));
    QFile::remove(op.log);
    op.ownFileSystem = host(QStringLiteral("d"));
    if (c.overwriteNo)
        op.env.insert(QStringLiteral("VLM_OVERWRITE"), QStringLiteral("no"));
    op.env.insert(QStringLiteral("HOME"), m_scratch.path());
    // A twin that turns up during the switch is renamed into place from here.
    const QString twinReady = m_scratch.filePath(QStringLiteral("twin-ready"));
    if (!QFileInfo::exists(twinReady))
        copyTree(m_twinTemplate, twinReady);
    op.env.insert(QStringLiteral("VLM_TWIN_FROM"), twinReady);
    // D: holds what it holds, with room to spare or full.
    qint64 used = 0;
    for (auto it = before.begin(); it != before.end(); ++it)
        if (it.key().startsWith(QLatin1String("d/")) && it.value() != "<folder>")
            used += (it.value().size() + 4095) / 4096 * 4096;
    op.ownFileSystemOptions = QStringLiteral("size=%1k").arg(used / 1024 + 1024);
    QStringList faults;
    if (!repeat && withFaults) {
        if (pick(7) == 0) {
            op.ownFileSystemLeave = pick(3) == 0 ? 0 : 4096 * pick(24);
            faults << QStringLiteral("D: full, %1 bytes free").arg(op.ownFileSystemLeave);
            ++totals().fullDrive;
        }
        if (pick(4) == 0) {
            op.crashAt = 1 + pick(m_maxCalls);
            faults << QStringLiteral("kill at call %1").arg(op.crashAt);
        }
        if (pick(4) == 0) {
            static const char* const ops[] = {"read", "write", "delete", "move", "list"};
            static const char* const whats[] = {"61", "70", "75", "76", "twin"};
            static const QStringList prefixes{QStringLiteral("C:\\sierra\\gpl\\cars"), QStringLiteral("D:\\"),
                                              QStringLiteral("C:\\")};
            const int kind = pick(5);
            const QString fault = QStringLiteral("%1:%2:%3:%4")
                                      .arg(QLatin1String(ops[kind]))
                                      .arg(1 + pick(kind < 2 ? 12 : 5))
                                      .arg(QLatin1String(whats[pick(5)]))
                                      .arg(prefixes[pick(3)]);
            op.env.insert(QStringLiteral("VLM_FAULT"), fault);
            faults << QStringLiteral("fault ") + fault;
        }
    }
    if (m_ordinary && ::geteuid() == 0) {
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("%1:%1").arg(kOrdinaryUser),
                                                    m_scratch.path(), m_root});
        op.args.prepend(op.program);
        op.args.prepend(QStringLiteral("--clear-groups"));
        op.args.prepend(QStringLiteral("--regid=%1").arg(kOrdinaryUser));
        op.args.prepend(QStringLiteral("--reuid=%1").arg(kOrdinaryUser));
        op.program = QStringLiteral("setpriv");
    }
    const QString what = QStringLiteral("%1Save %2 -> cars67, old -> %3%4%5%6")
                             .arg(repeat ? QStringLiteral("repeat: ") : QString(), windowsForm(c.source),
                                  c.deleteCurrent ? QStringLiteral("(deleted)") : windowsForm(c.target()),
                                  c.move ? QStringLiteral(", move") : QStringLiteral(", copy"),
                                  c.overwriteNo ? QStringLiteral(", overwrite No") : QString(),
                                  faults.isEmpty() ? QString() : QStringLiteral(" [") + faults.join(QStringLiteral("; ")) + QLatin1Char(']'));
    note(what);
    const OpResult r = ::run(op);
    ASSERT_FALSE(r.notPermitted) << "the namespace went away";
    facts.outcome = r.killed ? QStringLiteral("killed") : r.outcome;
    facts.twinInjected = !r.injected.isEmpty() && r.injected.first().startsWith(QLatin1String("twin"));
    QString said = r.said.join(QLatin1Char('\n'));
    said.replace(QLatin1String("\\n"), QLatin1String("\n"));
    note(QStringLiteral("  -> %1%2%3").arg(facts.outcome, r.injected.isEmpty() ? QString() : QStringLiteral(" (injected: ") + r.injected.join(QStringLiteral(", ")) + QLatin1Char(')'),
                                          said.isEmpty() ? QString() : QStringLiteral("\n     ") + QString(said).replace(QLatin1String("\r\n"), QLatin1String("|")).replace(QLatin1Char('\n'), QLatin1String("\n     "))));
    ++totals().saves;
    totals().repeats += repeat ? 1 : 0;
    totals().kills += r.killed ? 1 : 0;
    totals().injected += int(r.injected.size());
    if (facts.outcome == QLatin1String("done"))
        ++totals().done;
    else if (facts.outcome == QLatin1String("refused") || facts.outcome == QLatin1String("declined"))
        ++totals().refused;
    else if (facts.outcome == QLatin1String("failed"))
        ++totals().failed;
    if (!r.killed && !r.errors.contains(QLatin1String("uncaught"))) {
        QFile calls(op.log);
        if (calls.open(QIODevice::ReadOnly))
            m_maxCalls = std::max<int>(m_maxCalls, int(calls.readAll().count('\n')));
    }
    EXPECT_TRUE(r.killed || !r.outcome.isEmpty()) << what.toStdString() << ": no outcome\n" << r.errors.toStdString();
    m_lastSaid = said;
    m_lastOutcome = facts.outcome;
    m_last = c;
    m_repeatPending = facts.outcome == QLatin1String("killed") || facts.outcome == QLatin1String("failed");
    check(what, before, tree(), said, r.killed || r.said.isEmpty() ? QString() : QString(r.said.last()).replace(QLatin1String("\\n"), QLatin1String("\n")), {}, &facts);
}

void ModelRun::check(const QString& what, const Tree& before, const Tree& after, const QString& said,
                     const QString& lastSaid, const QStringList& playerPlaces, const SaveFacts* save)
{
    ++totals().steps;
    const std::string where = what.toStdString();
    const QStringList recorded = recordPlaces();
    // Every set is whole somewhere the player can know of.
    for (auto it = m_sets.begin(); it != m_sets.end(); ++it) {
        const QString& set = it.key();
        const QStringList was = m_places.value(set);
        const QStringList now = placesOf(after, set);
        if (now.isEmpty()) {
            if (was.isEmpty())
                continue; // gone by an earlier step, already judged
            bool allowed = false;
            if (save && save->choices.deleteCurrent && set == save->oldSet && setAt(after, kCar) == save->newSet
                && !save->newSet.isEmpty())
                allowed = true; // deleted as chosen, with the new set in
            if (m_doomed.contains(set) && was == QStringList{kCar + kAside})
                allowed = true; // what was left of it after a delete as chosen
            if (save && save->targetExisted && !save->choices.overwriteNo && was.size() == 1
                && was.first().compare(save->choices.target(), Qt::CaseInsensitive) == 0)
                allowed = true; // overwritten as the player said
            EXPECT_TRUE(allowed) << where << ": the car set " << set.toStdString() << " is whole nowhere (it was at "
                                 << was.join(QStringLiteral(", ")).toStdString() << ")";
        } else {
            bool known = false;
            for (const QString& place : now)
                known = known || was.contains(place) || names(said, place) || recorded.contains(place)
                    || playerPlaces.contains(place) || place == kCar || (save && save->twinInjected && place == kTwin)
                    || (save && !save->choices.deleteCurrent && place == save->choices.target());
            EXPECT_TRUE(known) << where << ": the car set " << set.toStdString() << " is whole only at "
                               << now.join(QStringLiteral(", ")).toStdString()
                               << ", which no message, no record and no choice of the player names";
        }
        m_places[set] = now;
        // The delete variant got as far as bringing the new set in: what is
        // left of the old one may go at any later step.
        if (save && save->choices.deleteCurrent && set == save->oldSet && !save->newSet.isEmpty()
            && setAt(after, kCar) == save->newSet)
            m_doomed.insert(set);
    }
    // cars67 is one whole set: the one it held or the new one.
    if (after.contains(kCar)) {
        const QString inCar = setAt(after, kCar);
        EXPECT_FALSE(inCar.isEmpty()) << where << ": cars67 is no whole car set";
        if (save && !inCar.isEmpty()) {
            EXPECT_TRUE(inCar == save->oldSet || inCar == save->newSet)
                << where << ": cars67 holds " << inCar.toStdString() << ", neither the old nor the new set";
        }
    }
    // A twin is never written into.
    if (save && before.contains(kTwin) && before.contains(kCar) && after.contains(kTwin)) {
        EXPECT_TRUE(under(after, kTwin) == under(before, kTwin)) << where << ": the twin cars\\Cars67 was changed:\n"
                                                                 << difference(under(before, kTwin), under(after, kTwin)).toStdString();
    }
    if (save && save->twinInjected && !before.contains(kTwin) && after.contains(kTwin)) {
        EXPECT_TRUE(under(after, kTwin) == m_sets.value(QStringLiteral("Twin")))
            << where << ": the twin that turned up during the switch was written into:\n"
            << difference(m_sets.value(QStringLiteral("Twin")), under(after, kTwin)).toStdString();
    }
    // What the last message says is whole is whole.
    static const QRegularExpression claims(QStringLiteral(
        "(?:is whole at|has been given back its name|put back as)(?:\\r\\n| )([A-Za-z]:\\\\[^\\r\\n]*)|The folder\\r\\n([A-Za-z]:\\\\[^\\r\\n]*)\\r\\nholds a whole"));
    for (auto m = claims.globalMatch(lastSaid); m.hasNext();) {
        const auto match = m.next();
        QString path = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        for (const char* end : {". ", " ("})
            if (const qsizetype cut = path.indexOf(QLatin1String(end)); cut >= 0)
                path.truncate(cut);
        const QString place = relOf(path);
        EXPECT_FALSE(setAt(after, place).isEmpty())
            << where << ": a message says " << path.toStdString() << " holds a whole car set; it does not";
    }
    if (!save)
        return;
    const QString outcome = save->outcome;
    const bool twinInjected = save->twinInjected;
    const auto withoutOwn = [twinInjected](Tree t) {
        t.removeIf([twinInjected](const auto& e) {
            // The record of a switch that had in fact ended goes quietly, and
            // so do half copies of ours that a kill left hidden.
            static const QRegularExpression own(QStringLiteral("(^|/)\\.[^/]+\\.vlm-[0-9a-f]{8}\\.tmp(/|$)"));
            return e.key().startsWith(QLatin1String("c/velmora")) || e.key() == kRecord || own.match(e.key()).hasMatch()
                || (twinInjected && e.key().startsWith(kTwin));
        });
        return t;
    };
    if ((outcome == QLatin1String("refused") || outcome == QLatin1String("declined") || outcome == QLatin1String("notvalid"))
        && !said.contains(QLatin1String("did not finish"))) {
        EXPECT_TRUE(withoutOwn(before) == withoutOwn(after))
            << where << ": a refusal changed something:\n" << difference(withoutOwn(before), withoutOwn(after)).toStdString();
    }
    if (outcome == QLatin1String("done")) {
        EXPECT_EQ(setAt(after, kCar).toStdString(), save->newSet.toStdString()) << where << ": Done, but cars67 does not hold the new set";
        if (!save->choices.deleteCurrent && !save->oldSet.isEmpty()) {
            EXPECT_EQ(setAt(after, save->choices.target()).toStdString(), save->oldSet.toStdString())
                << where << ": Done, but the old set is not at its destination";
        }
        if (!said.contains(QLatin1String("leftover")) && !said.contains(QLatin1String("could not be"))) {
            for (auto it = after.begin(); it != after.end(); ++it)
                EXPECT_FALSE(it.key().endsWith(kAside)) << where << ": Done, and " << it.key().toStdString()
                                                        << " is left with no word about it";
            EXPECT_FALSE(after.contains(kRecord)) << where << ": Done, and the record stays";
        }
        // Our temporaries in the folders this switch wrote go at their first
        // write (those elsewhere wait for the next write there).
        QStringList wrote{kCars};
        if (save->choices.move)
            wrote << parentOf(save->choices.source);
        if (!save->choices.deleteCurrent)
            wrote << save->choices.destination;
        QStringList temporaries = leftoverTemporaries(after);
        temporaries.removeIf([&](const QString& t) {
            for (const QString& folder : wrote)
                if (t.startsWith(folder + QLatin1String("/.")) && !t.mid(folder.size() + 1).contains(QLatin1Char('/')))
                    return false;
            return true;
        });
        EXPECT_TRUE(temporaries.isEmpty()) << where << ": " << temporaries.join(QStringLiteral(", ")).toStdString();
    }
}

// The player puts a car set back into cars67, the one a message named first.
bool ModelRun::restoreCarFolder(const Tree& tree)
{
    if (tree.contains(kCar))
        return false;
    QStringList candidates;
    static const QRegularExpression named(QStringLiteral("whole at(?:\\r\\n| )([A-Za-z]:\\\\[^\\r\\n]*)"));
    for (auto m = named.globalMatch(m_lastSaid); m.hasNext();)
        candidates << relOf(m.next().captured(1));
    // Now and then the player takes another set than the one named first.
    if (pick(3) == 0)
        std::shuffle(candidates.begin(), candidates.end(), m_rng);
    candidates += wholePlaces(tree);
    for (const QString& place : candidates) {
        if (setAt(tree, place).isEmpty() || place.compare(kCar, Qt::CaseInsensitive) == 0)
            continue;
        if (!QDir().rename(host(place), host(kCar)))
            continue;
        note(QStringLiteral("player: moves %1 back to cars67").arg(windowsForm(place)));
        check(QStringLiteral("player moved %1 to cars67").arg(place), tree, this->tree(), QString(), QString(), {kCar}, nullptr);
        return true;
    }
    return false;
}

// One thing the player does between Saves; false when there was nothing to do.
bool ModelRun::player(const Tree& tree)
{
    const int action = pick(9);
    QStringList whole = wholePlaces(tree);
    if (action == 0 || action == 1) {
        // A set folder renamed, or moved to the other drive by hand; now and then the car folder itself.
        whole.removeIf([](const QString& p) { return p.startsWith(kCars + QLatin1Char('/')) && p != kCar; });
        if (whole.isEmpty())
            return false;
        QString from = whole[pick(int(whole.size()))];
        if (from == kCar && pick(3) != 0)
            return false;
        const QString to = kDestinations[pick(int(kDestinations.size()))] + QLatin1Char('/') + fresh(QStringLiteral("Set"));
        if (!QDir().rename(host(from), host(to)))
            return false;
        note(QStringLiteral("player: renames %1 as %2").arg(windowsForm(from), windowsForm(to)));
        check(QStringLiteral("player renamed %1").arg(from), tree, this->tree(), QString(), QString(), {to}, nullptr);
    } else if (action == 2) {
        if (!restoreCarFolder(tree))
            return false;
    } else if (action == 3) {
        // A folder the notice says goes back to its name, given it by hand, or
        // one that cannot go back renamed as the notice asks.
        static const QRegularExpression goesBack(QStringLiteral(
            "The folder\\r\\n([A-Za-z]:\\\\[^\\r\\n]*)\\r\\nholds a whole car set under a temporary name; it (goes|cannot go) back to\\r\\n([A-Za-z]:\\\\[^\\r\\n]*)"));
        const auto m = goesBack.match(m_lastSaid);
        if (!m.hasMatch())
            return false;
        const QString from = relOf(m.captured(1));
        const QString to = m.captured(2) == QLatin1String("goes") ? relOf(m.captured(3))
                                                                  : QStringLiteral("d/sets/") + fresh(QStringLiteral("Set"));
        if (!tree.contains(from) || tree.contains(to) || !QDir().rename(host(from), host(to)))
            return false;
        note(QStringLiteral("player: gives %1 back its name").arg(windowsForm(from)));
        check(QStringLiteral("player renamed %1 to %2").arg(from, to), tree, this->tree(), QString(), QString(), {to}, nullptr);
    } else if (action == 4) {
        // A car set unpacked into cars\ by a tool that keeps letter case, or removed again.
        if (!tree.contains(kTwin)) {
            copyTree(m_twinTemplate, host(kTwin));
            note(QStringLiteral("player: unpacks a twin cars\\Cars67"));
        } else {
            QDir(host(kTwin)).removeRecursively();
            m_places[QStringLiteral("Twin")].removeAll(kTwin); // the player's own deletion
            note(QStringLiteral("player: removes the twin cars\\Cars67"));
        }
        check(QString(m_log.back()), tree, this->tree(), QString(), QString(), {kTwin}, nullptr);
    } else if (action == 5) {
        // The record edited or deleted by hand.
        QFile record(host(kRecord));
        if (!record.exists())
            return false;
        const int how = pick(4);
        if (how == 0) {
            record.remove();
        } else {
            record.open(QIODevice::ReadOnly);
            QList<QByteArray> lines = record.readAll().split('\n');
            record.close();
            if (how == 1)
                lines = lines.mid(0, 2);
            else if (how == 2)
                lines = {};
            else
                for (QByteArray& line : lines)
                    if (line.startsWith("phase="))
                        line = "phase=" + QByteArray(pick(2) ? "??" : "in") + '\r';
            record.open(QIODevice::WriteOnly | QIODevice::Truncate);
            record.write(lines.join('\n'));
            record.close();
        }
        note(QStringLiteral("player: %1 the record").arg(how == 0 ? QStringLiteral("deletes") : QStringLiteral("edits")));
        check(QString(m_log.back()), tree, this->tree(), QString(), QString(), {}, nullptr);
    } else if (action == 6) {
        // A team folder made read-only, or a file unreadable; or everything writable again.
        if (whole.isEmpty())
            return false;
        const QString place = whole[pick(int(whole.size()))];
        const QStringList teams = QDir(host(place)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (pick(3) == 0) {
            QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+rwX"), m_root});
            note(QStringLiteral("player: makes everything readable and writable"));
        } else if (pick(2) == 0 && !teams.isEmpty()) {
            const QString team = host(place) + QLatin1Char('/') + teams[pick(int(teams.size()))];
            ::chmod(QFile::encodeName(team).constData(), 0555);
            note(QStringLiteral("player: makes %1 read-only").arg(team.mid(m_root.size() + 1)));
        } else if (!teams.isEmpty()) {
            const QString team = host(place) + QLatin1Char('/') + teams[pick(int(teams.size()))];
            const QStringList files = QDir(team).entryList(QDir::Files);
            if (files.isEmpty())
                return false;
            ::chmod(QFile::encodeName(team + QLatin1Char('/') + files[pick(int(files.size()))]).constData(), 0);
            note(QStringLiteral("player: makes a file of %1 unreadable").arg(team.mid(m_root.size() + 1)));
        }
        check(QString(m_log.back()), tree, this->tree(), QString(), QString(), {}, nullptr);
    } else {
        return false;
    }
    return true;
}

// Everything put right as the messages say; then a switch without faults gets through.
void ModelRun::settle()
{
    note(QStringLiteral("-- settling"));
    QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+rwX"), m_root});
    if (tree().contains(kTwin)) {
        QDir(host(kTwin)).removeRecursively();
        m_places[QStringLiteral("Twin")].removeAll(kTwin); // the player's own deletion
    }
    QString outcome;
    for (int attempt = 0; attempt < 4 && outcome != QLatin1String("done") && !::testing::Test::HasFailure(); ++attempt) {
        Tree now = tree();
        if (restoreCarFolder(now))
            now = tree();
        // An aside a refusal names: renamed when it holds a whole set, removed otherwise.
        static const QRegularExpression left(QStringLiteral(
            "The folder\\r\\n([A-Za-z]:\\\\[^\\r\\n]*)\\r\\n(?:was left by an earlier switch|holds a whole car set under a temporary name; it cannot go back)"));
        if (const auto m = left.match(m_lastSaid); m.hasMatch()) {
            const QString aside = relOf(m.captured(1));
            if (!setAt(now, aside).isEmpty()) {
                const QString to = QStringLiteral("d/sets/") + fresh(QStringLiteral("Set"));
                QDir().rename(host(aside), host(to));
                note(QStringLiteral("player: renames %1 as %2").arg(windowsForm(aside), windowsForm(to)));
                check(QString(m_log.back()), now, tree(), QString(), QString(), {to}, nullptr);
            } else {
                QDir(host(aside)).removeRecursively();
                note(QStringLiteral("player: removes %1").arg(windowsForm(aside)));
                check(QString(m_log.back()), now, tree(), QString(), QString(), {}, nullptr);
            }
            now = tree();
        }
        QStringList sources = wholePlaces(now);
        sources.removeIf([](const QString& p) { return p.startsWith(kCars + QLatin1Char('/')); });
        if (sources.isEmpty()) {
            // Every other set was deleted as chosen: the player gets a new one.
            const QString name = fresh(QStringLiteral("Echo"));
            makeSet(QStringLiteral("d/sets/") + name, name);
            m_places[name] = {QStringLiteral("d/sets/") + name};
            sources = m_places[name];
            note(QStringLiteral("player: unpacks a new set D:\\sets\\%1").arg(name));
        }
        Choices c;
        c.source = sources.first();
        c.destination = QStringLiteral("d/old");
        c.name = fresh(QStringLiteral("Old"));
        c.move = attempt % 2 == 1;
        save(c, false, false);
        outcome = m_lastOutcome;
    }
    EXPECT_EQ(outcome.toStdString(), "done") << "a switch without faults does not get through after the player put things right";
}

void ModelRun::run()
{
    m_root = QFileInfo(m_game.driveHost(QLatin1Char('C'))).absolutePath();
    m_game.buildInstallation(QStringLiteral("C:\\sierra\\gpl"));
    m_game.useInstallation(QStringLiteral("C:\\sierra\\gpl"));
    makeSet(kCar, QStringLiteral("Alpha"));
    makeSet(QStringLiteral("d/sets/Bravo"), QStringLiteral("Bravo"));
    makeSet(QStringLiteral("c/sets/Charlie"), QStringLiteral("Charlie"));
    makeSet(QStringLiteral("d/sets/Delta"), QStringLiteral("Delta"));
    for (const QString& d : kDestinations)
        QDir().mkpath(host(d));
    // The twin's content, kept outside the drives; a set of its own once unpacked.
    m_twinTemplate = m_scratch.filePath(QStringLiteral("twin"));
    makeSet(QStringLiteral("d/twin"), QStringLiteral("Twin"));
    QDir().rename(host(QStringLiteral("d/twin")), m_twinTemplate);
    if (m_ordinary && ::geteuid() == 0)
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("%1:%1").arg(kOrdinaryUser),
                                                    m_scratch.path(), m_root});
    {
        const Tree start = tree();
        for (auto it = m_sets.begin(); it != m_sets.end(); ++it)
            m_places[it.key()] = placesOf(start, it.key());
    }
    note(m_ordinary ? QStringLiteral("-- as an ordinary user") : QStringLiteral("-- as root"));
    for (int step = 0; step < 16 && !::testing::Test::HasFailure(); ++step) {
        const Tree now = tree();
        if (m_repeatPending && pick(3) != 0) {
            save(m_last, true);
            continue;
        }
        if (pick(5) < 3) {
            save(randomChoices(now), false);
        } else if (!player(now)) {
            --step;
            continue;
        }
    }
    if (!::testing::Test::HasFailure())
        settle();
}

QList<unsigned> Seeds()
{
    if (const QByteArray one = qgetenv("CARFOLDER_MODEL_SEED"); !one.isEmpty())
        return {one.toUInt()};
    unsigned first = 1;
    unsigned last = 6;
    if (const QString range = qEnvironmentVariable("CARFOLDER_MODEL_SEEDS"); range.contains(QLatin1Char('-'))) {
        first = range.section(QLatin1Char('-'), 0, 0).toUInt();
        last = range.section(QLatin1Char('-'), 1).toUInt();
    }
    QList<unsigned> seeds;
    for (unsigned s = first; s <= last; ++s)
        seeds.append(s);
    return seeds;
}

// Whether a run may give a drive a file system of its own here.
bool ownFileSystemsPermitted()
{
    QTemporaryDir scratch;
    OpRun probe;
    probe.program = QStringLiteral("true");
    probe.ownFileSystem = scratch.filePath(QStringLiteral("d"));
    QDir().mkpath(probe.ownFileSystem);
    return !::run(probe).notPermitted;
}

} // namespace

class CarFolderModel : public ::testing::TestWithParam<unsigned>
{
};

TEST_P(CarFolderModel, EverySetStaysWholeWhereTheMessagesOrTheRecordSay)
{
    static const bool permitted = ownFileSystemsPermitted();
    if (!permitted)
        GTEST_SKIP() << "no private mount namespace with a tmpfs here (unshare -m needs root or a user namespace)";
    const unsigned seed = GetParam();
    const bool ordinary = seed % 3 == 0 && (::geteuid() != 0 || !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty());
    ModelRun run(seed, ordinary);
    run.run();
    ++totals().seeds;
    totals().ordinarySeeds += ordinary ? 1 : 0;
    if (HasFailure())
        ADD_FAILURE() << "Reproduce with: CARFOLDER_MODEL_SEED=" << seed
                      << " ./tests/reliability/test_reliability --gtest_filter='*CarFolderModel*'\nSteps:\n"
                      << run.log().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Seeds, CarFolderModel, ::testing::ValuesIn(Seeds()),
                         [](const ::testing::TestParamInfo<unsigned>& info) { return "Seed" + std::to_string(info.param); });
