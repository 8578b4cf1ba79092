#include "CarFolderPage.h"

#include "CarFolderSwitch.h"
#include "app/Globals.h"
#include "app/frmVLM.h"
#include "app/WindowPrompts.h"
#include "platform/DirListBox.h"
#include "platform/DriveListBox.h"
#include "platform/ErrorReport.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

void setTextColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

} // namespace

void UpdateCarFolderOptions(frmVLM& form)
{
    Trap(ReportStyle::HandlerError, [&] {
        const bool deleting = form.chk[0]->isChecked();
        const QColor colour = deleting ? QColor(Qt::red) : QApplication::palette().color(QPalette::ButtonText);
        form.lbl[3]->setVisible(deleting);
        form.drv[2]->setEnabled(!deleting);
        form.dir[2]->setEnabled(!deleting);
        Twips::move(form.lbl[0], deleting ? 330 : 120, Twips::top(form.lbl[0]));
        setTextColour(form.lbl[0], colour);
        form.lbl[0]->setText(deleting ? QStringLiteral("*** CURRENT CAR FOLDER WILL BE DELETED! ***")
                                      : QStringLiteral("Destination for Current GPL Car Folder"));
        if (deleting)
            form.txt[0]->clear(); // not restored when the box is cleared again
        form.txt[0]->setEnabled(!deleting);
        setTextColour(form.chk[0], colour);
    });
}

void SaveCarFolderChanges(frmVLM& form)
{
    Trap(ReportStyle::HandlerError, [&] {
        CarFolderChoices choices;
        choices.gplFolder = strGPLFolder;
        choices.source = form.dir[1]->Path();
        choices.destination = form.dir[2]->Path();
        choices.newName = form.txt[0]->toPlainText();
        choices.deleteCurrent = form.chk[0]->isChecked();
        choices.moveSource = form.opt[0]->isChecked();

        const FileSystem fs;
        if (CarFolderSwitch(fs, ActivePrompts()).Save(choices) == CarFolderSwitch::Outcome::NameMissing)
            form.txt[0]->setFocus();
    });
}
