// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Geometry is written in twips, at 15 twips per pixel.
#include <QRect>
#include <QSize>

inline constexpr int kTwipsPerPixel = 15;

constexpr int pixels(int twips) { return twips / kTwipsPerPixel; }
constexpr int twips(int pixels) { return pixels * kTwipsPerPixel; }

inline QRect twipsRect(int left, int top, int width, int height)
{
    return {pixels(left), pixels(top), pixels(width), pixels(height)};
}

inline QSize twipsSize(int width, int height)
{
    return {pixels(width), pixels(height)};
}
