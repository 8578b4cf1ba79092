#include "InstallationSwitch.h"

#include "AppPaths.h"
#include "Globals.h"
#include "Installation.h"
#include "addons/AddMode.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "roster/CarNumber.h"

#include <QLabel>

InstallationSwitch::InstallationSwitch(const InstallationControls& controls, AddMode& addMode, CarNumbers& drivers)
    : m_c(controls), m_addMode(addMode), m_drivers(drivers)
{
}

void InstallationSwitch::SwitchInstallation()
{
    if (!ChangeInstallation(m_c.folder->Path()))
        return;
    m_c.current->setText(QStringLiteral("  ") + strGPLFolder);
    m_c.drive->setDrive(FirstChar(strGPLFolder));
    m_c.folder->setPath(strGPLFolder);
    m_addMode.ReadPackage();
    m_drivers.LoadDriverList();
}
