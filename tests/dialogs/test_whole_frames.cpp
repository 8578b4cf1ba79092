// SPDX-License-Identifier: GPL-3.0-or-later
// Outlines at fractional scale factors: each of the four edges is drawn as an
// unbroken line of device pixels, wherever the control stands; at whole
// factors the outline is what Qt's own one-pixel rectangle gives.
#include "widgets/WholeFrames.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

const QColor kInk(255, 255, 255);

// The outline of a control of the given size, standing at the given place,
// painted at the scale factor onto grey.
QImage outlineAt(double scale, QPoint place, QSize size, bool plainRect)
{
    QImage image(int(std::ceil((place.x() + size.width() + 4) * scale)),
                 int(std::ceil((place.y() + size.height() + 4) * scale)), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(QColor(60, 60, 60));
    QPainter painter(&image);
    painter.translate(place);
    if (plainRect) {
        painter.setPen(QPen(kInk, 1));
        painter.drawRect(QRect(QPoint(0, 0), size).adjusted(0, 0, -1, -1));
    } else {
        DrawWholeOutline(painter, QRect(QPoint(0, 0), size), kInk);
    }
    return image;
}

// True when some column (or row) near the edge is ink from end to end of the side.
bool edgeWhole(const QImage& image, double scale, QPoint place, QSize size, char side)
{
    const double left = place.x() * scale, top = place.y() * scale;
    const double right = (place.x() + size.width()) * scale, bottom = (place.y() + size.height()) * scale;
    const int y0 = int(std::ceil(top)) + 2, y1 = int(std::floor(bottom)) - 3;
    const int x0 = int(std::ceil(left)) + 2, x1 = int(std::floor(right)) - 3;
    const auto column = [&](int x) {
        for (int y = y0; y <= y1; ++y)
            if (image.pixelColor(x, y) != kInk)
                return false;
        return true;
    };
    const auto row = [&](int y) {
        for (int x = x0; x <= x1; ++x)
            if (image.pixelColor(x, y) != kInk)
                return false;
        return true;
    };
    switch (side) {
    case 'L':
        for (int x = int(std::floor(left)); x <= int(std::ceil(left)) + 1; ++x)
            if (column(x))
                return true;
        return false;
    case 'R':
        for (int x = int(std::floor(right)) - 2; x <= int(std::ceil(right)); ++x)
            if (x < image.width() && column(x))
                return true;
        return false;
    case 'T':
        for (int y = int(std::floor(top)); y <= int(std::ceil(top)) + 1; ++y)
            if (row(y))
                return true;
        return false;
    default:
        for (int y = int(std::floor(bottom)) - 2; y <= int(std::ceil(bottom)); ++y)
            if (y < image.height() && row(y))
                return true;
        return false;
    }
}

TEST(WholeFrames, EveryEdgeIsWholeAtEveryScaleAndPlace)
{
    for (double scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        for (QPoint place : {QPoint(0, 0), QPoint(13, 7), QPoint(14, 9), QPoint(15, 10)}) {
            for (QSize size : {QSize(146, 140), QSize(147, 61), QSize(585, 182)}) {
                const QImage image = outlineAt(scale, place, size, false);
                for (char side : {'L', 'R', 'T', 'B'})
                    EXPECT_TRUE(edgeWhole(image, scale, place, size, side))
                        << "scale " << scale << " at " << place.x() << "," << place.y() << " size "
                        << size.width() << "x" << size.height() << " side " << side;
            }
        }
    }
}

// At whole factors the outline is exactly Qt's own one-pixel rectangle, so
// nothing changes at 1x and 2x.
TEST(WholeFrames, SameAsQtsRectangleAtWholeFactors)
{
    for (double scale : {1.0, 2.0})
        for (QPoint place : {QPoint(0, 0), QPoint(13, 7)})
            EXPECT_EQ(outlineAt(scale, place, QSize(146, 140), false), outlineAt(scale, place, QSize(146, 140), true))
                << scale;
}

} // namespace
