// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader is told about Velmora's own controls. Qt's defaults
// call an editable combo box on Linux by its current text and a picture
// button an image; ours call a combo box by its accessible name (else its
// label's text) with the chosen entry as its value, and a picture button a
// push button that can be pressed.
#include <QString>

class QWidget;

// Installs the interfaces once per program; later calls do nothing. The
// controls that need them call it when they are made.
void InstallAccessibility();

// The accessible name a screen reader reads for a control, else empty.
QString AccessibleName(QWidget* widget);
