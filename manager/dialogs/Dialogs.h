// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What routines call to show a dialog. Each builds a fresh window, sets its
// properties, shows it modally through the program's one seam, reads the
// result and releases the window.
#include "platform/Prompts.h"

#include <QString>

// The message window; a width or height of 0 keeps the design size (3930 x 1755).
void ShowMessage(const QString& message, int widthTwips = 0, int heightTwips = 0);

// The question window; true only when the user pressed the green Yes button.
// myWidth is used above 3930 and myHeight above 1155; empty tooltips show none.
bool AskYesNo(const QString& message, int myWidth = 0, int myHeight = 0,
              const QString& yesTooltip = QString(), const QString& noTooltip = QString(),
              YesAnswer yes = YesAnswer::Keeps);

// The team chooser; the text of its list when it closed (any text, a blank included).
QString ChooseTeam();
