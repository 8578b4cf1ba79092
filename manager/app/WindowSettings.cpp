// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowSettings.h"

#include "AppPaths.h"
#include "clsReg.h"
#include "frmVLM.h"
#include "addons/PackageReader.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
#include "platform/ErrorReport.h"

#include <QCheckBox>

namespace {
const QString kApp = QStringLiteral("Zarvolab");
const QString kSection = QStringLiteral("Velmora");
const QString kFolderKeys[3] = {QStringLiteral("CarManagerDirectory"), QStringLiteral("CarFolder"),
                                QStringLiteral("AddOnCarFolder")};

DirListBox* folderList(frmVLM& form, int i)
{
    return form.dir[i == 0 ? 0 : i == 1 ? 2 : 1];
}

DriveListBox* driveList(frmVLM& form, int i)
{
    return form.drv[i == 0 ? 0 : i == 1 ? 2 : 1];
}

QString checkValue(const frmVLM& form)
{
    return form.chk[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// The folder and then its drive; a folder or drive that is gone changes
// nothing. Whether the stored folder is what the list now shows.
bool applyFolder(clsReg& reg, const QString& key, DriveListBox* drive, DirListBox* folder)
{
    reg.setKey(key);
    reg.RegGet();
    const QString value = reg.Setting();
    if (value.isEmpty())
        return true; // nothing stored: the list's own folder is the value
    try {
        folder->setPath(value);
        drive->setDrive(FirstChar(value));
        return true;
    } catch (const VbError&) {
        return false;
    }
}
}

void LoadWindowSettings(frmVLM& form, WindowSettingsLoad& load)
{
    clsReg reg;
    reg.setAppName(kApp);
    reg.setSection(kSection);
    reg.setKey(QStringLiteral("AddOnsOnly"));
    try {
        reg.RegGet();
        if (!reg.Setting().isEmpty()) {
            form.chk[1]->setChecked(reg.Setting() == QStringLiteral("1"));
        } else {
            reg.setSetting(QStringLiteral("1"));
            reg.RegSave();
            form.chk[1]->setChecked(true);
        }
    } catch (const VbError&) {
        load.addOnsOnly = {true, false, checkValue(form)};
        throw;
    }
    load.addOnsOnly = {true, true, checkValue(form)};
    for (int i = 0; i < 3; ++i) {
        const bool shown = applyFolder(reg, kFolderKeys[i], driveList(form, i), folderList(form, i));
        load.folders[i] = {true, shown, folderList(form, i)->Path()};
    }
}

void StartReadingRememberedPackage()
{
    clsReg reg;
    reg.setAppName(kApp);
    reg.setSection(kSection);
    reg.setKey(kFolderKeys[0]);
    try {
        reg.RegGet();
        if (reg.Setting().isEmpty())
            return;
        // The spelling the folder list will arrive at, and so the add page.
        const QString folder = DirListBox::ResolveFolder(reg.Setting());
        DirListBox::StartReadAhead(folder);
        PackageDescriptor::StartReadAhead(folder);
    } catch (const VbError&) {
        // The load meets the same and deals with it.
    }
}

void DropRememberedPackageReading()
{
    DirListBox::DropReadAhead();
    PackageDescriptor::DropReadAhead();
}

void SaveWindowSettings(frmVLM& form, const WindowSettingsLoad& load)
{
    Trap(ReportStyle::HandlerError, [&] {
        clsReg reg;
        reg.setAppName(kApp);
        reg.setSection(kSection);
        const auto save = [&reg](const WindowSettingsLoad::Value& was, const QString& key, const QString& value) {
            if (!was.recorded || (!was.loaded && value == was.shownAfterLoad))
                return; // never loaded and not changed by the player: the stored value stays
            reg.setKey(key);
            reg.setSetting(value);
            reg.RegSave();
        };
        save(load.addOnsOnly, QStringLiteral("AddOnsOnly"), checkValue(form));
        for (int i = 0; i < 3; ++i)
            save(load.folders[i], kFolderKeys[i], folderList(form, i)->Path());
    });
}
