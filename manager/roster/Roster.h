// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The roster model: 19 driver sections read through ReadIniValue, and the
// car files of a team folder that belong to a driver.
#include <QList>
#include <QString>
#include <optional>

class IniFileSnapshot;

// "driver_" followed by the driver number 1..19.
QString DriverSection(int driverNumber);

// The classic integer conversion of a roster value: blanks around a decimal
// number are allowed, a fraction rounds half to even; anything else is a
// type mismatch (13) and a value outside -32768..32767 an overflow (6).
short ToInteger(const QString& value);

// A roster number (nationality, team_number) as ToInteger reads it, or nothing
// for a value that is missing ("Not Found!"), no number or out of range: a
// damaged or hand-edited driver.ini is shown without it, never with a bare
// "13 Type mismatch".
std::optional<short> RosterNumber(const QString& value);

// A driver's value that could not be read.
struct UnreadableValue
{
    QString section; // "driver_" & n
    QString key;
    QString value; // as read; "Not Found!" when missing
};

// Every value of the 19 drivers that the program needs and could not read:
// a missing name or car number, a nationality or team number that is missing
// or no number.
QList<UnreadableValue> UnreadableRosterValues(const IniFileSnapshot& roster);

// The one message that names them, and the file they are to be mended in.
QString UnreadableRosterMessage(const QList<UnreadableValue>& values, const QString& file);

// strGPLFolder & "cars\cars67\" & folder & "\" for a team number 0..6.
QString TeamCarFolder(int teamNumber);

// The file name, without extension, of a driver's own car shape: the first
// three characters of the last name & the car number & "a" (Bra1a).
QString DriverCarFileBase(const QString& lastName, const QString& carNumber);

// Whether a text taken from the roster may become part of a file name in a
// team folder: no path separator, no drive colon, no control character, so
// the name can never leave the folder.
bool IsPlainFileNamePart(const QString& text);

// Gives every driver of the game's roster (strGPLFolder & "driver.ini") who
// has no car shape of his own a copy of the standard shape of his car
// number; existing per-driver files are never overwritten. A driver whose
// last name or car number would not stay a plain file name is skipped.
void CreateDriverCarFiles();
