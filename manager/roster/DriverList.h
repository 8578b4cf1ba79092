// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pictures of the roster on image controls: a team's badge, and a driver's
// flag with his nationality. The driver list itself is CarNumbers'.
#include <QString>

class ImageControl;

// Badge and tooltip of a team number into an image (driver tooltip when
// blnDriver); another number clears both. A text is put before the tooltip.
void ShowTeamBadge(short teamNumber, ImageControl* image, const QString& text, bool blnDriver);

// The nationality text of a roster index (NationalityText), with its flag put
// into the image; an index outside the table clears the image. A failure is
// reported and gives empty text.
QString GetCountry(short intIndex, ImageControl* ctlImage, bool blnNationality = false, bool blnTooltips = false);
