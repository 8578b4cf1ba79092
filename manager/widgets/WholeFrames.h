// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Frames drawn whole at fractional scale factors (1.25, 1.5, 1.75). A line
// one pixel wide that falls between two device pixels is dropped by the
// raster engine, so at such a scale the right or left edge of a frame goes
// missing. These draw frames on whole device pixels instead; at whole scale
// factors (1, 2) they draw exactly what Qt draws.
#include <QColor>
#include <QRect>

class QPainter;

// A one-pixel outline along the inside of the rectangle.
void DrawWholeOutline(QPainter& painter, const QRect& rect, const QColor& colour);

// Wraps the application's style, once, so that the frames it draws (list
// and text boxes, line edits, group boxes, tab pages) fall on whole device
// pixels. Does nothing while every screen has a whole scale factor.
void InstallWholeFrameStyle();
