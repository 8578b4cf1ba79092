#include "InstallationSwitch.h"

#include "AppPaths.h"
#include "Dispatch.h"
#include "Globals.h"
#include "Installation.h"
#include "frmVLM.h"
#include "platform/DirListBox.h"
#include "platform/DriveListBox.h"
#include "roster/DriverList.h"

#include <QLabel>

void SwitchInstallation(frmVLM& form)
{
    if (!ChangeInstallation(form.dir[3]->Path()))
        return;
    form.lbl[13]->setText(QStringLiteral("  ") + strGPLFolder);
    form.drv[3]->setDrive(FirstChar(strGPLFolder));
    form.dir[3]->setPath(strGPLFolder);
    RunReadPackage(form);
    LoadDriverList(form);
}
