#include "RemoveMode.h"

#include "AddMode.h"
#include "AddOnPreview.h"
#include "InstalledAddOns.h"
#include "PackageFormat.h"
#include "Remover.h"
#include "app/ComboInput.h"
#include "app/WindowPrompts.h"
#include "app/ImageControl.h"
#include "app/frmVLM.h"
#include "platform/BusyPointer.h"
#include "platform/ErrorReport.h"
#include "resources/Pictures.h"
#include "roster/TeamTable.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
QString chosenTeamFolder(const frmVLM& form)
{
    return TeamFolderAtListPosition(form.cbo[3]->currentIndex());
}
}

void ListInstalledAddOns(frmVLM& form)
{
    Trap(ReportStyle::HandlerError, [&] {
        form.cmd[4]->setEnabled(false);
        form.cbo[2]->setEnabled(false);
        const int position = form.cbo[3]->currentIndex();
        form.img[2]->clear();
        for (const TeamRow& row : TeamTable)
            if (row.ListPosition == position)
                form.img[2]->setPixmap(LoadResPicture(row.BadgeBitmap));
        form.txt[1]->clear();
        form.img[1]->clear();
        form.lbl[6]->setVisible(false);
        form.cbo[2]->clear();
        if (position < 0)
            return;

        QStringList names;
        try {
            ListInstalledAddOnNames(TeamFolderPath(chosenTeamFolder(form)), names);
        } catch (...) {
            form.cbo[2]->addItems(names); // what was listed before the failure stays
            throw;
        }
        form.cbo[2]->addItems(names);
        if (form.cbo[2]->count() > 0) {
            form.cbo[2]->setCurrentIndex(0); // its Click previews the add-on
            form.cmd[4]->setEnabled(true);
            form.cbo[2]->setEnabled(true);
        }
    });
}

void ShowInstalledAddOn(frmVLM& form)
{
    Trap(ReportStyle::Information, [&] {
        form.txt[1]->clear();
        form.img[1]->clear();
        form.lbl[6]->setVisible(false);
        const QString folder = chosenTeamFolder(form);
        const QString name = form.cbo[2]->currentText();
        if (folder.isEmpty() || !IsSafeName(name))
            return;
        const QString team = TeamFolderPath(folder) + QLatin1Char('\\');
        QString description;
        if (RemovesCompleteCar(folder, name)) {
            ShowPreviewPicture(form, team + AddOnFiles::CarBitmap, team + AddOnFiles::CarJpeg);
            description = team + AddOnFiles::CarMarker;
        } else {
            ShowPreviewPicture(form, team + AddOnFiles::Bitmap(name), team + AddOnFiles::Jpeg(name));
            description = team + AddOnFiles::Description(name);
        }
        form.txt[1]->setPlainText(ReadDescriptionText(description));
    });
}

void RemoveAddOn(frmVLM& form)
{
    const QString folder = chosenTeamFolder(form);
    if (folder.isEmpty())
        return;
    BusyPointer::set(false); // the question needs the normal pointer, and the removal keeps it
    RemoveAddOn(folder, form.cbo[2]->currentText(), ActivePrompts(), [&] { ListInstalledAddOns(form); });
}

void ShowAddMode(frmVLM& form)
{
    Trap(ReportStyle::HandlerError, [&] {
        form.img[1]->clear();
        form.lbl[6]->setVisible(false);
        ReadPackage(form);
        form.fra[1]->setVisible(false);
        form.fra[1]->lower();
        form.fra[2]->setVisible(true);
        form.fra[2]->raise();
        form.txt[1]->clear();
        form.cbo[2]->clear();
    });
}
