// SPDX-License-Identifier: GPL-3.0-or-later
// Car-folder operation throughput.
//   carfolder_bench make <work> [megabytes]   builds a car set at <work>/c/sets/big
//   carfolder_bench run <work> [rounds]       times the operation against cp -r
// <work>/c is drive C:. "run" copies the car set into the game through the
// whole "Save" operation (delete variant, Copy) and copies the same tree with
// cp -r, alternating the order each round; then it times the rename-and-move
// variant with Move on the one drive, for the big set and for a tiny one.
#include "carfolder/CarFolderSwitch.h"
#include "carfolder/frmCarFolderProgress.h"
#include "platform/DriveTable.h"
#include "platform/FileSystem.h"
#include "roster/TeamTable.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

namespace stdfs = std::filesystem;

class BenchPrompts : public Prompts
{
public:
    void Message(const QString& text, int, int) override { fail(text); }
    bool Ask(const Question&) override { return true; }
    QString ChooseTeam() override { fail(QStringLiteral("team chooser")); }
    void ErrorReport(const VbError& error, ReportStyle) override
    {
        fail(QStringLiteral("error %1 %2").arg(error.number()).arg(error.description()));
    }
    void RunStep(const QString& caption, const Step& step) override { m_runner.Run(caption, step); }

private:
    [[noreturn]] static void fail(const QString& text)
    {
        std::fprintf(stderr, "unexpected: %s\n", qPrintable(text));
        std::exit(1);
    }
    CarFolderStepRunner m_runner;
};

void writeFile(const QString& path, qint64 size, std::mt19937& rng)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
    std::vector<char> block(64 * 1024);
    for (qint64 done = 0; done < size;) {
        for (char& c : block)
            c = char(rng());
        const qint64 n = std::min<qint64>(qint64(block.size()), size - done);
        f.write(block.data(), n);
        done += n;
    }
}

// Seven team folders with car shapes and textures of mixed sizes, a skins
// folder in each, until the set holds the asked megabytes.
int make(const QString& work, qint64 megabytes)
{
    const QString set = work + QStringLiteral("/c/sets/big");
    QDir(set).removeRecursively();
    std::mt19937 rng(67);
    std::uniform_int_distribution<int> small(2 * 1024, 40 * 1024), medium(100 * 1024, 400 * 1024),
        large(512 * 1024, 2 * 1024 * 1024), pick(0, 99);
    const char* const kinds[] = {"3do", "mip", "srf", "pmp"};
    qint64 total = 0;
    int files = 0;
    for (int i = 0; total < megabytes * 1024 * 1024; ++i) {
        const TeamRow& team = TeamTable[i % 7];
        const QString folder = set + QLatin1Char('/') + team.folder() + (i % 3 == 0 ? QStringLiteral("/skins") : QString());
        QDir().mkpath(folder);
        const int p = pick(rng);
        const qint64 size = p < 80 ? small(rng) : p < 97 ? medium(rng) : large(rng);
        writeFile(folder + QStringLiteral("/%1%2.%3").arg(team.prefix()).arg(i).arg(QLatin1String(kinds[i % 4])), size,
                  rng);
        total += size;
        ++files;
    }
    std::printf("car set: %d files, %.1f MB in %s\n", files, double(total) / 1048576.0, qPrintable(set));
    return 0;
}

void makeTinySet(const QString& host)
{
    for (const TeamRow& team : TeamTable) {
        QDir().mkpath(host + QLatin1Char('/') + team.folder());
        QFile f(host + QLatin1Char('/') + team.folder() + QLatin1Char('/') + team.folder() + QStringLiteral(".dat"));
        f.open(QIODevice::WriteOnly);
        f.write("data");
    }
}

void treeSize(const QString& host, qint64& files, qint64& bytes)
{
    files = bytes = 0;
    QDirIterator it(host, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++files;
        bytes += it.fileInfo().size();
    }
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Timing
{
    double wall = 0; // seconds
    double cpu = 0;  // user + system seconds, of this process or of the child
};

double cpuSeconds(int who)
{
    rusage use {};
    ::getrusage(who, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec)
        + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

Timing timed(const std::function<void()>& body, int who = RUSAGE_SELF)
{
    ::sync(); // every timed run starts with nothing waiting to be written
    const double cpu0 = cpuSeconds(who);
    QElapsedTimer clock;
    clock.start();
    body();
    return {double(clock.nsecsElapsed()) / 1e9, cpuSeconds(who) - cpu0};
}

int run(const QString& work, int rounds)
{
    const QString c = work + QStringLiteral("/c");
    const QString cars = c + QStringLiteral("/gpl/cars/cars67");
    DriveTable table;
    table.addDrive(QLatin1Char('C'), c);
    DriveTable::setCurrent(table);
    const FileSystem fs;
    BenchPrompts prompts;
    CarFolderSwitch sw(fs, prompts);

    qint64 files = 0;
    qint64 bytes = 0;
    treeSize(c + QStringLiteral("/sets/big"), files, bytes);
    if (files == 0) {
        std::fprintf(stderr, "no car set at %s/sets/big; run \"make\" first\n", qPrintable(c));
        return 1;
    }
    makeTinySet(c + QStringLiteral("/sets/tiny"));
    QDir().mkpath(c + QStringLiteral("/archive"));
    const auto freshGame = [&] {
        QDir(cars).removeRecursively();
        makeTinySet(cars);
    };

    CarFolderChoices copy;
    copy.gplFolder = QStringLiteral("C:\\gpl\\");
    copy.source = QStringLiteral("C:\\sets\\big");
    copy.deleteCurrent = true;
    copy.moveSource = false;

    const QString cpTarget = c + QStringLiteral("/cp-copy");
    const QByteArray cpCommand = "cp -r '" + QFile::encodeName(c + QStringLiteral("/sets/big")) + "' '"
        + QFile::encodeName(cpTarget) + "'";
    std::vector<double> ours, cp, oursCpu, cpCpu;
    for (int r = 0; r < rounds; ++r) {
        for (int k = 0; k < 2; ++k) {
            if ((k == 0) == (r % 2 == 0)) {
                QDir(cpTarget).removeRecursively();
                const Timing t = timed(
                    [&] {
                        if (std::system(cpCommand.constData()) != 0)
                            std::exit(1);
                    },
                    RUSAGE_CHILDREN);
                cp.push_back(t.wall);
                cpCpu.push_back(t.cpu);
            } else {
                freshGame();
                const Timing t = timed([&] {
                    if (sw.Save(copy) != CarFolderSwitch::Outcome::Done)
                        std::exit(1);
                });
                ours.push_back(t.wall);
                oursCpu.push_back(t.cpu);
            }
        }
        std::printf("round %d: operation %.3f s (CPU %.3f s), cp -r %.3f s (CPU %.3f s)\n", r + 1, ours.back(),
                    oursCpu.back(), cp.back(), cpCpu.back());
    }
    QDir(cpTarget).removeRecursively();

    // Move on one drive: the set becomes the car folder, the old one goes to
    // C:\archive. The big and the tiny set take turns, so load changes weigh on both.
    const auto moveOnce = [&](const QString& set) {
        CarFolderChoices move;
        move.gplFolder = copy.gplFolder;
        move.source = QStringLiteral("C:\\sets\\") + set;
        move.destination = QStringLiteral("C:\\archive");
        move.newName = QStringLiteral("old67");
        move.moveSource = true;
        freshGame();
        const double t = timed([&] {
            if (sw.Save(move) != CarFolderSwitch::Outcome::Done)
                std::exit(1);
        }).wall;
        // Put the set back where it was, and clear the archive.
        stdfs::rename(QFile::encodeName(cars).toStdString(),
                      QFile::encodeName(c + QStringLiteral("/sets/") + set).toStdString());
        QDir(c + QStringLiteral("/archive/old67")).removeRecursively();
        return t;
    };
    std::vector<double> movesBig, movesTiny;
    for (int r = 0; r < rounds * 3; ++r) {
        movesBig.push_back(moveOnce(QStringLiteral("big")));
        movesTiny.push_back(moveOnce(QStringLiteral("tiny")));
    }
    const double moveBig = median(movesBig);
    const double moveTiny = median(movesTiny);
    const double moveBigMin = *std::min_element(movesBig.begin(), movesBig.end());
    const double moveTinyMin = *std::min_element(movesTiny.begin(), movesTiny.end());
    freshGame();

    const double mb = double(bytes) / 1048576.0;
    const double tOurs = median(ours);
    const double tCp = median(cp);
    std::printf("\ncar set: %lld files, %.1f MB; %d rounds, medians:\n", qlonglong(files), mb, rounds);
    std::printf("copy through the operation: %.3f s (%.0f MB/s)\n", tOurs, mb / tOurs);
    std::printf("cp -r of the same tree:     %.3f s (%.0f MB/s)\n", tCp, mb / tCp);
    std::printf("throughput ratio operation / cp -r: %.2fx\n", tCp / tOurs);
    std::printf("CPU time: operation %.3f s, cp -r %.3f s\n", median(oursCpu), median(cpCpu));
    std::printf("move on one drive (median of %d, min): %.2f ms (%.2f) for the %.0f MB set, %.2f ms (%.2f) for a "
                "7-file set\n",
                rounds * 3, moveBig * 1000, moveBigMin * 1000, mb, moveTiny * 1000, moveTinyMin * 1000);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s make <work> [megabytes] | run <work> [rounds]\n", argv[0]);
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString work = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    if (mode == QLatin1String("make"))
        return make(work, argc > 3 ? std::atoll(argv[3]) : 300);
    if (mode == QLatin1String("run"))
        return run(work, argc > 3 ? std::atoi(argv[3]) : 5);
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
