#pragma once
// Car-number assignment on the add-mode frame, the list of one racing team's
// drivers, and the enlarged views of that list and of the description box.
#include <QString>

class frmVLM;

// Gives the driver chosen in cbo(4) the number shown in cbo(5). When another
// driver holds that number he takes the old one, and the user is told so.
// Writes: previous holder, selected driver, then driver.ini. Disables cmd(6).
void SaveCarNumber(frmVLM& form);

// Fills lst(0) with the drivers of a racing team ("first last [n]"), marking
// those with a car shape of their own with "   (matched to car)".
void ListTeamDrivers(frmVLM& form, const QString& name);

// Geometry of the two views, in twips (left, top, width, height).
namespace CarNumberView {
inline constexpr int ListNormal[4] = {5400, 1450, 3375, 840};
inline constexpr int ListAtOpen[4] = {5400, 1410, 3375, 840};
inline constexpr int ListEnlarged[4] = {5400, 480, 3375, 1815};
inline constexpr int DescriptionNormal[4] = {5400, 420, 3360, 915};
inline constexpr int DescriptionEnlarged[4] = {0, 420, 8760, 1875};
}

// Double-click on lst(0): enlarged when at its normal height, else normal.
void ToggleTeamDriversView(frmVLM& form);
// Double-click on txt(2): enlarged when at its normal width, else normal.
void ToggleDescriptionView(frmVLM& form);
// The normal view of both, with fra(3) shown in front.
void DescriptionNormalView(frmVLM& form);
