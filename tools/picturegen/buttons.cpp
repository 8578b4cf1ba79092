// SPDX-License-Identifier: GPL-3.0-or-later
// The picture buttons: a rounded, glossy 63 x 15 pill. Green carries a tick
// (OK, Yes, save, use this file), red a cross (No, cancel), and grey a faded
// tick for the accept button that cannot be used yet. Corners are
// transparent so the stone shows through.
#include "paint.h"
#include "pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace gen {

namespace {

struct Look
{
    QColor face;
    QColor border;
    QColor glyph;
    QColor glyphShadow;
    bool tick;
};

Look lookOf(ButtonKind kind)
{
    switch (kind) {
    case ButtonKind::Green:
        return {QColor(40, 170, 60), QColor(12, 70, 22), Qt::white, QColor(10, 70, 20, 200), true};
    case ButtonKind::Red:
        return {QColor(206, 40, 36), QColor(96, 12, 10), Qt::white, QColor(100, 10, 8, 200), false};
    case ButtonKind::Grey:
        break;
    }
    return {QColor(150, 150, 150), QColor(88, 88, 88), QColor(205, 205, 205), QColor(120, 120, 120, 160),
            true};
}

}

QImage button(ButtonKind kind)
{
    constexpr int W = 63, H = 15;
    const Look look = lookOf(kind);
    QImage image = canvas(W, H);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF body(0.5, 0.5, W - 1, H - 1);
    QPainterPath pill;
    pill.addRoundedRect(body, 5, 5);

    QLinearGradient face(0, 0, 0, H);
    face.setColorAt(0.0, shade(look.face, 1.45));
    face.setColorAt(0.45, look.face);
    face.setColorAt(1.0, shade(look.face, 0.62));
    p.fillPath(pill, face);

    // Gloss on the upper half.
    QPainterPath gloss;
    gloss.addRoundedRect(QRectF(2, 1.5, W - 4, H * 0.42), 3.5, 3.5);
    QLinearGradient shine(0, 1.5, 0, 1.5 + H * 0.42);
    shine.setColorAt(0, QColor(255, 255, 255, 150));
    shine.setColorAt(1, QColor(255, 255, 255, 25));
    p.fillPath(gloss, shine);

    p.setPen(QPen(look.border, 1));
    p.drawPath(pill);

    // The glyph, drawn with a one-pixel drop shadow.
    QPainterPath glyph;
    const double cx = W / 2.0, cy = H / 2.0;
    if (look.tick) {
        glyph.moveTo(cx - 4.5, cy + 0.2);
        glyph.lineTo(cx - 1.2, cy + 3.4);
        glyph.lineTo(cx + 5.0, cy - 3.6);
    } else {
        glyph.moveTo(cx - 3.6, cy - 3.6);
        glyph.lineTo(cx + 3.6, cy + 3.6);
        glyph.moveTo(cx + 3.6, cy - 3.6);
        glyph.lineTo(cx - 3.6, cy + 3.6);
    }
    QPen pen(look.glyphShadow, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.drawPath(glyph.translated(0.6, 0.8));
    pen.setColor(look.glyph);
    p.setPen(pen);
    p.drawPath(glyph);
    return image;
}

}
