// SPDX-License-Identifier: GPL-3.0-or-later
#include "StringTable.h"

#include <QHash>

QString LoadResString(int id)
{
    static const QHash<int, QString> table = {
        {101, QStringLiteral("Zarvo's Velmora Manager")},
        {102, QStringLiteral("Velmora")},
        {103, QStringLiteral("Unable to find driver.ini           Please locate file.")},
        {104, QStringLiteral("The driver.ini file has not been located.  The program is terminating.")},
        {105, QStringLiteral(" About Velmora... ")},
        {106, QStringLiteral("A connection has been made to the Internet -")},
        {107, QStringLiteral("TO DISCONNECT YOU MUST CLOSE THIS PROGRAM!")},
        {108, QStringLiteral("          *** CONNECTED TO INTERNET! ***")},
        {109, QStringLiteral(" Double-Click to Increase View ")},
        {110, QStringLiteral(" Double-Click to Decrease View ")},
        {111, QStringLiteral(" Yes, Remove this Add-on Car ")},
        {112, QStringLiteral(" No, Do NOT Remove this Add-on Car ")},
        {113, QStringLiteral("Are you sure you want to remove this car?")},
        {114, QStringLiteral(" Yes, Remove this Add-on Accessory ")},
        {115, QStringLiteral(" No, Do NOT Remove this Add-on Accessory ")},
        {116, QStringLiteral("Are you sure you want to remove this accessory?")},
        {117, QStringLiteral("The Car has been removed.")},
        {118, QStringLiteral("The Accessory has been removed.")},
        {119, QStringLiteral("The new accessory files have been added.")},
        {120, QStringLiteral("The Accessories cannot be added as they are to be used with a complete car "
                             "that is not in the GPL Car Folder.")},
        {121, QStringLiteral("The new car has been added.")},
        {122, QStringLiteral("Please enter the URL for the Zarvo")},
        {123, QStringLiteral(" Disabled (file not selected) ")},
        {124, QStringLiteral(" Click to Cancel File Selection ")},
        {125, QStringLiteral(" Double-click to Select this File ")},
        {126, QStringLiteral(" Click to Use this File ")},
        {127, QStringLiteral(" Click to Exit Program ")},
        {128, QStringLiteral(" Click to Return to Program ")},
        {129, QStringLiteral("Do you wish to exit this program?")},
        {130, QStringLiteral("Are you sure you want to change Velmora to use this new GPL Installation?")},
        {131, QStringLiteral("There has been a technical failure - the operation cannot be completed.")},
        {132, QStringLiteral("The new Folder is NOT a valid GPL Installation Folder - Please re-select.")},
        {133, QStringLiteral(" Click to Display Online Help ")},
    };
    return table.value(id);
}
