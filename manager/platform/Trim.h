// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QString>

// The classic Trim: blanks removed from both ends; tabs and other white space stay.
QString TrimBlanks(const QString& text);
