// SPDX-License-Identifier: GPL-3.0-or-later
// Listed as logic code by the layers test, which expects the scan to find the
// include of a header of the window layer below.
#include "platform/FileSystem.h"

#include "dialogs/Dialogs.h"
