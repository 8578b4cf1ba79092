// SPDX-License-Identifier: GPL-3.0-or-later
// Team badges of our own design: a shield in the team's colours with twin
// racing stripes, the team's name on a band across it and a chequered strip
// below. No real team emblem is drawn.
#include "paint.h"
#include "pictures.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <algorithm>
#include <cmath>

namespace gen {

namespace {

const Team kTeams[] = {
    {105, "BRABHAM", QColor(16, 92, 52), QColor(236, 184, 20), QColor(255, 214, 60), 165, 140},
    {106, "BRM", QColor(18, 60, 40), QColor(240, 124, 20), QColor(255, 255, 255), 165, 140},
    {107, "COOPER", QColor(10, 70, 40), QColor(245, 245, 245), QColor(255, 255, 255), 70, 67},
    {108, "EAGLE", QColor(20, 48, 120), QColor(245, 245, 245), QColor(255, 255, 255), 165, 140},
    {109, "FERRARI", QColor(200, 20, 30), QColor(255, 208, 0), QColor(255, 255, 255), 165, 140},
    {110, "LOTUS", QColor(0, 96, 50), QColor(255, 222, 30), QColor(255, 232, 60), 165, 140},
    {111, "HONDA", QColor(246, 242, 230), QColor(206, 20, 36), QColor(255, 255, 255), 108, 67},
};

QPainterPath shield(const QRectF& r)
{
    const double w = r.width(), h = r.height();
    const double c = std::min(w, h) * 0.10;      // top corner radius
    const double shoulder = r.top() + h * 0.52;  // where the sides start to curve in
    QPainterPath path;
    path.moveTo(r.left() + c, r.top());
    path.lineTo(r.right() - c, r.top());
    path.quadTo(r.right(), r.top(), r.right(), r.top() + c);
    path.lineTo(r.right(), shoulder);
    path.cubicTo(r.right(), r.top() + h * 0.80, r.center().x() + w * 0.22, r.top() + h * 0.92,
                 r.center().x(), r.bottom());
    path.cubicTo(r.center().x() - w * 0.22, r.top() + h * 0.92, r.left(), r.top() + h * 0.80,
                 r.left(), shoulder);
    path.lineTo(r.left(), r.top() + c);
    path.quadTo(r.left(), r.top(), r.left() + c, r.top());
    path.closeSubpath();
    return path;
}

}

const Team* teams() { return kTeams; }
int teamCount() { return int(std::size(kTeams)); }

QImage badge(const Team& team)
{
    const int W = team.width, H = team.height;
    const double unit = std::min(W, H) / 140.0;  // 1 on the large badges
    QImage image = canvas(W, H);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    const double outer = std::max(1.0, 2.5 * unit);
    const QRectF box(outer, outer, W - 2 * outer, H - 2 * outer);
    const QPainterPath body = shield(box);
    const bool lightField = team.primary.lightness() > 180;
    const QColor edge = lightField ? QColor(60, 60, 60) : shade(team.primary, 0.45);

    // Drop shadow, then the field.
    p.fillPath(body.translated(1.2 * unit + 0.5, 1.8 * unit + 0.5), QColor(0, 0, 0, 70));
    QLinearGradient field(0, box.top(), 0, box.bottom());
    field.setColorAt(0, shade(team.primary, 1.25));
    field.setColorAt(1, shade(team.primary, lightField ? 0.85 : 0.7));
    p.fillPath(body, field);

    p.save();
    p.setClipPath(body);
    // Twin racing stripes down the middle.
    const double sw = W * 0.075, gap = W * 0.035;
    const double cx = W / 2.0;
    p.fillRect(QRectF(cx - gap / 2 - sw, 0, sw, H), team.accent);
    p.fillRect(QRectF(cx + gap / 2, 0, sw, H), team.accent);

    // Chequered strip in the lower part.
    const double sq = std::max(3.0, 9.0 * unit);
    const double cy = box.top() + box.height() * 0.66;
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col * sq < W; ++col)
            p.fillRect(QRectF(col * sq, cy + row * sq, sq, sq),
                       (row + col) % 2 ? QColor(20, 20, 20) : QColor(250, 250, 250));

    // Name band.
    const double bandTop = box.top() + box.height() * 0.26;
    const double bandH = box.height() * 0.28;
    const QRectF band(0, bandTop, W, bandH);
    const QColor bandColour = lightField ? team.accent : shade(team.primary, 0.45);
    p.fillRect(band, bandColour);
    p.fillRect(QRectF(0, bandTop - 1.6 * unit - 0.6, W, 1.6 * unit + 0.6), team.accent);
    p.fillRect(QRectF(0, bandTop + bandH, W, 1.6 * unit + 0.6), team.accent);

    // Gloss over the upper left.
    QRadialGradient gloss(box.left() + box.width() * 0.25, box.top(), box.width() * 0.8);
    gloss.setColorAt(0, QColor(255, 255, 255, 70));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, W, bandTop), gloss);
    p.restore();

    // The name, fitted into the band with an outline for contrast.
    const QFont font = fitFont("DejaVu Sans", team.name, box.width() * 0.84, bandH * 0.62, 800);
    QFontMetricsF fm(font);
    const double tx = cx - fm.horizontalAdvance(team.name) / 2;
    const double ty = bandTop + bandH / 2 + fm.capHeight() / 2;
    QPainterPath text;
    text.addText(tx, ty, font, team.name);
    p.setPen(QPen(QColor(0, 0, 0, 160),
                  std::max(1.0, 2.2 * unit), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(text);
    p.fillPath(text, team.text);

    // Rim: accent ring inside a dark edge.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(team.accent, std::max(1.2, 3.5 * unit)));
    const double inset = std::max(1.0, 2.6 * unit);
    p.drawPath(shield(box.adjusted(inset, inset, -inset, -inset)));
    p.setPen(QPen(edge, std::max(1.0, 1.6 * unit)));
    p.drawPath(body);
    return image;
}

}
