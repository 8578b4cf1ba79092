#include "WindowSettings.h"

#include "AppPaths.h"
#include "clsReg.h"
#include "frmVLM.h"
#include "platform/DirListBox.h"
#include "platform/DriveListBox.h"
#include "platform/ErrorReport.h"

#include <QCheckBox>

namespace {
const QString kApp = QStringLiteral("Zarvolab");
const QString kSection = QStringLiteral("Velmora");

// The folder and then its drive; a folder or drive that is gone changes nothing.
void applyFolder(clsReg& reg, const QString& key, DriveListBox* drive, DirListBox* folder)
{
    reg.setKey(key);
    reg.RegGet();
    const QString value = reg.Setting();
    if (value.isEmpty())
        return;
    try {
        folder->setPath(value);
        drive->setDrive(FirstChar(value));
    } catch (const VbError&) {
    }
}
}

void LoadWindowSettings(frmVLM& form)
{
    clsReg reg;
    reg.setAppName(kApp);
    reg.setSection(kSection);
    reg.setKey(QStringLiteral("AddOnsOnly"));
    reg.RegGet();
    if (!reg.Setting().isEmpty()) {
        form.chk[1]->setChecked(reg.Setting() == QStringLiteral("1"));
    } else {
        reg.setSetting(QStringLiteral("1"));
        reg.RegSave();
        form.chk[1]->setChecked(true);
    }
    applyFolder(reg, QStringLiteral("CarManagerDirectory"), form.drv[0], form.dir[0]);
    applyFolder(reg, QStringLiteral("CarFolder"), form.drv[2], form.dir[2]);
    applyFolder(reg, QStringLiteral("AddOnCarFolder"), form.drv[1], form.dir[1]);
}

void SaveWindowSettings(frmVLM& form)
{
    Trap(ReportStyle::HandlerError, [&] {
        clsReg reg;
        reg.setAppName(kApp);
        reg.setSection(kSection);
        const auto save = [&reg](const QString& key, const QString& value) {
            reg.setKey(key);
            reg.setSetting(value);
            reg.RegSave();
        };
        save(QStringLiteral("AddOnsOnly"), form.chk[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        save(QStringLiteral("CarManagerDirectory"), form.dir[0]->Path());
        save(QStringLiteral("CarFolder"), form.dir[2]->Path());
        save(QStringLiteral("AddOnCarFolder"), form.dir[1]->Path());
    });
}
