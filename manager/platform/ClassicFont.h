// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The font of the classic controls: "MS Sans Serif" at 8 points where the
// system has it, else the system's sans-serif.
#include <QFont>

QFont ClassicFont();
