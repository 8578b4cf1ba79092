// SPDX-License-Identifier: GPL-3.0-or-later
#include "DriverList.h"

#include "CarNumber.h"
#include "Nationality.h"
#include "Roster.h"
#include "TeamTable.h"
#include "widgets/ComboInput.h"
#include "app/Globals.h"
#include "widgets/ImageControl.h"
#include "app/IniRoutines.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "resources/Pictures.h"

void CarNumbers::LoadDriverList()
{
    QList<UnreadableValue> unreadable;
    Trap(ReportStyle::HandlerError, [&] {
        ComboBox* list = m_c.drivers;
        list->clear();
        if (!FileSystem().FileExists(strWorkingRoster))
            return; // no copy of any roster yet: an empty list
        const IniFileSnapshot roster(strWorkingRoster);
        for (int n = 1; n <= DriverCount; ++n) {
            const QString section = DriverSection(n);
            const QString first = roster.ReadIniValue(section, QStringLiteral("first_name"));
            const QString last = roster.ReadIniValue(section, QStringLiteral("last_name"));
            list->addItem(first + QLatin1Char(' ') + last, n);
        }
        if (!roster.Failed())
            unreadable = UnreadableRosterValues(roster);
        list->setCurrentIndex(0);
    });
    // Told once, here, with every value it concerns; the routines that use
    // the values pass over the ones that cannot be read.
    if (!unreadable.isEmpty())
        m_prompts.Message(UnreadableRosterMessage(unreadable, strDriverIni), 7800, 2600);
}

void CarNumbers::ShowDriverDetails()
{
    Trap(ReportStyle::HandlerError, [&] {
        ComboBox* list = m_c.drivers;
        const QString section = DriverSection(list->currentData().toInt());

        // A value that cannot be read (named when the list was loaded) shows
        // no flag or team, as a number outside the tables does.
        const short nationality =
            RosterNumber(ReadIniValue(section, QStringLiteral("nationality"), strWorkingRoster)).value_or(-1);
        m_c.flag->setToolTip(GetCountry(nationality, m_c.flag, true, true));

        const short team =
            RosterNumber(ReadIniValue(section, QStringLiteral("team_number"), strWorkingRoster)).value_or(-1);
        if (const TeamRow* row = TeamByNumber(team))
            list->setToolTip(QLatin1Char(' ') + m_c.flag->toolTip().trimmed() + row->driverTooltip());
        else
            list->setToolTip(QString());

        m_c.numbers->setText(ReadIniValue(section, QStringLiteral("car_number"), strWorkingRoster));
    });
}

void ShowTeamBadge(short teamNumber, ImageControl* image, const QString& text, bool blnDriver)
{
    Trap(ReportStyle::HandlerError, [&] {
        QString tooltip;
        if (const TeamRow* row = TeamByNumber(teamNumber)) {
            tooltip = blnDriver ? row->driverTooltip() : row->badgeTooltip();
            image->setPixmap(LoadResPicture(row->BadgeBitmap));
        } else {
            image->clear();
        }
        if (!text.isEmpty())
            tooltip = QLatin1Char(' ') + text.trimmed() + tooltip;
        image->setToolTip(tooltip);
    });
}

QString GetCountry(short intIndex, ImageControl* ctlImage, bool blnNationality, bool blnTooltips)
{
    QString text;
    const bool ok = Trap(ReportStyle::HandlerError, [&] {
        const int bitmap = FlagBitmap(intIndex);
        if (bitmap != 0) {
            const QPixmap flag = LoadResPicture(bitmap);
            if (flag.isNull())
                throw VbError(326, QStringLiteral("Resource with identifier '%1' not found").arg(bitmap));
            ctlImage->setPixmap(flag);
        } else {
            ctlImage->clear();
        }
        text = NationalityText(intIndex, blnNationality, blnTooltips);
    });
    return ok ? text : QString();
}
