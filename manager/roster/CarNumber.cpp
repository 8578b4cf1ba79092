#include "CarNumber.h"

#include "Roster.h"
#include "TeamTable.h"
#include "app/ComboInput.h"
#include "app/Globals.h"
#include "app/IniRoutines.h"
#include "app/frmVLM.h"
#include "dialogs/Dialogs.h"
#include "platform/BusyPointer.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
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

namespace {
// A message shown while busy: the normal pointer for it, busy again after.
void tellUser(const QString& message, int width = 0, int height = 0)
{
    BusyPointer::set(false);
    ShowMessage(message, width, height);
    BusyPointer::set(true);
}
}

void SaveCarNumber(frmVLM& form)
{
    BusyPointer::set(true);
    // Off while the save runs, so that a click during its yields cannot start
    // a second save over the first.
    form.cmd[6]->setEnabled(false);
    bool finished = false; // the button stays off only when the save ran its course
    Trap(ReportStyle::HandlerError, [&] {
        const QString newNumber = form.cbo[5]->currentText();
        if (form.cbo[5]->findText(newNumber, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0) {
            tellUser(QStringLiteral("Please choose the car number from the list: \"%1\" is not one of its "
                                    "numbers.\r\nNothing has been saved.")
                         .arg(newNumber),
                     6000, 1900);
            finished = true;
            return;
        }
        if (form.cbo[4]->currentIndex() < 0)
            return; // no driver to give it to
        const QString n = QString::number(form.cbo[4]->currentData().toInt());
        const QString section = DriverSection(n.toInt());
        const QString oldNumber = ReadIniValue(section, kCarNumber, strWorkingRoster);
        if (oldNumber == newNumber) {
            finished = true;
            return;
        }
        // Refused before anything changes: working copy, lists and messages.
        if (const QString reason = RosterSaveRefusal(); !reason.isEmpty()) {
            tellUser(RosterSaveRefusalMessage(reason), 7800, 2600);
            return;
        }

        const FileSystem fs;
        const QByteArray workingBefore = fs.ReadAll(strWorkingRoster);
        try {
            QList<RosterChange> changes;
            int holder = 0;
            for (int p = 1; p <= DriverCount && holder == 0; ++p) {
                if (ReadIniValue(DriverSection(p), kCarNumber, strWorkingRoster) == newNumber)
                    holder = p;
            }
            if (holder != 0) {
                const QString holderSection = DriverSection(holder);
                WriteRosterValue(holderSection, kCarNumber, oldNumber, strWorkingRoster);
                changes.append({holderSection, kCarNumber, oldNumber});
                const QString prev = ReadIniValue(holderSection, QStringLiteral("first_name"), strWorkingRoster)
                    + QLatin1Char(' ')
                    + ReadIniValue(holderSection, QStringLiteral("last_name"), strWorkingRoster);
                const QString sel = form.cbo[4]->currentText();
                tellUser(QStringLiteral("You have just assigned Car Number ") + newNumber + QStringLiteral(" to ")
                             + sel + QStringLiteral(".") + QStringLiteral("\r\n")
                             + QStringLiteral("This number had previously been assigned to ") + prev
                             + QStringLiteral(".") + QStringLiteral("\r\n") + prev
                             + QStringLiteral(" has been assigned ") + sel + QStringLiteral("'s old number (")
                             + oldNumber + QStringLiteral(")."),
                         7500, 2200);
            }
            WriteRosterValue(section, kCarNumber, newNumber, strWorkingRoster);
            changes.append({section, kCarNumber, newNumber});
            SaveRosterChanges(changes);
        } catch (...) {
            // driver.ini was not replaced: the working copy goes back as it was,
            // and the lists, refilled from it, with it.
            fs.WriteAllAtomic(strWorkingRoster, workingBefore);
            throw;
        }
        finished = true;
    });
    // After a refusal or a failure the button is enabled again so that the user can save again.
    form.cmd[6]->setEnabled(!finished);
    BusyPointer::set(false);
}

void ListTeamDrivers(frmVLM& form, const QString& name)
{
    Trap(ReportStyle::HandlerError, [&] {
        QListWidget* list = form.lst[0];
        list->clear();
        const short team = TeamNumberFromFolder(name);
        const FileSystem fs;
        if (team == -1 || !fs.FileExists(strWorkingRoster))
            return;
        const QString folder = TeamCarFolder(team);
        const IniFileSnapshot roster(strWorkingRoster);
        for (int n = 1; n <= DriverCount; ++n) {
            const QString section = DriverSection(n);
            if (ToInteger(roster.ReadIniValue(section, QStringLiteral("team_number"))) != team)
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

void ToggleTeamDriversView(frmVLM& form)
{
    QListWidget* list = form.lst[0];
    if (Twips::height(list) == CarNumberView::ListNormal[3]) {
        place(list, CarNumberView::ListEnlarged);
        list->setToolTip(LoadResString(110));
        form.txt[2]->setVisible(false);
    } else {
        place(list, CarNumberView::ListNormal);
        list->setToolTip(LoadResString(109));
        form.txt[2]->setVisible(true);
    }
    list->setCurrentRow(-1);
    list->clearSelection();
}

void ToggleDescriptionView(frmVLM& form)
{
    QPlainTextEdit* description = form.txt[2];
    if (Twips::width(description) != CarNumberView::DescriptionNormal[2]) {
        DescriptionNormalView(form);
        return;
    }
    QListWidget* list = form.lst[0];
    place(list, CarNumberView::ListNormal);
    list->setToolTip(LoadResString(109));
    list->setVisible(false);
    form.fra[3]->setVisible(false);
    form.fra[3]->lower();
    place(description, CarNumberView::DescriptionEnlarged);
    description->setToolTip(LoadResString(110));
    description->raise();
}

void DescriptionNormalView(frmVLM& form)
{
    QListWidget* list = form.lst[0];
    place(list, CarNumberView::ListNormal);
    list->setToolTip(LoadResString(109));
    list->setVisible(true);
    QPlainTextEdit* description = form.txt[2];
    place(description, CarNumberView::DescriptionNormal);
    description->setToolTip(LoadResString(109));
    description->setVisible(true);
    form.fra[3]->setVisible(true);
    form.fra[3]->raise();
}
