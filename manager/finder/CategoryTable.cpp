// SPDX-License-Identifier: GPL-3.0-or-later
#include "CategoryTable.h"

#include "app/Globals.h"

const std::array<Category, 18> CategoryTable = {{
    {"Cars / Carsets", "/AddOnsCars.htm", true},
    {"Dashboards / Cockpits", "/AddOnsDashboards.htm", true},
    {"Driver Instruction", "/AddOnsDriverInstruction.htm", false},
    {"F2 & F3 Sites", "/AddOnsF2andF3Sites.htm", false},
    {"Game Controllers", "/AddOnsGameControllers.htm", false},
    {"GPL Leagues", "/AddOnsGPLLeagues.htm", false},
    {"Hi-Res Skies", "/AddOnsSkies.htm", true},
    {"Official GPL Sites", "/AddOnsOfficialGPLSites.htm", false},
    {"Miscellaneous", "/AddOnsMiscellaneous.htm", false},
    {"Paintjobs", "/AddOnsPaintjobs.htm", true},
    {"Photos / Historical Reference", "/AddOnsPhotos.htm", false},
    {"Real Racing", "/AddOnsRealRacing.htm", false},
    {"Setups", "/AddOnsSetups.htm", true},
    {"Software", "/AddOnsSoftware.htm", true},
    {"Technical Guides", "/AddOnsTechGuides.htm", false},
    {"Track Guides", "/AddOnsTrackGuides.htm", false},
    {"Track Updates", "/AddOnsTrackUpdates.htm", true},
    {"Tracks", "/AddOnsTracks.htm", true},
}};

QString CategoryPage(const QString& category)
{
    for (const Category& row : CategoryTable) {
        if (category == QLatin1String(row.name))
            return strSiteURL + QLatin1String(row.page);
    }
    return QString();
}

QStringList CategoryNames(bool addOnsOnly)
{
    QStringList names;
    for (const Category& row : CategoryTable) {
        if (row.addOnsOnly || !addOnsOnly)
            names.append(QString::fromLatin1(row.name));
    }
    return names;
}
