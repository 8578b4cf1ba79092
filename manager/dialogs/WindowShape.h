// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shapes a control to its picture: every pixel of a key colour is cut away.
#include <QRegion>
#include <optional>

class QImage;
class QWidget;

// Colours are held as the platform's pixel read gives them: red in the low
// byte, then green, then blue (white is 0xFFFFFF).
long ColourValue(unsigned int rgb);

// The pixel size of a control: its twips over 15, rounded half to even.
int PixelsFromTwips(int twips);

// Scans the control's picture as it is displayed, row by row, into a region of
// one-pixel-high runs of the pixels that differ from the key colour. A key
// below 1 means "none given": the top-left pixel's colour is used and written
// back into keyColour. On a failure the standard error report is shown and no
// region comes back, so the control stays rectangular.
std::optional<QRegion> RegionFromPicture(QWidget* pictureBox, long& keyColour);

// The same scan over an image taken as the control's pixels, W x H in
// device-independent pixels (the image may hold more device pixels, by its
// device pixel ratio); pixels outside the image count as not the key.
QRegion RegionFromPicture(const QImage& pixels, int width, int height, long& keyColour);

// Gives the control its shape. No region leaves it rectangular; an empty
// region makes it vanish and stop taking clicks.
void SetWindowRgn(QWidget* widget, const std::optional<QRegion>& region);
