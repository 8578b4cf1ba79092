// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Geometry is given in twips; the screen is taken at 15 twips per pixel.
#include <QRect>

class QWidget;

namespace Twips {
constexpr int PerPixel = 15;

int toPixels(int twips);
int fromPixels(int pixels);

// Places a widget by twips. The twips are remembered on the widget so that
// geometry read back gives the exact figures that were set, as long as the
// widget has not been moved or resized in pixels since.
void setGeometry(QWidget* widget, int left, int top, int width, int height);
void move(QWidget* widget, int left, int top);
void resize(QWidget* widget, int width, int height);
QRect geometry(const QWidget* widget);
inline int left(const QWidget* w) { return geometry(w).x(); }
inline int top(const QWidget* w) { return geometry(w).y(); }
inline int width(const QWidget* w) { return geometry(w).width(); }
inline int height(const QWidget* w) { return geometry(w).height(); }
}
