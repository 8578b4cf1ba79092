// SPDX-License-Identifier: GPL-3.0-or-later
// Compiled as logic code (velmora_logic's include paths) by the layers test,
// which expects it not to compile: the logic layer cannot see widgets.
#include "platform/FileSystem.h"

#include <QWidget>

QWidget* aWidgetInLogicCode()
{
    return nullptr;
}
