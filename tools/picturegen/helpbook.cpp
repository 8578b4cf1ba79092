// SPDX-License-Identifier: GPL-3.0-or-later
// The help book: a blue book with a yellow question mark, standing on pure
// white. The main window cuts every pixel of the top-left colour away, so the
// background must be exactly white and the book must hold no white pixel.
#include "paint.h"
#include "pictures.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace gen {

QImage helpBook()
{
    constexpr int W = 32, H = 31;
    QImage art = canvas(W, H);
    {
        QPainter p(&art);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor ink(16, 28, 70);

        // Page block behind the cover, seen on the right and at the bottom.
        QPainterPath pages;
        pages.addRoundedRect(QRectF(7.5, 4.5, 21, 24), 1.5, 1.5);
        p.fillPath(pages, QColor(236, 228, 200));
        p.setPen(QPen(QColor(170, 160, 130), 0.8));
        for (double y = 7.5; y < 28; y += 2.2)
            p.drawLine(QPointF(25.5, y), QPointF(28.2, y + 0.4));
        p.setPen(QPen(ink, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(pages);

        // Cover with a darker spine.
        QPainterPath cover;
        cover.addRoundedRect(QRectF(3.5, 1.5, 21, 24.5), 2, 2);
        QLinearGradient face(3, 0, 25, 26);
        face.setColorAt(0, QColor(70, 120, 220));
        face.setColorAt(1, QColor(24, 56, 150));
        p.fillPath(cover, face);
        p.fillRect(QRectF(4, 2, 3.5, 23.5), QColor(18, 40, 110));
        p.setPen(QPen(QColor(150, 180, 240), 0.8));
        p.drawLine(QPointF(7.8, 2.5), QPointF(7.8, 25));
        p.setPen(QPen(ink, 1));
        p.drawPath(cover);

        // Question mark.
        QFont font("DejaVu Sans");
        font.setWeight(QFont::Black);
        font.setPixelSize(19);
        QFontMetricsF fm(font);
        QPainterPath mark;
        mark.addText(16 - fm.horizontalAdvance("?") / 2 + 0.5, 13.5 + fm.capHeight() / 2, font, "?");
        p.setPen(QPen(QColor(60, 40, 0), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(mark);
        p.fillPath(mark, QColor(255, 214, 40));
    }

    // Onto pure white: faint edge pixels become background, everything else
    // keeps off pure white so that no hole is cut into the book.
    QImage image(art.width(), art.height(), QImage::Format_RGB32);
    image.setDevicePixelRatio(art.devicePixelRatio());
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x) {
            const QColor c = art.pixelColor(x, y);
            if (c.alphaF() < 0.3) {
                image.setPixelColor(x, y, Qt::white);
                continue;
            }
            QColor out = mix(QColor(255, 255, 255), QColor(c.red(), c.green(), c.blue()), c.alphaF());
            if (out.red() > 248 && out.green() > 248 && out.blue() > 248)
                out = QColor(248, 248, 248);
            image.setPixelColor(x, y, out);
        }
    return image;
}

}
