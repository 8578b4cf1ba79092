#pragma once
// The roster model: 19 driver sections read through ReadIniValue, and the
// car files of a team folder that belong to a driver.
#include <QString>

// "driver_" followed by the driver number 1..19.
QString DriverSection(int driverNumber);

// The classic integer conversion of a roster value: blanks around a decimal
// number are allowed, a fraction rounds half to even; anything else is a
// type mismatch (13) and a value outside -32768..32767 an overflow (6).
short ToInteger(const QString& value);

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
