// SPDX-License-Identifier: GPL-3.0-or-later
#include "FieldTable.h"

const std::array<FieldEntry, kFieldCount>& FieldTable()
{
    // Indexed by Field.
    static const std::array<FieldEntry, kFieldCount> table{{
        {Chat, "Chat Message", 1366061, 1364149},
        {Fps, "Fps", 1365965, 1364029},
        {Fuel, "Essence", 1365853, 1363885},
        {Gear, "Rapport de Boite", 1365909, 1363957},
        {Rpm, "Régime Moteur", 1365881, 1363921},
        {Speed, "Vitesse", 1365937, 1363993},
        {OilPress, "Pression Huile", 1365797, 1363813},
        {OilTemp, "Temp Huile", 1365825, 1363849},
    }};
    return table;
}

QString fieldLabel(Field field)
{
    return QString::fromUtf8(FieldTable()[field].label);
}

FieldPositions positionsOf(GplRelease release)
{
    FieldPositions positions{};
    for (const FieldEntry& entry : FieldTable()) {
        switch (release) {
        case GplRelease::V1201: positions[entry.field] = entry.position1201; break;
        case GplRelease::V1202: positions[entry.field] = entry.position1202; break;
        case GplRelease::Unsupported: positions[entry.field] = 0; break;
        }
    }
    return positions;
}
