#include "AddMode.h"

#include "AddOnPreview.h"
#include "Installer.h"
#include "PackageFormat.h"
#include "PackageReader.h"
#include "RemoveMode.h"
#include "app/ImageControl.h"
#include "app/ComboInput.h"
#include "app/WindowPrompts.h"
#include "app/IniRoutines.h"
#include "app/frmVLM.h"
#include "platform/BusyPointer.h"
#include "platform/DirListBox.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "resources/Pictures.h"
#include "roster/CarNumber.h"
#include "roster/DriverList.h"
#include "roster/TeamTable.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

namespace {
QString packageFolder(const frmVLM& form)
{
    return form.dir[0]->Path();
}

QString displayed(const QString& text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
}

void ShowPreviewPicture(frmVLM& form, const QString& bitmap, const QString& jpeg)
{
    const PreviewPicture p = LoadPreviewPicture(bitmap, jpeg);
    form.img[1]->setPixmap(p.picture);
    form.lbl[6]->setVisible(p.missing);
}

void ReadPackage(frmVLM& form)
{
    Trap(ReportStyle::HandlerError, [&] {
        form.cbo[1]->clear();
        form.txt[2]->clear();
        form.txt[3]->clear();
        form.lst[0]->clear();
        form.img[0]->clear();
        form.img[1]->clear();
        form.lbl[6]->setVisible(false);

        const QString folder = packageFolder(form);
        const PackageSummary package = ReadPackageSummary(folder);
        // The empty page says what to do.
        form.txt[2]->setPlaceholderText(
            package.isPackage ? QString()
                              : QStringLiteral("No add-on package in this folder. Choose a folder that holds one "
                                               "in the folder list on the left."));
        if (!package.isPackage)
            return;
        const short team = TeamNumberFromFolder(package.team);
        if (team >= 0 && team <= 6)
            ShowTeamBadge(team, form.img[0], QString(), false);
        else
            form.img[0]->setPixmap(LoadResPicture(BannerBitmap));
        if (!package.items.isEmpty()) {
            form.cbo[1]->addItems(package.items);
            form.cbo[1]->setCurrentIndex(0); // its Click previews the item
        }
        ListTeamDrivers(form, package.team);
    });
}

void ShowPackageItem(frmVLM& form, bool showDescription, bool rebuildModelList)
{
    Trap(ReportStyle::Information, [&] {
        form.lbl[6]->setVisible(false);
        if (showDescription)
            form.txt[2]->clear();
        if (rebuildModelList)
            form.txt[3]->clear();

        const QString folder = packageFolder(form);
        QString description;
        QString teamFolder;
        const bool isPackage = FileSystem().FileExists(DescriptorPath(folder));
        if (isPackage) {
            const QString team =
                ReadIniValue(QStringLiteral("header"), QStringLiteral("team"), DescriptorPath(folder)).toLower();
            // The team's real folder and prefix, so that "cooper" lists coventry.
            teamFolder = TeamFolderFromName(team);
            const QString item = form.cbo[1]->currentText();
            const QString itemFolder = folder + QLatin1Char('\\') + item + QLatin1Char('\\');
            if (IsSafeName(item))
                ShowPreviewPicture(form, itemFolder + AddOnFiles::ItemBitmap, itemFolder + AddOnFiles::ItemJpeg);
            else
                ShowPreviewPicture(form, QString(), QString());
            description = PreviewDescriptionFile(folder, form.cbo[1]->currentIndex() + 1);
        }
        if (showDescription && !description.isEmpty())
            form.txt[2]->setPlainText(ReadDescriptionText(description));
        // A package for any team names no folder, and a game that is gone has
        // none: there is no model list to show.
        if (rebuildModelList && !teamFolder.isEmpty() && FileSystem().FolderExists(TeamFolderPath(teamFolder)))
            form.txt[3]->setPlainText(displayed(
                ListTeamModels(TeamFolderPath(teamFolder), FilePrefixOfFolder(teamFolder), form.chk[2]->isChecked())));
    });
}

void AddSelectedItem(frmVLM& form)
{
    BusyPointer::set(true);
    if (InstallPackageItem(packageFolder(form), form.cbo[1]->currentText(), ActivePrompts()) != InstallOutcome::NotRead)
        ReadPackage(form);
    BusyPointer::set(false);
}

void EnterRemoveMode(frmVLM& form)
{
    Trap(ReportStyle::HandlerError, [&] {
        form.txt[1]->clear();
        form.img[1]->clear();
        form.lbl[6]->setVisible(false);
        const QString team =
            ReadIniValue(QStringLiteral("header"), QStringLiteral("team"), DescriptorPath(packageFolder(form)));
        const int position = std::max<int>(0, TeamListIndexFromFolder(team));
        if (form.cbo[3]->currentIndex() != position)
            form.cbo[3]->setCurrentIndex(position); // its Click lists the add-ons
        else
            ListInstalledAddOns(form);
        form.fra[2]->setVisible(false);
        form.fra[2]->lower();
        form.fra[1]->setVisible(true);
        form.fra[1]->raise();
    });
}
