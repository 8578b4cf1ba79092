// SPDX-License-Identifier: GPL-3.0-or-later
#include "Nationality.h"

namespace {
bool inTable(short index)
{
    return index >= 0 && index < short(NationalityTable.size());
}
}

QString NationalityText(short intIndex, bool blnNationality, bool blnTooltips)
{
    QString text;
    if (inTable(intIndex)) {
        const NationalityRow& row = NationalityTable[intIndex];
        text = QString::fromLatin1(blnNationality ? row.Nationality : row.Country);
    }
    if (blnTooltips)
        text = QLatin1Char(' ') + text + QLatin1Char(' ');
    return text;
}

int FlagBitmap(short intIndex)
{
    return inTable(intIndex) ? FirstFlagBitmap + intIndex : 0;
}
