// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a screen reader is told about Typhra's size boxes. Qt's own interface
// calls an editable combo box on Linux by its text, so eight boxes would all
// read "9"; ours calls each by its label (its buddy) and gives the size as
// its value.

// Installs the interface once; later calls do nothing.
void installSizeBoxAccessibility();
