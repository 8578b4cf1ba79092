#include "DriverList.h"

#include "Roster.h"
#include "TeamTable.h"
#include "app/ComboInput.h"
#include "app/Globals.h"
#include "app/ImageControl.h"
#include "app/IniRoutines.h"
#include "app/frmVLM.h"
#include "platform/ErrorReport.h"
#include "platform/FileSystem.h"
#include "resources/Pictures.h"

void LoadDriverList(frmVLM& form)
{
    Trap(ReportStyle::HandlerError, [&] {
        ComboBox* list = form.cbo[4];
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
        list->setCurrentIndex(0);
    });
}

void ShowDriverDetails(frmVLM& form)
{
    Trap(ReportStyle::HandlerError, [&] {
        ComboBox* list = form.cbo[4];
        const QString section = DriverSection(list->currentData().toInt());

        const short nationality =
            ToInteger(ReadIniValue(section, QStringLiteral("nationality"), strWorkingRoster));
        form.img[3]->setToolTip(form.GetCountry(nationality, form.img[3], true, true));

        const short team = ToInteger(ReadIniValue(section, QStringLiteral("team_number"), strWorkingRoster));
        if (const TeamRow* row = TeamByNumber(team))
            list->setToolTip(QLatin1Char(' ') + form.img[3]->toolTip().trimmed() + row->driverTooltip());
        else
            list->setToolTip(QString());

        form.cbo[5]->setText(ReadIniValue(section, QStringLiteral("car_number"), strWorkingRoster));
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
