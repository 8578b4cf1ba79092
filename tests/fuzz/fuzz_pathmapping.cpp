// SPDX-License-Identifier: GPL-3.0-or-later
// Path mapping: any Windows-form text resolves, if at all, to a host path
// under its own drive's root, and the mapping goes back and forth unchanged.
#include "VelmoraFuzz.h"
#include "platform/Ansi.h"
#include "platform/DriveTable.h"
#include "platform/FileSystem.h"
#include "platform/VbError.h"

#include <QDir>
#include <fuzzer/FuzzedDataProvider.h>

namespace {

const FileSystem* files = nullptr;
QString rootC;
QString rootD;

// A small tree whose names differ from each other only in case here and there,
// and a file beside a folder of the same name but another case.
void buildTree(const QString& base)
{
    for (const char* folder : {"c/Sierra/GPL/Cars/Cars67/Lotus", "c/Sierra/GPL/cars/cars67/brm", "c/sierra/other",
                               "c/Sierra/GPL/Cars/ReplacedCars/lotus1122024", "d/Packages/Lotus 49", "c/Sierra/gpl"}) {
        QDir().mkpath(base + QLatin1Char('/') + QLatin1String(folder));
    }
    for (const char* file : {"c/Sierra/GPL/driver.ini", "c/Sierra/GPL/DRIVER.INI", "c/Sierra/GPL/Cars/Cars67/Lotus/Lotus.DAT",
                             "c/Sierra/GPL/Cars/Cars67/Lotus/lot10.3do", "d/Packages/Lotus 49/zarvcar.zarv",
                             "c/Sierra/gpl/readme"}) {
        fuzz::writeFile(base + QLatin1Char('/') + QLatin1String(file), "x");
    }
}

bool under(const QString& host, const QString& root)
{
    const QString clean = QDir::cleanPath(host);
    return clean == root || clean.startsWith(root + QLatin1Char('/'));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startVelmora(argc, argv);
    const QString base = fuzz::scratchFolder();
    buildTree(base);
    rootC = base + QStringLiteral("/c");
    rootD = base + QStringLiteral("/d");
    DriveTable table;
    table.addDrive(QLatin1Char('C'), rootC);
    table.addDrive(QLatin1Char('D'), rootD);
    table.addDrive(QLatin1Char('E'), base + QStringLiteral("/not-there"));
    static const FileSystem fs(table);
    files = &fs;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    // Mostly paths on the test drives, so the walk goes deep; sometimes raw text.
    const int prefix = in.ConsumeIntegralInRange(0, 3);
    const QString rest = Ansi::decode(QByteArray::fromStdString(in.ConsumeRemainingBytesAsString()));
    const QString path = (prefix == 0 ? QStringLiteral("C:\\") : prefix == 1 ? QStringLiteral("d:/")
                          : prefix == 2 ? QStringLiteral("C:\\sierra\\gpl\\") : QString()) + rest;

    QString host;
    try {
        host = files->hostPath(path);
    } catch (const VbError& e) {
        fuzz::check(e.number() == VbErr::BadFileName || e.number() == VbErr::PathNotFound
                        || e.number() == VbErr::DiskNotReady,
                    "path mapping fails only with 52, 76 or 71", QString::number(e.number()));
        fuzz::check(e.path() == path, "a failed mapping names its path", e.path() + QStringLiteral(" / ") + path);
        return 0;
    }
    const QChar letter = path[0].toUpper();
    const QString& root = letter == QLatin1Char('C') ? rootC : rootD;
    fuzz::check(letter == QLatin1Char('C') || letter == QLatin1Char('D'), "only known drives resolve", path);
    fuzz::check(under(host, root), "a resolved path stays under its drive root", path + QStringLiteral(" -> ") + host);

    // Back and forth: the Windows form of the host path maps to the same host path.
    const QString windows = files->windowsPath(host);
    fuzz::check(windows.size() >= 3 && windows[0] == letter && windows.mid(1, 2) == QStringLiteral(":\\"),
                "the Windows form names the same drive", host + QStringLiteral(" -> ") + windows);
    QString again;
    try {
        again = files->hostPath(windows);
    } catch (const VbError& e) {
        fuzz::fail("a mapped path maps again", windows + QStringLiteral(" error ") + QString::number(e.number()));
    }
    fuzz::check(QDir::cleanPath(again) == QDir::cleanPath(host), "mapping round-trips",
                path + QStringLiteral(" -> ") + host + QStringLiteral(" -> ") + windows + QStringLiteral(" -> ") + again);
    return 0;
}
