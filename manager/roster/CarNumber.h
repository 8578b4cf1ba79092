// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Car numbers and the driver lists of the add-mode frame: the driver list
// with the chosen driver's flag and number, "Save Car Number", the list of one
// racing team's drivers, and the enlarged views of that list and of the
// description box. The swap itself is CarNumberSwap's; this reads the
// controls, tells the user and saves.
#include <QString>

class ComboBox;
class ImageControl;
class Prompts;
class QFrame;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The controls it works on (classic names beside them).
struct CarNumberControls
{
    ComboBox* drivers = nullptr;           // cbo(4): the 19 drivers, item data the driver number
    ComboBox* numbers = nullptr;           // cbo(5): car numbers 1..99
    QPushButton* saveNumber = nullptr;     // cmd(6) "Save Car Number"
    ImageControl* flag = nullptr;          // img(3): the chosen driver's flag
    QListWidget* teamDrivers = nullptr;    // lst(0): the package team's drivers
    QPlainTextEdit* description = nullptr; // txt(2): the item description, which the enlarged list covers
    QFrame* numberFrame = nullptr;         // fra(3): the frame of the car-number controls
    bool* blnFillingNumbers = nullptr;     // the window's flag: true only while cbo(5) is filled at load
};

// Geometry of the two views, in twips (left, top, width, height).
namespace CarNumberView {
inline constexpr int ListNormal[4] = {5400, 1450, 3375, 840};
inline constexpr int ListAtOpen[4] = {5400, 1410, 3375, 840};
inline constexpr int ListEnlarged[4] = {5400, 480, 3375, 1815};
inline constexpr int DescriptionNormal[4] = {5400, 420, 3360, 915};
inline constexpr int DescriptionEnlarged[4] = {0, 420, 8760, 1875};
}

class CarNumbers
{
public:
    CarNumbers(const CarNumberControls& controls, Prompts& prompts);

    // Fills cbo(5) with 1..99 at load, with blnFillingNumbers set meanwhile.
    void FillNumbers();
    // cbo(5) Click: "Save Car Number" can be pressed, except while filling.
    void NumberChosen();

    // Fills cbo(4) with the 19 drivers of the working copy ("first last", item
    // data the driver number) and chooses the first, which shows his details.
    void LoadDriverList();
    // Flag and nationality tooltip into img(3), the team tooltip onto cbo(4)
    // and the car number into cbo(5)'s edit part, for the driver chosen in cbo(4).
    void ShowDriverDetails();

    // Gives the driver chosen in cbo(4) the number shown in cbo(5). When another
    // driver holds that number he takes the old one, and the user is told so.
    // Writes: previous holder, selected driver, then driver.ini; only then is
    // the swap told, and a failed save tells its failure and no swap. Disables cmd(6).
    void SaveCarNumber();

    // Fills lst(0) with the drivers of a racing team ("first last [n]"), marking
    // those with a car shape of their own with "   (matched to car)".
    void ListTeamDrivers(const QString& name);
    void ClearTeamDrivers();

    // Double-click on lst(0): enlarged when at its normal height, else normal.
    void ToggleTeamDriversView();
    // Double-click on txt(2): enlarged when at its normal width, else normal.
    void ToggleDescriptionView();
    // The normal view of both, with fra(3) shown in front.
    void DescriptionNormalView();

private:
    CarNumberControls m_c;
    Prompts& m_prompts;
};
