// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The 7-byte font name of one field and the size text shown for it.
#include "FieldTable.h"

// True when the value begins with "optx", letter case included.
bool hasFontName(const QByteArray& value);

// The characters from the fifth up to the first "b" after "optx";
// empty when there is no such "b".
QString sizeTextOf(const QByteArray& value);

enum class BuildError { None, Empty, TooLong, NotEightBit };

// "optx", the text, "b", and a zero byte when the text has one character.
// Anything that would not fill exactly the 7 bytes of the field is refused.
BuildError buildFieldValue(const QString& text, QByteArray* value);
