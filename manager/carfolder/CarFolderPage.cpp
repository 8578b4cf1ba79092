// SPDX-License-Identifier: GPL-3.0-or-later
#include "CarFolderPage.h"

#include "CarFolderSwitch.h"
#include "app/Globals.h"
#include "widgets/DirListBox.h"
#include "widgets/DriveListBox.h"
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
}

CarFolderPage::CarFolderPage(const CarFolderControls& controls, Prompts& prompts)
    : m_c(controls), m_prompts(prompts)
{
}

void CarFolderPage::UpdateCarFolderOptions()
{
    Trap(ReportStyle::HandlerError, [&] {
        const bool deleting = m_c.deleteCurrent->isChecked();
        const QColor colour = deleting ? QColor(Qt::red) : QApplication::palette().color(QPalette::ButtonText);
        m_c.deleteWarning->setVisible(deleting);
        m_c.destinationDrive->setEnabled(!deleting);
        m_c.destination->setEnabled(!deleting);
        Twips::move(m_c.destinationCaption, deleting ? 330 : 120, Twips::top(m_c.destinationCaption));
        setTextColour(m_c.destinationCaption, colour);
        m_c.destinationCaption->setText(deleting ? QStringLiteral("*** CURRENT CAR FOLDER WILL BE DELETED! ***")
                                                 : QStringLiteral("Destination for Current GPL Car Folder"));
        if (deleting)
            m_c.newName->clear(); // not restored when the box is cleared again
        m_c.newName->setEnabled(!deleting);
        setTextColour(m_c.deleteCurrent, colour);
    });
}

void CarFolderPage::SaveCarFolderChanges()
{
    Trap(ReportStyle::HandlerError, [&] {
        CarFolderChoices choices;
        choices.gplFolder = strGPLFolder;
        choices.source = m_c.source->Path();
        choices.destination = m_c.destination->Path();
        choices.newName = m_c.newName->toPlainText();
        choices.deleteCurrent = m_c.deleteCurrent->isChecked();
        choices.moveSource = m_c.move->isChecked();

        const FileSystem fs;
        if (CarFolderSwitch(fs, m_prompts).Save(choices) == CarFolderSwitch::Outcome::NameMissing)
            m_c.newName->setFocus();
    });
}
