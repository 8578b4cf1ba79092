// SPDX-License-Identifier: GPL-3.0-or-later
#include "ClassicFont.h"

QFont ClassicFont()
{
    // No font list is read here, which keeps start-up short: where "MS Sans
    // Serif" is missing, the style hint picks the system's sans-serif.
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
