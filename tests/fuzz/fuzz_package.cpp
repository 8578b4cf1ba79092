// SPDX-License-Identifier: GPL-3.0-or-later
// The package reader on any descriptor: it never fails, and no description
// file it names lies outside the package folder.
#include "VelmoraFuzz.h"
#include "addons/PackageFormat.h"
#include "addons/PackageReader.h"
#include "app/Globals.h"
#include "platform/DriveTable.h"
#include "platform/FileSystem.h"

#include <QDir>

namespace {

QString packageHost;
const QString kPackage = QStringLiteral("C:\\packages\\Lotus 49");

bool insidePackage(const QString& windowsPath)
{
    const QString host = QDir::cleanPath(FileSystem().hostPath(windowsPath));
    return host.startsWith(packageHost + QLatin1Char('/'));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::startVelmora(argc, argv);
    const QString base = fuzz::scratchFolder();
    packageHost = base + QStringLiteral("/c/packages/Lotus 49");
    QDir().mkpath(packageHost + QStringLiteral("/Complete Lotus"));
    QDir().mkpath(base + QStringLiteral("/c/sierra/gpl/cars/cars67/lotus"));
    for (const char* name : {"zarvlotus1.zarv", "zarvlotus2.zarv", "wheels.zarv", "Complete Lotus/lot10.3do"})
        fuzz::writeFile(packageHost + QLatin1Char('/') + QLatin1String(name), "x");
    DriveTable table;
    table.addDrive(QLatin1Char('C'), base + QStringLiteral("/c"));
    DriveTable::setCurrent(table);
    strGPLFolder = QStringLiteral("C:\\sierra\\gpl\\");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeFile(packageHost + QStringLiteral("/zarvcar.zarv"), QByteArray(reinterpret_cast<const char*>(data), size));

    const PackageDescriptor summary = PackageDescriptor::Read(kPackage);
    fuzz::check(summary.isPackage(), "a package with a descriptor is a package");
    summary.standardFolder();
    summary.caseTwins();
    const QString team = TeamFolderFromName(summary.team());
    for (qsizetype i = 0; i < summary.items().size() + 1; ++i) {
        const QString preview = summary.previewDescriptionFile(int(i + 1));
        fuzz::check(preview.isEmpty() || insidePackage(preview), "a preview description lies in the package",
                    preview);
        if (i < summary.items().size()) {
            const QString install = summary.installDescriptionFile(team.isEmpty() ? QStringLiteral("lotus") : team,
                                                                   summary.items()[i]);
            fuzz::check(install.isEmpty() || insidePackage(install), "an install description lies in the package",
                        install);
        }
    }
    return 0;
}
