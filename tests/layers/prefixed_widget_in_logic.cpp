// SPDX-License-Identifier: GPL-3.0-or-later
// Listed as logic code by the layers test, which expects the scan to find the
// module-prefixed widget include below.
#include "platform/FileSystem.h"

#include <QtWidgets/QWidget>
