// SPDX-License-Identifier: GPL-3.0-or-later
#include "CarNumber.h"

#include "CarNumberSwap.h"
#include "Roster.h"
#include "TeamTable.h"
#include "widgets/ComboInput.h"
#include "app/Globals.h"
#include "app/IniRoutines.h"
#include "widgets/BusyPointer.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "resources/StringTable.h"

#include <QFrame>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
const QString kCarNumber = QStringLiteral("car_number");

void place(QWidget* w, const int (&g)[4])
{
    Twips::setGeometry(w, g[0], g[1], g[2], g[3]);
}
}

CarNumbers::CarNumbers(const CarNumberControls& controls, Prompts& prompts) : m_c(controls), m_prompts(prompts) {}

void CarNumbers::FillNumbers()
{
    *m_c.blnFillingNumbers = true;
    QStringList numbers;
    for (int n = 1; n <= 99; ++n)
        numbers.append(QString::number(n));
    m_c.numbers->addItems(numbers);
    *m_c.blnFillingNumbers = false;
}

void CarNumbers::NumberChosen()
{
    m_c.saveNumber->setEnabled(!*m_c.blnFillingNumbers);
}

void CarNumbers::SaveCarNumber()
{
    const BusyPointer::Scope busy;
    // Off while the save runs, so that a click during its yields cannot start
    // a second save over the first.
    m_c.saveNumber->setEnabled(false);
    bool finished = false; // the button stays off only when the save ran its course
    Trap(ReportStyle::HandlerError, [&] {
        const QString newNumber = m_c.numbers->currentText();
        if (m_c.numbers->findText(newNumber, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
            m_prompts.Message(QStringLiteral("Please choose the car number from the list: \"%1\" is not one of its "
                                             "numbers.\r\nNothing has been saved.")
                                  .arg(newNumber),
                              6000, 1900);
            finished = true;
            return;
        }
        if (m_c.drivers->currentIndex() < 0)
            return; // no driver to give it to
        CarNumberSwap swap(strWorkingRoster, m_c.drivers->currentData().toInt(), newNumber);
        if (swap.Unchanged()) {
            finished = true;
            return;
        }
        // Refused before anything changes: working copy, lists and messages.
        if (const QString reason = RosterSaveRefusal(); !reason.isEmpty()) {
            m_prompts.Message(RosterSaveRefusalMessage(reason), 7800, 2600);
            return;
        }

        const FileSystem fs;
        const QByteArray workingBefore = fs.ReadAll(strWorkingRoster);
        try {
            swap.GiveHolderTheOldNumber();
            swap.GiveDriverTheNewNumber();
            SaveRosterChanges(swap.Changes());
        } catch (...) {
            // driver.ini was not replaced: the working copy goes back as it was,
            // and the lists, refilled from it, with it. The failure is told,
            // and no swap.
            fs.WriteAllAtomic(strWorkingRoster, workingBefore);
            throw;
        }
        finished = true;
        // Told once driver.ini holds both numbers, so that what it says is
        // true on disk whatever happens while it is on screen.
        if (swap.Holder() != 0)
            m_prompts.Message(swap.SwapMessage(m_c.drivers->currentText()), 7500, 2200);
    });
    // After a refusal or a failure the button is enabled again so that the user can save again.
    m_c.saveNumber->setEnabled(!finished);
}

void CarNumbers::ClearTeamDrivers()
{
    m_c.teamDrivers->clear();
}

void CarNumbers::ListTeamDrivers(const QString& name)
{
    Trap(ReportStyle::HandlerError, [&] {
        QListWidget* list = m_c.teamDrivers;
        list->clear();
        const short team = TeamNumberFromFolder(name);
        const FileSystem fs;
        if (team == -1 || !fs.FileExists(strWorkingRoster))
            return;
        const QString folder = TeamCarFolder(team);
        const IniFileSnapshot roster(strWorkingRoster);
        for (int n = 1; n <= DriverCount; ++n) {
            const QString section = DriverSection(n);
            // A team number that cannot be read was named when the roster was loaded.
            if (RosterNumber(roster.ReadIniValue(section, QStringLiteral("team_number"))) != team)
                continue;
            const QString last = roster.ReadIniValue(section, QStringLiteral("last_name"));
            const QString first = roster.ReadIniValue(section, QStringLiteral("first_name"));
            const QString number = roster.ReadIniValue(section, kCarNumber);
            QString entry = first + QLatin1Char(' ') + last + QStringLiteral(" [") + number;
            // A name that could leave the team folder is never looked up there.
            const bool plain = IsPlainFileNamePart(last.left(3)) && IsPlainFileNamePart(number);
            if (plain && fs.FileExists(folder + DriverCarFileBase(last, number) + QStringLiteral(".3do")))
                entry += QStringLiteral("]   (matched to car)");
            else
                entry += QLatin1Char(']');
            list->addItem(entry);
        }
    });
}

void CarNumbers::ToggleTeamDriversView()
{
    QListWidget* list = m_c.teamDrivers;
    if (Twips::height(list) == CarNumberView::ListNormal[3]) {
        place(list, CarNumberView::ListEnlarged);
        list->setToolTip(LoadResString(StringId::TipDecreaseView));
        m_c.description->setVisible(false);
    } else {
        place(list, CarNumberView::ListNormal);
        list->setToolTip(LoadResString(StringId::TipIncreaseView));
        m_c.description->setVisible(true);
    }
    list->setCurrentRow(-1);
    list->clearSelection();
}

void CarNumbers::ToggleDescriptionView()
{
    QPlainTextEdit* description = m_c.description;
    if (Twips::width(description) != CarNumberView::DescriptionNormal[2]) {
        DescriptionNormalView();
        return;
    }
    QListWidget* list = m_c.teamDrivers;
    place(list, CarNumberView::ListNormal);
    list->setToolTip(LoadResString(StringId::TipIncreaseView));
    list->setVisible(false);
    m_c.numberFrame->setVisible(false);
    m_c.numberFrame->lower();
    place(description, CarNumberView::DescriptionEnlarged);
    description->setToolTip(LoadResString(StringId::TipDecreaseView));
    description->raise();
}

void CarNumbers::DescriptionNormalView()
{
    QListWidget* list = m_c.teamDrivers;
    place(list, CarNumberView::ListNormal);
    list->setToolTip(LoadResString(StringId::TipIncreaseView));
    list->setVisible(true);
    QPlainTextEdit* description = m_c.description;
    place(description, CarNumberView::DescriptionNormal);
    description->setToolTip(LoadResString(StringId::TipIncreaseView));
    description->setVisible(true);
    m_c.numberFrame->setVisible(true);
    m_c.numberFrame->raise();
}
