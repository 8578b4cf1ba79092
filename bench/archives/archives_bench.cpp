// SPDX-License-Identifier: GPL-3.0-or-later
// Archive benchmarks.
//   archives_bench hostile <work>        each hostile archive unpacked in a child process:
//                                        its peak memory, the time to its refusal
//   archives_bench window <work>         the longest the window's thread goes without
//                                        answering while 100,000 empty files unpack, and
//                                        how long a stop takes to be done
//   archives_bench speed <work> [rounds] a 50 MB package against bsdtar -xf + sync
#include "ArchiveFixture.h"
#include "carfolder/frmCarFolderProgress.h"
#include "downloads/ArchiveExtractor.h"

#include <QApplication>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

void save(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// A tar of one entry's header followed by `size` zero bytes, written through
// a libarchive filter in pieces, so that gigabytes need no memory.
QByteArray folderWithZeros(qint64 size, const char* filter)
{
    std::unique_ptr<archive, decltype(&archive_write_free)> a(archive_write_new(), archive_write_free);
    archive_write_set_format_raw(a.get());
    archive_write_add_filter_by_name(a.get(), filter);
    QByteArray out(64 << 20, '\0');
    size_t used = 0;
    archive_write_open_memory(a.get(), out.data(), size_t(out.size()), &used);
    archive_entry* e = archive_entry_new();
    archive_entry_copy_pathname(e, "data");
    archive_entry_set_filetype(e, AE_IFREG);
    archive_entry_set_size(e, size + 512 + 1024);
    archive_write_header(a.get(), e);
    archive_entry_free(e);
    const QByteArray header = TarHeader("pkg/dump/", 'D', size);
    archive_write_data(a.get(), header.constData(), size_t(header.size()));
    const QByteArray zeros(8 << 20, '\0');
    for (qint64 left = size + 1024; left > 0; left -= zeros.size())
        archive_write_data(a.get(), zeros.constData(), size_t(std::min<qint64>(left, zeros.size())));
    archive_write_close(a.get());
    out.truncate(qsizetype(used));
    return out;
}

int hostile(const QString& work)
{
    const ArchiveEntry good{"pkg/zarvcar.zarv", "[Package]\r\n"};
    QByteArray longName;
    for (int i = 0; i < 50000; ++i)
        longName += "a/";
    longName += "x";
    QByteArray zipName;
    for (int i = 0; i < 32000; ++i)
        zipName += "a/";
    zipName += "x";
    QList<ArchiveEntry> ones, empties, claims;
    for (int i = 0; i < 20000; ++i)
        ones.append({QStringLiteral("pkg/f%1").arg(i).toUtf8(), "1"});
    for (int i = 0; i < 100000; ++i)
        empties.append({QStringLiteral("pkg/e%1").arg(i).toUtf8(), {}});
    for (int i = 0; i < 1000000; ++i)
        claims.append({QStringLiteral("p/%1").arg(i).toUtf8(), {}});

    const struct
    {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"long-name.tar.gz", ArchiveBytes(ArchiveFormat::GnuTarGz, {good, {longName, "x"}})},
        {"long-name.zip", ArchiveBytes(ArchiveFormat::Zip, {good, {zipName, "x"}})},
        {"million-entries.7z", ArchiveBytes(ArchiveFormat::SevenZip, claims)},
        {"folder-1GiB.tar.bz2", folderWithZeros(1ll << 30, "bzip2")},
        {"folder-1GiB.tar.gz", folderWithZeros(1ll << 30, "gzip")},
        {"20000-ones.tar.xz", ArchiveBytes(ArchiveFormat::TarXz, ones)},
        {"100000-empty.tar.xz", ArchiveBytes(ArchiveFormat::TarXz, empties)},
        {"xar-longer.xar", XarBytes("seven.t", "1234567890123", 7)},
    };
    std::printf("%-22s %9s %10s %10s %8s  %s\n", "archive", "bytes", "peak MB", "survey MB", "seconds", "outcome");
    for (const auto& c : cases) {
        const QString path = work + QLatin1Char('/') + QLatin1String(c.name);
        save(path, c.bytes);
        // A fresh process for each: its own peak is the program's.
        QProcess unpacking;
        QElapsedTimer clock;
        clock.start();
        unpacking.start(QCoreApplication::applicationFilePath(), {QStringLiteral("unpack"), path});
        unpacking.waitForFinished(-1);
        std::printf("%-22s %9lld %s  (%.2f s with the process's start)\n", c.name, (long long)c.bytes.size(),
                    unpacking.readAllStandardOutput().trimmed().constData(), clock.elapsed() / 1000.0);
        std::fflush(stdout);
        QFile::remove(path);
    }
    return 0;
}

// Unpacks one archive in this process; prints its own peak memory, the
// survey child's, the time and the outcome.
int unpackOne(const QString& path)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray said;
    try {
        const ExtractionResult r = ExtractArchive(path);
        said = r.extracted() ? QByteArray("unpacked ") + QByteArray::number(r.files) + " files"
                             : "refused: " + r.refusal.toUtf8();
        if (r.extracted())
            QDir(r.folder).removeRecursively();
    } catch (const std::exception& e) {
        said = QByteArray("failed: ") + e.what();
    }
    const double seconds = clock.elapsed() / 1000.0;
    long peakKb = 0;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                peakKb = line.mid(6).trimmed().split(' ').first().toLong();
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    std::printf("%10.1f %10.1f %8.2f  %s\n", peakKb / 1024.0, children.ru_maxrss / 1024.0, seconds,
                said.left(90).constData());
    return 0;
}

int window(const QString& work)
{
    QList<ArchiveEntry> empties;
    for (int i = 0; i < 100000; ++i)
        empties.append({QStringLiteral("pkg/e%1").arg(i).toUtf8(), {}});
    const QString path = work + QStringLiteral("/empty.tar.xz");
    save(path, ArchiveBytes(ArchiveFormat::TarXz, empties));

    for (const bool stopping : {false, true}) {
        // A timer on the window's thread: the largest gap between its ticks
        // is the longest the window would keep input waiting.
        QElapsedTimer clock;
        clock.start();
        qint64 last = 0, worst = 0;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            worst = std::max(worst, clock.elapsed() - last);
            last = clock.elapsed();
        });
        tick.start();
        StopRequest stop;
        qint64 stoppedAt = -1;
        // VELMORA_SCREENSHOT=<file.png>: the screen as the progress window shows (under Xvfb).
        const QString shot = qEnvironmentVariable("VELMORA_SCREENSHOT");
        if (!shot.isEmpty() && !stopping)
            QTimer::singleShot(1300, [shot] { QGuiApplication::primaryScreen()->grabWindow(0).save(shot); });
        if (stopping)
            QTimer::singleShot(1500, [&] {
                stop.request();
                stoppedAt = clock.elapsed();
            });
        ExtractionResult result;
        CarFolderStepRunner(1000).Run(
            QStringLiteral("Unpacking empty.tar.xz"),
            [&](const FileSystem::Progress& progress) { result = ExtractArchive(path, {}, progress, &stop); },
            &stop);
        const qint64 total = clock.elapsed();
        tick.stop();
        if (result.extracted())
            QDir(result.folder).removeRecursively();
        if (stopping)
            std::printf("100,000 empty files, stopped after 1.5 s: done %.2f s after the stop, %s, "
                        "longest gap on the window's thread %lld ms\n",
                        (total - stoppedAt) / 1000.0, result.stopped ? "nothing kept" : "NOT STOPPED",
                        (long long)worst);
        else
            std::printf("100,000 empty files: %.2f s, %s, longest gap on the window's thread %lld ms\n",
                        total / 1000.0, result.extracted() ? "unpacked" : qPrintable(result.refusal),
                        (long long)worst);
    }
    return 0;
}

double seconds(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e9;
}

int speed(const QString& work, int rounds)
{
    // About 50 MB: a car set's shapes and textures, some packing well, some not.
    std::mt19937 rng(49);
    QList<ArchiveEntry> files{{"Lotus 49/zarvcar.zarv", "[Package]\r\n"}};
    qint64 total = 0;
    for (int i = 0; total < (50 << 20); ++i) {
        const int size = 20000 + int(rng() % 900000);
        QByteArray bytes(size, Qt::Uninitialized);
        const bool noisy = i % 3 == 0;
        for (char& b : bytes)
            b = char(noisy ? rng() : (rng() % 11 == 0 ? rng() : 'L'));
        files.append({QStringLiteral("Lotus 49/cars/t%1/model%2.3do").arg(i % 12).arg(i).toUtf8(), bytes});
        total += size;
    }
    const QString archivePath = work + QStringLiteral("/speed/pack.zip");
    QDir().mkpath(work + QStringLiteral("/speed"));
    QDir().mkpath(work + QStringLiteral("/bsdtar"));
    save(archivePath, ArchiveBytes(ArchiveFormat::Zip, files));
    std::printf("package: %lld files, %.1f MB unpacked, %.1f MB as zip\n", (long long)files.size(),
                total / 1048576.0, QFile(archivePath).size() / 1048576.0);

    std::vector<double> ours, theirs;
    for (int round = 0; round < rounds; ++round) {
        auto runOurs = [&] {
            QString folder;
            ours.push_back(seconds([&] { folder = ExtractArchive(archivePath).folder; }));
            QDir(folder).removeRecursively();
        };
        auto runTheirs = [&] {
            const QByteArray command = "cd '" + QFile::encodeName(work) + "/bsdtar' && bsdtar -xf '"
                + QFile::encodeName(archivePath) + "' && sync";
            theirs.push_back(seconds([&] {
                if (std::system(command.constData()) != 0)
                    std::exit(1);
            }));
            QDir(work + QStringLiteral("/bsdtar/Lotus 49")).removeRecursively();
        };
        if (round % 2) {
            runTheirs();
            runOurs();
        } else {
            runOurs();
            runTheirs();
        }
    }
    std::sort(ours.begin(), ours.end());
    std::sort(theirs.begin(), theirs.end());
    const double a = ours[ours.size() / 2], b = theirs[theirs.size() / 2];
    std::printf("median of %d: ExtractArchive %.3f s, bsdtar -xf + sync %.3f s: speed %.2fx bsdtar's\n", rounds, a, b,
                b / a);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: archives_bench hostile|window|speed <work> [rounds]\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString work = QString::fromLocal8Bit(argv[2]);
    if (mode == QLatin1String("unpack"))
        return unpackOne(work);
    if (mode == QLatin1String("hostile"))
        return hostile(work);
    if (mode == QLatin1String("window"))
        return window(work);
    if (mode == QLatin1String("speed"))
        return speed(work, argc > 3 ? std::atoi(argv[3]) : 5);
    return 2;
}
