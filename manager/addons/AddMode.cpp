// SPDX-License-Identifier: GPL-3.0-or-later
#include "AddMode.h"

#include "AddOnPreview.h"
#include "AddOnProgress.h"
#include "Installer.h"
#include "PackageFormat.h"
#include "PackageReader.h"
#include "widgets/ComboInput.h"
#include "widgets/ImageControl.h"
#include "app/IniRoutines.h"
#include "widgets/BusyPointer.h"
#include "widgets/DirListBox.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "resources/Pictures.h"
#include "roster/CarNumber.h"
#include "roster/DriverList.h"
#include "roster/TeamTable.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>

namespace {
QString displayed(const QString& text)
{
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
}

AddMode::AddMode(const AddModeControls& controls, CarNumbers& drivers, Prompts& prompts)
    : m_c(controls), m_drivers(drivers), m_prompts(prompts)
{
}

QString AddMode::PackageFolder() const
{
    return m_c.packageFolder->Path();
}

void AddMode::ShowPreviewPicture(const QString& bitmap, const QString& jpeg)
{
    const PreviewPicture p = LoadPreviewPicture(bitmap, jpeg);
    m_c.preview->setPixmap(p.picture);
    m_c.noPicture->setVisible(p.missing);
}

void AddMode::ClearPreview()
{
    m_c.preview->clear();
    m_c.noPicture->setVisible(false);
}

void AddMode::ReadPackage()
{
    Trap(ReportStyle::HandlerError, [&] {
        m_c.items->clear();
        m_c.description->clear();
        m_c.models->clear();
        m_drivers.ClearTeamDrivers();
        m_c.badge->clear();
        ClearPreview();

        const QString folder = PackageFolder();
        const PackageDescriptor package = PackageDescriptor::Read(folder);
        // The empty page says what to do.
        m_c.description->setPlaceholderText(
            package.isPackage() ? QString()
                              : QStringLiteral("No add-on package in this folder. Choose a folder that holds one "
                                               "in the folder list on the left."));
        if (!package.isPackage())
            return;
        const short team = TeamNumberFromFolder(package.team());
        if (team >= 0 && team <= 6)
            ShowTeamBadge(team, m_c.badge, QString(), false);
        else
            m_c.badge->setPixmap(LoadResPicture(BannerBitmap));
        if (!package.items().isEmpty()) {
            {
                // The first item is previewed from this reading of the
                // descriptor, not from another one by the list's Click.
                m_c.items->setItems(package.items());
                const QSignalBlocker quiet(m_c.items);
                m_c.items->setCurrentIndex(0);
            }
            showPackageItem(package, true, true);
        }
        m_drivers.ListTeamDrivers(package.team());
    });
}

void AddMode::ShowPackageItem(bool showDescription, bool rebuildModelList)
{
    showPackageItem(PackageDescriptor::Read(PackageFolder()), showDescription, rebuildModelList);
}

void AddMode::showPackageItem(const PackageDescriptor& package, bool showDescription, bool rebuildModelList)
{
    Trap(ReportStyle::Information, [&] {
        m_c.noPicture->setVisible(false);
        if (showDescription)
            m_c.description->clear();
        if (rebuildModelList)
            m_c.models->clear();

        const PackageItemPreview item =
            PreviewOfItem(package, m_c.items->currentText(), m_c.items->currentIndex() + 1);
        if (package.isPackage())
            ShowPreviewPicture(item.bitmap, item.jpeg);
        const QString& description = item.description;
        const QString& teamFolder = item.teamFolder;
        if (showDescription && !description.isEmpty())
            m_c.description->setPlainText(ReadDescriptionText(description));
        // A package for any team names no folder, and a game that is gone has
        // none: there is no model list to show.
        if (rebuildModelList && !teamFolder.isEmpty() && FileSystem().FolderExists(TeamFolderPath(teamFolder)))
            m_c.models->setPlainText(displayed(ListTeamModels(TeamFolderPath(teamFolder), FilePrefixOfFolder(teamFolder),
                                                              m_c.exclGeneric->isChecked())));
    });
}

void AddMode::ShowChosenItem()
{
    ShowPackageItem(true, m_c.models->toPlainText().isEmpty());
}

void AddMode::AddSelectedItem()
{
    if (AddOnWork::Running())
        return; // one operation at a time
    const AddOnWork work(m_c.items->window(), QStringLiteral("Installing ") + m_c.items->currentText());
    const BusyPointer::Scope busy;
    if (InstallPackageItem(PackageFolder(), m_c.items->currentText(), m_prompts) != InstallOutcome::NotRead)
        ReadPackage();
}
