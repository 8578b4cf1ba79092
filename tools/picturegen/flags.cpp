// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint.h"
#include "pictures.h"

#include <QPainter>

namespace gen {

QImage finishFlag(const QImage& rendered)
{
    const int W = 53 * scale(), H = 34 * scale();
    // In its own pixels: Qt reads a file named "...@2x.png" as one of
    // twice the density and would draw it at half its size.
    QImage src = rendered.convertToFormat(QImage::Format_ARGB32)
                     .scaled(std::min(rendered.width(), W), H, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    src.setDevicePixelRatio(1);
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const int left = (W - src.width()) / 2;
    for (int x = 0; x < left; ++x)
        p.drawImage(QPoint(x, 0), src.copy(0, 0, 1, H));
    p.drawImage(QPoint(left, 0), src);
    for (int x = left + src.width(); x < W; ++x)
        p.drawImage(QPoint(x, 0), src.copy(src.width() - 1, 0, 1, H));
    p.end();
    image.setDevicePixelRatio(scale());
    return image;
}

}
