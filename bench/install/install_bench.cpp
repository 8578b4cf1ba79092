// SPDX-License-Identifier: GPL-3.0-or-later
// Complete-car installation throughput.
//   install_bench make <work> [files] [megabytes]  builds a package at <work>/d/pkg
//   install_bench run <work> [rounds]              times the installation against cp, and cp + sync
// <work>/c is drive C: (the game), <work>/d drive D: (the package). "run"
// installs the package's car into the lotus folder through the same routine
// as "Add Files" (descriptor read, backup of the game's car by move, copies
// complete-or-absent, one sync at the end), and copies the same files with cp
// into an empty folder, alone and followed by a sync of that file system, the
// order turning each round.
#include "platform/Prompts.h"
#include "addons/Installer.h"
#include "app/Globals.h"
#include "platform/DriveTable.h"
#include "../BenchPrompts.h"
#include "../BenchTiming.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

const QString kItem = QStringLiteral("Complete Lotus");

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

// A car of the given number of files whose sizes vary around the mean, a
// picture and a description, under a descriptor naming it item 1.
int make(const QString& work, int files, qint64 megabytes)
{
    const QString pkg = work + QStringLiteral("/d/pkg");
    QDir(pkg).removeRecursively();
    QDir().mkpath(pkg + QLatin1Char('/') + kItem);
    QFile descriptor(pkg + QStringLiteral("/zarvcar.zarv"));
    descriptor.open(QIODevice::WriteOnly);
    descriptor.write("[header]\r\nteam=lotus\r\n[files]\r\nfile1desc=Complete Lotus\r\ncompletelotus=car\r\n"
                     "1=zarvlotus1\r\n");
    descriptor.close();
    QFile description(pkg + QStringLiteral("/zarvlotus1.zarv"));
    description.open(QIODevice::WriteOnly);
    description.write("Lotus 49 for the benchmark.\r\n");
    description.close();

    std::mt19937 rng(49);
    const qint64 mean = megabytes * 1024 * 1024 / files;
    std::uniform_int_distribution<qint64> spread(mean / 2, mean * 3 / 2);
    const char* const kinds[] = {"3do", "mip", "srf", "pmp"};
    qint64 total = 0;
    for (int i = 0; i < files; ++i) {
        // The last file makes the total exact.
        const qint64 size = i + 1 < files ? spread(rng) : std::max<qint64>(1, megabytes * 1024 * 1024 - total);
        writeFile(pkg + QLatin1Char('/') + kItem + QStringLiteral("/lot%1.%2").arg(i).arg(QLatin1String(kinds[i % 4])),
                  size, rng);
        total += size;
    }
    writeFile(pkg + QLatin1Char('/') + kItem + QStringLiteral("/zarv.bmp"), 30 * 1024, rng);
    std::printf("package: %d car files, %.1f MB in %s\n", files, double(total) / 1048576.0, qPrintable(pkg));
    return 0;
}

// The game's own Lotus: its .dat file and six standard car files.
void freshTeamFolder(const QString& c)
{
    const QString gpl = c + QStringLiteral("/gpl");
    QDir(gpl + QStringLiteral("/cars")).removeRecursively();
    const QString lotus = gpl + QStringLiteral("/cars/cars67/lotus");
    QDir().mkpath(lotus);
    std::mt19937 rng(67);
    writeFile(lotus + QStringLiteral("/lotus.dat"), 2048, rng);
    for (const char* name : {"lot10.3do", "lot10.mip", "lot11.3do", "lot11.mip", "lot18.3do", "lot18.mip"})
        writeFile(lotus + QLatin1Char('/') + QLatin1String(name), 200 * 1024, rng);
}

// Every timed run starts with nothing waiting to be written.
double timedFromClean(const std::function<void()>& body)
{
    ::sync();
    return timed(body);
}

int run(const QString& work, int rounds)
{
    const QString c = work + QStringLiteral("/c");
    const QString item = work + QStringLiteral("/d/pkg/") + kItem;
    QDir().mkpath(c);
    DriveTable table;
    table.addDrive(QLatin1Char('C'), c);
    table.addDrive(QLatin1Char('D'), work + QStringLiteral("/d"));
    DriveTable::setCurrent(table);
    strGPLFolder = QStringLiteral("C:\\gpl\\");
    strAppTitle = QStringLiteral("Velmora");

    qint64 files = 0;
    qint64 bytes = 0;
    QStringList carFiles;
    for (const QFileInfo& f : QDir(item).entryInfoList(QDir::Files)) {
        if (f.fileName() == QLatin1String("zarv.bmp"))
            continue;
        ++files;
        bytes += f.size();
        carFiles.append(f.absoluteFilePath());
    }
    if (files == 0) {
        std::fprintf(stderr, "no package at %s; run \"make\" first\n", qPrintable(item));
        return 1;
    }

    const QString cpTarget = c + QStringLiteral("/cp-copy");
    QByteArray cpCommand = "cp";
    for (const QString& f : carFiles)
        cpCommand += " '" + QFile::encodeName(f) + "'";
    cpCommand += " '" + QFile::encodeName(cpTarget) + "/'";
    // The installation makes the car lasting (one sync at its end); so does
    // this yardstick.
    const QByteArray cpSyncCommand = cpCommand + " && sync -f '" + QFile::encodeName(cpTarget) + "'";

    BenchPrompts prompts;
    std::vector<double> ours, cp, cpSync;
    const auto copyWith = [&](const QByteArray& command, std::vector<double>& times) {
        QDir(cpTarget).removeRecursively();
        QDir().mkpath(cpTarget);
        times.push_back(timedFromClean([&] {
            if (std::system(command.constData()) != 0)
                std::exit(1);
        }));
    };
    const auto install = [&] {
        freshTeamFolder(c);
        ours.push_back(timedFromClean([&] {
            if (InstallPackageItem(QStringLiteral("D:\\pkg"), kItem, prompts) != InstallOutcome::Installed) {
                std::fprintf(stderr, "installation failed: %s\n", qPrintable(prompts.told));
                std::exit(1);
            }
        }));
    };
    for (int r = 0; r < rounds; ++r) {
        // The three works in turn, each round starting with the next one.
        for (int k = 0; k < 3; ++k) {
            switch ((r + k) % 3) {
            case 0:
                install();
                break;
            case 1:
                copyWith(cpCommand, cp);
                break;
            default:
                copyWith(cpSyncCommand, cpSync);
            }
        }
        std::printf("round %d: install %.3f s, cp %.3f s, cp + sync %.3f s\n", r + 1, ours.back(), cp.back(),
                    cpSync.back());
    }
    // The installation really put every file in place.
    const QString lotus = c + QStringLiteral("/gpl/cars/cars67/lotus");
    for (const QString& f : carFiles)
        if (QFileInfo(lotus + QLatin1Char('/') + QFileInfo(f).fileName()).size() != QFileInfo(f).size()) {
            std::fprintf(stderr, "installed copy of %s is wrong\n", qPrintable(f));
            return 1;
        }
    QDir(cpTarget).removeRecursively();
    QDir(c + QStringLiteral("/gpl")).removeRecursively();

    const double mb = double(bytes) / 1048576.0;
    const double tOurs = median(ours);
    const double tCp = median(cp);
    const double tCpSync = median(cpSync);
    std::printf("car of %lld files, %.1f MB; median of %d rounds\n", files, mb, rounds);
    std::printf("install %.3f s (%.0f MB/s), cp %.3f s (%.0f MB/s), cp + sync %.3f s (%.0f MB/s)\n", tOurs,
                mb / tOurs, tCp, mb / tCp, tCpSync, mb / tCpSync);
    std::printf("install throughput %.2fx that of cp + sync (%.2fx that of cp alone)\n", tCpSync / tOurs,
                tCp / tOurs);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: install_bench make|run <work> [...]\n");
        return 2;
    }
    const QString command = QString::fromLocal8Bit(argv[1]);
    const QString work = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    if (command == QLatin1String("make"))
        return make(work, argc > 3 ? std::atoi(argv[3]) : 40, argc > 4 ? std::atoll(argv[4]) : 60);
    if (command == QLatin1String("run"))
        return run(work, argc > 3 ? std::atoi(argv[3]) : 7);
    std::fprintf(stderr, "unknown command %s\n", argv[1]);
    return 2;
}
