// SPDX-License-Identifier: GPL-3.0-or-later
// The program icon: a wood-rimmed three-spoke racing wheel of the period,
// with a chequered field behind the spokes. Each size is drawn on its own
// so the small one stays crisp.
#include "paint.h"
#include "pictures.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

namespace gen {

QImage appIcon(int size)
{
    const double s = size;
    QImage image = canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(s / 2, s / 2);
    const double outer = s * 0.48, rim = size <= 16 ? s * 0.16 : s * 0.13;
    const double inner = outer - rim;

    // Chequered field inside the rim.
    QPainterPath disc;
    disc.addEllipse(c, inner + 0.5, inner + 0.5);
    p.save();
    p.setClipPath(disc);
    const int cells = size <= 16 ? 1 : size <= 32 ? 5 : 6;
    const double cell = (2 * inner + 1) / cells;
    for (int r = 0; r < cells; ++r)
        for (int k = 0; k < cells; ++k)
            p.fillRect(QRectF(c.x() - inner - 0.5 + k * cell, c.y() - inner - 0.5 + r * cell, cell, cell),
                       (r + k) % 2 || cells == 1 ? QColor(30, 30, 34) : QColor(236, 236, 236));
    p.restore();

    // Spokes: left, right and down, brushed aluminium.
    const double spoke = std::max(2.0, s * 0.1);
    for (double angle : {180.0, 0.0, 90.0}) {
        p.save();
        p.translate(c);
        p.rotate(angle);
        QLinearGradient metal(0, -spoke / 2, 0, spoke / 2);
        metal.setColorAt(0, QColor(240, 242, 246));
        metal.setColorAt(1, QColor(120, 126, 136));
        p.setPen(QPen(QColor(40, 40, 44), size <= 16 ? 0.6 : 0.9));
        p.setBrush(metal);
        p.drawRect(QRectF(0, -spoke / 2, inner + rim / 2, spoke));
        p.restore();
    }

    // Wooden rim.
    QPainterPath ring;
    ring.addEllipse(c, outer, outer);
    ring.addEllipse(c, inner, inner);
    QConicalGradient wood(c, 135);
    wood.setColorAt(0.0, QColor(214, 150, 84));
    wood.setColorAt(0.25, QColor(150, 86, 36));
    wood.setColorAt(0.5, QColor(104, 52, 20));
    wood.setColorAt(0.75, QColor(160, 94, 40));
    wood.setColorAt(1.0, QColor(214, 150, 84));
    p.setPen(QPen(QColor(50, 24, 8), size <= 16 ? 0.8 : 1.1));
    p.setBrush(wood);
    p.drawPath(ring);

    // Hub with a red centre.
    const double hub = s * (size <= 16 ? 0.16 : 0.13);
    QRadialGradient cap(c - QPointF(hub / 3, hub / 3), hub * 1.4);
    cap.setColorAt(0, QColor(90, 90, 96));
    cap.setColorAt(1, QColor(20, 20, 24));
    p.setPen(Qt::NoPen);
    p.setBrush(cap);
    p.drawEllipse(c, hub, hub);
    p.setBrush(QColor(214, 30, 36));
    p.drawEllipse(c, hub * 0.5, hub * 0.5);
    return image;
}

}
