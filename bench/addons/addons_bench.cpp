// SPDX-License-Identifier: GPL-3.0-or-later
// Large packages and many files.
//   addons_bench package <host folder> <items>   writes a package of that many accessory items (lotus)
//   addons_bench preview <package A> <package B> [rounds]
//       starts Velmora as the program starts (run under the demo prefix), then
//       times the add page's preview of each package (Windows-form folders),
//       alternating, and quits
//   addons_bench files <work> [files] [rounds]
//       installs and removes an accessory of that many 4 KB files (all new)
//       through "Add Files" and "Remove Files", against cp -r of the same
//       folder followed by sync of that file system, and rm of those files
#include "addons/AddMode.h"
#include "addons/Installer.h"
#include "addons/Remover.h"
#include "widgets/ComboInput.h"
#include "app/Globals.h"
#include "app/Startup.h"
#include "app/frmVLM.h"
#include "widgets/DirListBox.h"
#include "../BenchPrompts.h"
#include "../BenchTiming.h"
#include "platform/DriveTable.h"
#include "platform/FontWarmUp.h"
#include "platform/Prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <unistd.h>
#include <vector>

namespace {

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

// Accessory items "Item 1" ... "Item N" for lotus, each with a folder holding
// one file, a preview description and an install description.
int package(const QString& folder, int items)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QByteArray descriptor = "[header]\r\nteam=lotus\r\n\r\n[files]\r\n";
    for (int n = 1; n <= items; ++n)
        descriptor += "file" + QByteArray::number(n) + "desc=Item " + QByteArray::number(n) + "\r\n";
    for (int n = 1; n <= items; ++n)
        descriptor += "item" + QByteArray::number(n) + "=accessory\r\n";
    for (int n = 1; n <= items; ++n)
        descriptor += QByteArray::number(n) + "=preview" + QByteArray::number(n) + "\r\n";
    writeFile(folder + QStringLiteral("/zarvcar.zarv"), descriptor);
    for (int n = 1; n <= items; ++n) {
        const QString item = folder + QStringLiteral("/Item %1").arg(n);
        QDir().mkpath(item);
        writeFile(item + QStringLiteral("/lotwheel%1.mip").arg(n), QByteArray(512, 'w'));
        writeFile(folder + QStringLiteral("/preview%1.zarv").arg(n), "Item " + QByteArray::number(n) + "\r\n");
        writeFile(folder + QStringLiteral("/zarvlotus%1.zarv").arg(n), "Item " + QByteArray::number(n) + "\r\n");
    }
    std::printf("package of %d items in %s\n", items, qPrintable(folder));
    return 0;
}

int preview(int argc, char** argv)
{
    const QString a = QString::fromLocal8Bit(argv[2]);
    const QString b = QString::fromLocal8Bit(argv[3]);
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 5;
    FontWarmUp fonts;
    QApplication app(argc, argv);
    fonts.applicationReady();
    int result = 1;
    SetMainWindowOpener([&] {
        auto* window = new frmVLM;
        window->show();
        QTimer::singleShot(0, window, [&, window] {
            std::vector<double> ta, tb;
            std::vector<double> ca, cb;
            // Choosing the folder lists its sub-folders and previews the
            // package; the preview alone is ReadPackage on the folder shown.
            const auto once = [&](const QString& folder, std::vector<double>& choose, std::vector<double>& read,
                                  int expected) {
                choose.push_back(timed([&] { window->dir[0]->setPath(folder); }));
                read.push_back(timed([&] { window->addMode().ReadPackage(); }));
                if (window->cbo[1]->count() != expected || window->cbo[1]->currentIndex() != 0) {
                    std::fprintf(stderr, "the preview of %s shows %d items\n", qPrintable(folder),
                                 window->cbo[1]->count());
                    std::exit(1);
                }
            };
            const int na = std::atoi(argv[5]);
            const int nb = std::atoi(argv[6]);
            for (int r = 0; r < rounds; ++r) {
                if (r % 2 == 0) {
                    once(a, ca, ta, na);
                    once(b, cb, tb, nb);
                } else {
                    once(b, cb, tb, nb);
                    once(a, ca, ta, na);
                }
            }
            std::printf("preview (ReadPackage), median of %d: %d items %.4f s, %d items %.4f s, ratio %.2fx "
                        "(items ratio %.1fx)\n",
                        rounds, na, median(ta), nb, median(tb), median(tb) / median(ta), double(nb) / na);
            std::printf("choosing the folder (list of its %d / %d sub-folders, then the preview): %.4f s, %.4f s\n",
                        na, nb, median(ca), median(cb));
            result = 0;
            QCoreApplication::exit(0);
        });
    });
    RunVelmora();
    fonts.finish();
    return result;
}

void run(const QByteArray& command)
{
    if (std::system(command.constData()) != 0) {
        std::fprintf(stderr, "failed: %s\n", command.constData());
        std::exit(1);
    }
}

QByteArray quoted(const QString& path)
{
    return "'" + QFile::encodeName(path) + "'";
}

int files(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString work = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    const int count = argc > 3 ? std::atoi(argv[3]) : 2000;
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 3;
    const QString c = work + QStringLiteral("/c");
    const QString pkg = work + QStringLiteral("/d/pkg");
    const QString item = pkg + QStringLiteral("/Many Files");
    QDir(work).removeRecursively();
    QDir().mkpath(item);
    writeFile(pkg + QStringLiteral("/zarvcar.zarv"),
              "[header]\r\nteam=lotus\r\n[files]\r\nfile1desc=Many Files\r\nmanyfiles=accessory\r\n");
    for (int i = 0; i < count; ++i)
        writeFile(item + QStringLiteral("/acc%1.srf").arg(i, 5, 10, QLatin1Char('0')), QByteArray(4096, char('a' + i % 26)));
    const QString lotus = c + QStringLiteral("/gpl/cars/cars67/lotus");
    DriveTable table;
    table.addDrive(QLatin1Char('C'), c);
    table.addDrive(QLatin1Char('D'), work + QStringLiteral("/d"));
    DriveTable::setCurrent(table);
    strGPLFolder = QStringLiteral("C:\\gpl\\");
    strAppTitle = QStringLiteral("Velmora");

    const QString cpTarget = c + QStringLiteral("/cp-copy");
    BenchPrompts prompts;
    std::vector<double> install, remove, cp, rm;
    for (int r = 0; r < rounds; ++r) {
        QDir(c + QStringLiteral("/gpl")).removeRecursively();
        QDir().mkpath(lotus);
        writeFile(lotus + QStringLiteral("/lotus.dat"), "team data\r\n");
        ::sync(); // every timed run starts with nothing waiting to be written
        const auto ours = [&] {
            install.push_back(timed([&] {
                if (InstallPackageItem(QStringLiteral("D:\\pkg"), QStringLiteral("Many Files"), prompts)
                    != InstallOutcome::Installed) {
                    std::fprintf(stderr, "installation failed: %s\n", qPrintable(prompts.told));
                    std::exit(1);
                }
            }));
            if (QDir(lotus).entryList(QDir::Files).size() < count + 1) {
                std::fprintf(stderr, "installation left out files\n");
                std::exit(1);
            }
            ::sync();
            remove.push_back(timed([&] {
                if (RemoveAddOn(QStringLiteral("lotus"), QStringLiteral("Many Files"), prompts)
                    != RemovalOutcome::Removed) {
                    std::fprintf(stderr, "removal failed: %s\n", qPrintable(prompts.told));
                    std::exit(1);
                }
            }));
            if (QDir(lotus).entryList(QDir::Files) != QStringList{QStringLiteral("lotus.dat")}) {
                std::fprintf(stderr, "removal left files behind\n");
                std::exit(1);
            }
            ::sync();
        };
        const auto reference = [&] {
            QDir(cpTarget).removeRecursively();
            ::sync();
            cp.push_back(timed([&] { run("cp -r " + quoted(item) + " " + quoted(cpTarget) + " && sync -f " + quoted(cpTarget)); }));
            ::sync();
            // rm of those files, then sync of the file system as the removal's own end.
            rm.push_back(timed([&] { run("rm -r " + quoted(cpTarget) + " && sync -f " + quoted(c)); }));
            ::sync();
        };
        if (r % 2 == 0) {
            ours();
            reference();
        } else {
            reference();
            ours();
        }
        std::printf("round %d: install %.3f s, cp -r + sync %.3f s; removal %.3f s, rm + sync %.3f s\n", r + 1,
                    install.back(), cp.back(), remove.back(), rm.back());
    }
    QDir(work).removeRecursively();
    std::printf("accessory of %d files of 4 KB, median of %d rounds:\n", count, rounds);
    std::printf("install %.3f s vs cp -r + sync %.3f s: %.2fx (goal <= 2x)\n", median(install), median(cp),
                median(install) / median(cp));
    std::printf("removal %.3f s vs rm + sync %.3f s: %.2fx (goal <= 2x)\n", median(remove), median(rm),
                median(remove) / median(rm));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: addons_bench package|preview|files ...\n");
        return 2;
    }
    const QByteArray command = argv[1];
    if (command == "package")
        return package(QString::fromLocal8Bit(argv[2]), argc > 3 ? std::atoi(argv[3]) : 500);
    if (command == "preview" && argc > 6)
        return preview(argc, argv);
    if (command == "files") {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return files(argc, argv);
    }
    std::fprintf(stderr, "unknown command %s\n", argv[1]);
    return 2;
}
