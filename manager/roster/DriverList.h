#pragma once
// The driver controls of the main window's add mode: the driver list, the
// selected driver's flag, tooltip and car number, and the team badges.
#include <QString>

class ImageControl;
class frmVLM;

// Fills cbo(4) with the 19 drivers of the working copy ("first last", item
// data the driver number) and chooses the first, which shows his details.
void LoadDriverList(frmVLM& form);

// Flag and nationality tooltip into img(3), the team tooltip onto cbo(4) and
// the car number into cbo(5)'s edit part, for the driver chosen in cbo(4).
void ShowDriverDetails(frmVLM& form);

// Badge and tooltip of a team number into an image (driver tooltip when
// blnDriver); another number clears both. A text is put before the tooltip.
void ShowTeamBadge(short teamNumber, ImageControl* image, const QString& text, bool blnDriver);
