// SPDX-License-Identifier: GPL-3.0-or-later
#include "InstallationSwitch.h"

#include "AppPaths.h"
#include "GamePrefix.h"
#include "Globals.h"
#include "Installation.h"
#include "addons/AddMode.h"
#include "platform/FileSystem.h"
#include "platform/VbError.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "roster/CarNumber.h"

#include <QLabel>

InstallationSwitch::InstallationSwitch(const InstallationControls& controls, AddMode& addMode, CarNumbers& drivers)
    : m_c(controls), m_addMode(addMode), m_drivers(drivers)
{
}

void InstallationSwitch::OfferOtherPrefixes()
{
    QList<DriveListBox::Place> places;
    for (const WinePrefix& prefix : OtherWinePrefixes())
        places.append({prefix.label(), prefix.path + QStringLiteral("/drive_c")});
    m_c.drive->setPlaces(places);
}

void InstallationSwitch::SwitchInstallation()
{
    // Where the other lists stand on the host, to show the same folders in
    // another prefix's drives.
    const QString prefixBefore = DriveTable::current().prefix();
    std::array<QString, 3> hostFolders;
    for (size_t i = 0; i < hostFolders.size(); ++i) {
        try {
            hostFolders[i] = FileSystem().hostPath(m_c.otherFolders[i]->Path());
        } catch (const VbError&) {
        }
    }

    if (!ChangeInstallation(m_c.folder->Path()))
        return;

    if (DriveTable::current().prefix() != prefixBefore) {
        OfferOtherPrefixes();
        for (size_t i = 0; i < hostFolders.size(); ++i) {
            m_c.otherDrives[i]->Refresh();
            if (hostFolders[i].isEmpty())
                continue;
            try {
                const QString folder = FileSystem().windowsPath(hostFolders[i]);
                m_c.otherDrives[i]->setDrive(FirstChar(folder));
                m_c.otherFolders[i]->setPath(folder);
            } catch (const VbError&) {
                // Not reached by the new drives: the list stays where its drive put it.
            }
        }
    }
    m_c.current->setText(QStringLiteral("  ") + strGPLFolder);
    m_c.drive->setDrive(FirstChar(strGPLFolder));
    m_c.folder->setPath(strGPLFolder);
    m_addMode.ReadPackage();
    m_drivers.LoadDriverList();
}
