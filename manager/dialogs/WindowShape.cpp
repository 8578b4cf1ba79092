// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowShape.h"

#include "Background.h"
#include "platform/ErrorReport.h"
#include "platform/Twips.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

long ColourValue(unsigned int rgb)
{
    return long(qRed(rgb)) | long(qGreen(rgb)) << 8 | long(qBlue(rgb)) << 16;
}

int PixelsFromTwips(int twips)
{
    return RoundHalfEven(double(twips) / Twips::PerPixel);
}

QRegion RegionFromPicture(const QImage& pixels, int width, int height, long& keyColour)
{
    // The region is in device-independent pixels, as a mask is; each is read at
    // the device pixel under its middle, so a picture shown at 1.5x or 2x gives
    // the same shape as at 1x.
    const qreal ratio = pixels.devicePixelRatio() > 0 ? pixels.devicePixelRatio() : 1.0;
    const auto colourAt = [&pixels, ratio](int x, int y) -> long {
        const int dx = int((x + 0.5) * ratio);
        const int dy = int((y + 0.5) * ratio);
        if (x < 0 || y < 0 || !pixels.valid(dx, dy))
            return -1; // no pixel there: never the key
        return ColourValue(pixels.pixel(dx, dy));
    };
    if (keyColour < 1)
        keyColour = colourAt(0, 0);

    QRegion region;
    for (int y = 0; y < height; ++y) {
        int x = 0;
        for (;;) {
            while (x < width && colourAt(x, y) == keyColour)
                ++x;
            if (x >= width)
                break;
            const int x0 = x;
            while (x < width && colourAt(x, y) != keyColour)
                ++x;
            region += QRect(x0, y, x - x0, 1);
        }
    }
    return region;
}

std::optional<QRegion> RegionFromPicture(QWidget* pictureBox, long& keyColour)
{
    std::optional<QRegion> result;
    Trap(ReportStyle::HandlerError, [&] {
        if (!pictureBox)
            throw VbError(VbErr::InvalidCall);
        const int height = PixelsFromTwips(Twips::height(pictureBox));
        const int width = PixelsFromTwips(Twips::width(pictureBox));
        // The control as displayed: its picture over its own background.
        const QImage shown = pictureBox->grab().toImage();
        result = RegionFromPicture(shown, width, height, keyColour);
    });
    return result;
}

void SetWindowRgn(QWidget* widget, const std::optional<QRegion>& region)
{
    if (!region) {
        widget->clearMask();
    } else if (region->isEmpty()) {
        // Qt reads an empty mask as "no mask"; a pixel outside the control cuts all of it away.
        widget->setMask(QRegion(-1, -1, 1, 1));
    } else {
        widget->setMask(*region);
    }
    widget->update();
}
