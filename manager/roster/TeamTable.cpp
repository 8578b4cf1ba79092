#include "TeamTable.h"

QString TeamRow::badgeTooltip() const
{
    return QLatin1Char(' ') + name() + QLatin1Char(' ');
}

QString TeamRow::driverTooltip() const
{
    return QLatin1Char(' ') + name() + QStringLiteral(" Driver ");
}

const TeamRow* TeamByNumber(int teamNumber)
{
    if (teamNumber < 0 || teamNumber >= int(TeamTable.size()))
        return nullptr;
    return &TeamTable[teamNumber];
}

short TeamNumberFromFolder(const QString& name)
{
    const QString n = name.toLower();
    for (const TeamRow& row : TeamTable) {
        if (n == row.folder() || n == row.name().toLower())
            return row.TeamNumber;
    }
    return -1;
}

short TeamListIndexFromFolder(const QString& name)
{
    const TeamRow* row = TeamByNumber(TeamNumberFromFolder(name));
    return row ? row->ListPosition : short(-1);
}
