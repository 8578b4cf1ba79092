// SPDX-License-Identifier: GPL-3.0-or-later
#include "Installation.h"

#include "AppPaths.h"
#include "GamePrefix.h"
#include "Globals.h"
#include "IniRoutines.h"
#include "clsReg.h"
#include "dialogs/Dialogs.h"
#include "dialogs/frmFile.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "resources/StringTable.h"

#include <QSet>

namespace {
const QSet<QString> kTeamFolders = {
    QStringLiteral("brabham"), QStringLiteral("brm"),   QStringLiteral("coventry"), QStringLiteral("eagle"),
    QStringLiteral("ferrari"), QStringLiteral("lotus"), QStringLiteral("murasama"),
};

QString withBackslash(const QString& folder)
{
    return folder.endsWith(QLatin1Char('\\')) ? folder : folder + QLatin1Char('\\');
}
}

QString ChooseFile(const QString& startFolder, const QString& pattern, const QString& caption)
{
    QString chosen;
    Trap(ReportStyle::Information, [&] {
        frmFile chooser;
        chooser.setPath(startFolder);
        chooser.setPattern(pattern);
        chooser.setTopCaption(caption);
        chooser.ShowModal();
        if (chooser.FileSelected())
            chosen = chooser.lbl[0]->text();
    });
    return chosen;
}

InstallationCheck CheckInstallationFolder(const QString& folder)
{
    const FileSystem fs;
    if (!fs.FileExists(folder + QStringLiteral("\\gpl.exe")) || !fs.FileExists(folder + QStringLiteral("\\driver.ini"))
        || !fs.FileExists(folder + QStringLiteral("\\gpl_ai.ini")) || !fs.FolderExists(folder + QStringLiteral("\\tracks"))
        || !fs.FolderExists(folder + QStringLiteral("\\cars\\cars67")))
        return InstallationCheck::Invalid;
    QStringList teams;
    try {
        teams = fs.GetSubFolders(folder + QStringLiteral("\\cars\\cars67"));
    } catch (const VbError&) {
        return InstallationCheck::TechnicalFailure;
    }
    int count = 0;
    for (const QString& name : teams)
        if (kTeamFolders.contains(name.toLower()))
            ++count;
    return count == 7 ? InstallationCheck::Valid : InstallationCheck::Invalid;
}

bool ChangeInstallation(const QString& folder)
{
    bool result = false;
    Trap(ReportStyle::Information, [&] {
        switch (CheckInstallationFolder(folder)) {
        case InstallationCheck::Valid:
            if (!AskYesNo(LoadResString(StringId::AskChangeInstallation), 4100, 2000))
                return;
            break;
        case InstallationCheck::TechnicalFailure:
            ShowMessage(LoadResString(StringId::TechnicalFailure));
            return;
        case InstallationCheck::Invalid:
            ShowMessage(LoadResString(StringId::NotAnInstallationFolder));
            return;
        }
        // A game in another prefix's drive_c brings that prefix's drives with it.
        const std::optional<PrefixMove> move = PrefixMoveFor(folder);
        const QString gplFolder = withBackslash(move ? move->path : folder);
        const QString driverIni = gplFolder + QStringLiteral("driver.ini");
        SaveSetting(QStringLiteral("Velmora"), QStringLiteral("DriverIniFile"), driverIni);
        if (move) {
            DriveTable::setHostTable(move->table);
            InitAppFolder();
        }
        RememberGamePrefix();
        strGPLFolder = gplFolder;
        strDriverIni = driverIni;
        const FileSystem fs;
        const QString working = OwnFilePath(QStringLiteral("driver.zarv"));
        if (fs.FileExists(working))
            fs.DeleteFile(working, true);
        strWorkingRoster = working;
        MakeWorkingCopy(strDriverIni, strWorkingRoster);
        SetInstallationMissing(false);
        result = true;
    });
    return result;
}
