// SPDX-License-Identifier: GPL-3.0-or-later
#include "InstalledAddOns.h"

#include "PackageFormat.h"
#include "platform/FileSystem.h"
#include "platform/VbError.h"
#include "roster/TeamTable.h"

QString TeamFolderAtListPosition(int position)
{
    for (const TeamRow& row : TeamTable)
        if (row.ListPosition == position)
            return row.folder();
    return QString();
}

void ListInstalledAddOnNames(const QString& teamFolderPath, QStringList& names)
{
    const FileSystem fs;
    const QStringList files = fs.GetFiles(teamFolderPath);
    // A car whose installation or removal was cut short is listed too, so that
    // removing it can finish the job.
    if (fs.FileExists(teamFolderPath + QLatin1Char('\\') + AddOnFiles::CarMarker)
        || fs.FileExists(teamFolderPath + QLatin1Char('\\') + AddOnFiles::CarRemoval)
        || fs.FileExists(teamFolderPath + QLatin1Char('\\') + AddOnFiles::CarArriving))
        names.append(AddOnFiles::CompleteCar);
    constexpr int kPrefix = 8; // "zarvacc_"
    constexpr int kExtension = 5; // ".zarv"
    for (const QString& f : files) {
        if (!f.startsWith(AddOnFiles::RecordPrefix, Qt::CaseSensitive))
            continue;
        if (f.size() < kPrefix + kExtension)
            throw VbError::onPath(VbErr::InvalidCall, teamFolderPath + QLatin1Char('\\') + f);
        names.append(f.mid(kPrefix, f.size() - kPrefix - kExtension));
    }
}
