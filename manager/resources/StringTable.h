// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// Velmora's string table, entries 101 to 133, by name; the values are the
// classic ids.
enum class StringId : int {
    FullTitle = 101,               // "Zarvo's Velmora Manager"
    Title = 102,                   // "Velmora"
    LocateDriverIni = 103,         // "Unable to find driver.ini ... Please locate file."
    DriverIniNotLocated = 104,     // "... The program is terminating."
    AboutCaption = 105,            // " About Velmora... "
    ConnectionMade = 106,          // "A connection has been made to the Internet -"
    CloseToDisconnect = 107,       // "TO DISCONNECT YOU MUST CLOSE THIS PROGRAM!"
    ConnectedCaption = 108,        // "*** CONNECTED TO INTERNET! ***"
    TipIncreaseView = 109,         // " Double-Click to Increase View "
    TipDecreaseView = 110,         // " Double-Click to Decrease View "
    TipRemoveCar = 111,            // " Yes, Remove this Add-on Car "
    TipKeepCar = 112,              // " No, Do NOT Remove this Add-on Car "
    AskRemoveCar = 113,            // "Are you sure you want to remove this car?"
    TipRemoveAccessory = 114,      // " Yes, Remove this Add-on Accessory "
    TipKeepAccessory = 115,        // " No, Do NOT Remove this Add-on Accessory "
    AskRemoveAccessory = 116,      // "Are you sure you want to remove this accessory?"
    CarRemoved = 117,              // "The Car has been removed."
    AccessoryRemoved = 118,        // "The Accessory has been removed."
    AccessoriesAdded = 119,        // "The new accessory files have been added."
    AccessoriesNeedTheirCar = 120, // "The Accessories cannot be added as they are to be used with a complete car ..."
    CarAdded = 121,                // "The new car has been added."
    AskSiteUrl = 122,              // "Please enter the URL for the Zarvo"
    TipFileNotSelected = 123,      // " Disabled (file not selected) "
    TipCancelFileSelection = 124,  // " Click to Cancel File Selection "
    TipDoubleClickToSelect = 125,  // " Double-click to Select this File "
    TipUseThisFile = 126,          // " Click to Use this File "
    TipExitProgram = 127,          // " Click to Exit Program "
    TipReturnToProgram = 128,      // " Click to Return to Program "
    AskExit = 129,                 // "Do you wish to exit this program?"
    AskChangeInstallation = 130,   // "Are you sure you want to change Velmora to use this new GPL Installation?"
    TechnicalFailure = 131,        // "There has been a technical failure - the operation cannot be completed."
    NotAnInstallationFolder = 132, // "The new Folder is NOT a valid GPL Installation Folder - Please re-select."
    TipOnlineHelp = 133,           // " Click to Display Online Help "
};

// Unknown ids give empty text.
QString LoadResString(int id);

inline QString LoadResString(StringId id)
{
    return LoadResString(static_cast<int>(id));
}
