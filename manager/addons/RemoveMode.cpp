// SPDX-License-Identifier: GPL-3.0-or-later
#include "RemoveMode.h"

#include "AddMode.h"
#include "AddOnPreview.h"
#include "AddOnProgress.h"
#include "InstalledAddOns.h"
#include "PackageFormat.h"
#include "PackageReader.h"
#include "Remover.h"
#include "widgets/ComboInput.h"
#include "widgets/ImageControl.h"
#include "app/IniRoutines.h"
#include "widgets/BusyPointer.h"
#include "platform/ErrorReport.h"
#include "resources/Pictures.h"
#include "roster/TeamTable.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>

RemoveMode::RemoveMode(const RemoveModeControls& controls, AddMode& addMode, Prompts& prompts)
    : m_c(controls), m_addMode(addMode), m_prompts(prompts)
{
}

namespace {
QString chosenTeamFolder(const ComboBox* teams)
{
    return TeamFolderAtListPosition(teams->currentIndex());
}
}

void RemoveMode::ListInstalledAddOns()
{
    Trap(ReportStyle::HandlerError, [&] {
        m_c.removeFiles->setEnabled(false);
        m_c.addOns->setEnabled(false);
        const int position = m_c.teams->currentIndex();
        m_c.badge->clear();
        for (const TeamRow& row : TeamTable)
            if (row.ListPosition == position)
                m_c.badge->setPixmap(LoadResPicture(row.BadgeBitmap));
        m_c.description->clear();
        m_addMode.ClearPreview();
        m_c.addOns->clear();
        if (position < 0)
            return;

        QStringList names;
        try {
            ListInstalledAddOnNames(TeamFolderPath(chosenTeamFolder(m_c.teams)), names);
        } catch (...) {
            m_c.addOns->addItems(names); // what was listed before the failure stays
            throw;
        }
        m_c.addOns->addItems(names);
        if (m_c.addOns->count() > 0) {
            m_c.addOns->setCurrentIndex(0); // its Click previews the add-on
            m_c.removeFiles->setEnabled(true);
            m_c.addOns->setEnabled(true);
        }
    });
}

void RemoveMode::ShowInstalledAddOn()
{
    Trap(ReportStyle::Information, [&] {
        m_c.description->clear();
        m_addMode.ClearPreview();
        const QString folder = chosenTeamFolder(m_c.teams);
        const QString name = m_c.addOns->currentText();
        if (folder.isEmpty() || !IsSafeName(name))
            return;
        const QString team = TeamFolderPath(folder) + QLatin1Char('\\');
        QString description;
        if (RemovesCompleteCar(folder, name)) {
            m_addMode.ShowPreviewPicture(team + AddOnFiles::CarBitmap, team + AddOnFiles::CarJpeg);
            description = team + AddOnFiles::CarMarker;
        } else {
            m_addMode.ShowPreviewPicture(team + AddOnFiles::Bitmap(name), team + AddOnFiles::Jpeg(name));
            description = team + AddOnFiles::Description(name);
        }
        m_c.description->setPlainText(ReadDescriptionText(description));
    });
}

void RemoveMode::RemoveAddOn()
{
    const QString folder = chosenTeamFolder(m_c.teams);
    if (folder.isEmpty() || AddOnWork::Running())
        return; // one operation at a time
    const AddOnWork work(m_c.addOns->window(), QStringLiteral("Removing ") + m_c.addOns->currentText());
    BusyPointer::set(false); // the question needs the normal pointer, and the removal keeps it
    ::RemoveAddOn(folder, m_c.addOns->currentText(), m_prompts, [&] { ListInstalledAddOns(); });
}

void RemoveMode::ShowAddMode()
{
    Trap(ReportStyle::HandlerError, [&] {
        m_addMode.ClearPreview();
        m_addMode.ReadPackage();
        m_c.removeFrame->setVisible(false);
        m_c.removeFrame->lower();
        m_c.addFrame->setVisible(true);
        m_c.addFrame->raise();
        m_c.description->clear();
        m_c.addOns->clear();
    });
}

void RemoveMode::EnterRemoveMode()
{
    Trap(ReportStyle::HandlerError, [&] {
        m_c.description->clear();
        m_addMode.ClearPreview();
        const QString team = PackageDescriptor::Read(m_addMode.PackageFolder()).team();
        const int position = std::max<int>(0, TeamListIndexFromFolder(team));
        if (m_c.teams->currentIndex() != position)
            m_c.teams->setCurrentIndex(position); // its Click lists the add-ons
        else
            ListInstalledAddOns();
        m_c.addFrame->setVisible(false);
        m_c.addFrame->lower();
        m_c.removeFrame->setVisible(true);
        m_c.removeFrame->raise();
    });
}

bool RemoveMode::InAddMode() const
{
    return m_c.addFrame->isVisibleTo(m_c.addFrame->parentWidget());
}
