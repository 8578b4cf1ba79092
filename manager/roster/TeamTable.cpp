// SPDX-License-Identifier: GPL-3.0-or-later
#include "TeamTable.h"

#include <algorithm>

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

QList<const TeamRow*> TeamsInListOrder()
{
    QList<const TeamRow*> rows;
    for (const TeamRow& row : TeamTable)
        rows.append(&row);
    std::sort(rows.begin(), rows.end(),
              [](const TeamRow* a, const TeamRow* b) { return a->ListPosition < b->ListPosition; });
    return rows;
}

QStringList TeamListNames()
{
    QStringList names;
    for (const TeamRow* row : TeamsInListOrder())
        names.append(row->name());
    return names;
}
