// SPDX-License-Identifier: GPL-3.0-or-later
#include "Startup.h"

#include "AppPaths.h"
#include "GamePrefix.h"
#include "Globals.h"
#include "IniRoutines.h"
#include "Installation.h"
#include "WindowSettings.h"
#include "clsReg.h"
#include "frmVLM.h"
#include "carfolder/CarFolderSwitch.h"
#include "dialogs/Background.h"
#include "dialogs/Dialogs.h"
#include "platform/ClassicFont.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "platform/InstanceLock.h"
#include "resources/Pictures.h"
#include "resources/StringTable.h"

#include <QApplication>

namespace {

std::function<void()>& mainWindowOpener()
{
    static std::function<void()> opener = [] {
        auto* window = new frmVLM;
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
    };
    return opener;
}

} // namespace

QString InstallationMissingMessage(const QString& driverIni, bool workingCopy)
{
    QString text = QStringLiteral("The game's driver.ini is no longer at\r\n%1\r\n"
                                  "Perhaps the game was moved or renamed. Please choose its installation again "
                                  "on the \"GPL Directory\" page.")
                       .arg(driverIni);
    text += workingCopy ? QStringLiteral("\r\nUntil then the drivers are shown as last seen, and car numbers "
                                         "cannot be saved.")
                        : QStringLiteral("\r\nThere is no earlier copy of the roster either, so the driver "
                                         "list stays empty until then.");
    return text;
}

void ShowInstallationMissing(const QString& driverIni, bool workingCopy)
{
    ShowMessage(InstallationMissingMessage(driverIni, workingCopy), 7800, 2900);
}

bool ClaimSingleInstance(InstanceLock& lock)
{
    if (lock.tryLock())
        return true;
    ShowMessage(QStringLiteral("Velmora is already running."));
    return false;
}

void SetMainWindowOpener(std::function<void()> opener)
{
    mainWindowOpener() = std::move(opener);
}

bool Main()
{
    bool opened = false;
    Trap(ReportStyle::Information, [&] {
        SeedRandom();
        strAppTitle = LoadResString(StringId::Title);
        ErrorReport::setTitle(strAppTitle);
        strDriverIni.clear();

        strDriverIni = ReadSetting(QStringLiteral("Velmora"), QStringLiteral("DriverIniFile"));
        // The game's prefix gives the drive letters, so it comes before any path.
        UseStartPrefix(ReadSetting(QStringLiteral("Velmora"), kWinePrefixKey));
        InitAppFolder();
        strSiteURL = ReadSetting(QStringLiteral("ZARV"), QStringLiteral("ZARVURL"));
        if (strSiteURL.isEmpty()) {
            strSiteURL = kDefaultSiteURL;
            SaveSetting(QStringLiteral("ZARV"), QStringLiteral("ZARVURL"), strSiteURL);
        }

        bool searched = false;
        DriverIniSearch search;
        if (strDriverIni.isEmpty()) {
            searched = true;
            search = SearchForDriverIni();
            strDriverIni = search.driverIni;
            InitAppFolder(); // the game's prefix may have become the drive table
        }

        // Begun now, so that it runs while the roster is copied and the window built.
        StartReadingRememberedPackage();

        if (strDriverIni.isEmpty()) {
            ShowMessage(DriverIniNotFoundMessage(search), search.searched.isEmpty() ? 0 : 9000);
            strDriverIni = ChooseFile(ChooserStartFolder(), QStringLiteral("driver.ini"),
                                      QStringLiteral(" Please select the driver.ini file..."));
            // A driver.ini in another prefix's drive_c: that prefix's drives from now on.
            if (const std::optional<PrefixMove> move = PrefixMoveFor(strDriverIni)) {
                DriveTable::setHostTable(move->table);
                strDriverIni = move->path;
                InitAppFolder();
            }
        }

        if (strDriverIni.isEmpty()) {
            ShowMessage(LoadResString(StringId::DriverIniNotLocated));
            return;
        }
        if (searched) {
            SaveSetting(QStringLiteral("Velmora"), QStringLiteral("DriverIniFile"), strDriverIni);
            RememberGamePrefix();
        }
        strGPLFolder = GetFolderOfPath(strDriverIni);
        if (!strGPLFolder.isEmpty() && !strGPLFolder.endsWith(QLatin1Char('\\')))
            strGPLFolder += QLatin1Char('\\');
        strWorkingRoster = OwnFilePath(QStringLiteral("driver.zarv"));
        // A stored path that no longer leads to the roster (the game was moved
        // or renamed): one message, then the window on the previous working copy.
        const bool missing = !searched && !FileSystem().FileExists(strDriverIni);
        SetInstallationMissing(missing);
        if (missing)
            ShowInstallationMissing(strDriverIni, FileSystem().FileExists(strWorkingRoster));
        else
            MakeWorkingCopy(strDriverIni, strWorkingRoster);
        mainWindowOpener()();
        // The window has loaded as it was shown: nothing later may take a start's reading.
        DropRememberedPackageReading();
        opened = true;
        // A car-folder switch cut short: say at once where the old car folder is.
        const FileSystem fs;
        if (CarFolderSwitch::SwitchWasCutShort(fs, strGPLFolder))
            ShowMessage(CarFolderSwitch::InterruptedNotice(fs, strGPLFolder), 5300, 3200);
    });
    return opened;
}

int RunVelmora()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Zarvolab"));
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                                .arg(VELMORA_VERSION_MAJOR)
                                                .arg(VELMORA_VERSION_MINOR)
                                                .arg(VELMORA_VERSION_PATCH));
    // So a desktop shell matches the window to the installed velmora.desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
    InitPictureResources();
    QApplication::setWindowIcon(AppIcon());
    // Every window of the program speaks in the classic controls' font. Set
    // before any window exists, so no control is laid out in another font first.
    QApplication::setFont(ClassicFont());
    InstanceLock lock;
    if (!ClaimSingleInstance(lock))
        return 0;
    if (!Main())
        return 0;
    return QApplication::exec();
}
