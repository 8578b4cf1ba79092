// SPDX-License-Identifier: GPL-3.0-or-later
// The wide banner shown where no team applies: a waving chequered flag, the
// program's name in polished letters over speed streaks, and a strip in the
// seven team colours along the bottom.
#include "paint.h"
#include "pictures.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <numbers>

namespace gen {

namespace {

constexpr int W = 581, H = 129;

void asphalt(QPainter& p)
{
    QLinearGradient sky(0, 0, 0, H);
    sky.setColorAt(0, QColor(46, 50, 58));
    sky.setColorAt(1, QColor(16, 18, 22));
    p.fillRect(QRect(0, 0, W, H), sky);
    Rng rng(104);
    for (int i = 0; i < 2600; ++i) {
        const int v = int(rng.range(0, 255));
        p.fillRect(QRectF(rng.range(0, W), rng.range(0, H), 1, 1), QColor(v, v, v, 14));
    }
}

void chequeredFlag(QPainter& p)
{
    const double x0 = 30, y0 = 22, fw = 118, fh = 76;
    const int cols = 8, rows = 5;
    auto point = [&](double u, double v) {
        const double wave = std::sin(u * 2.1 * std::numbers::pi + 0.4) * 7.0 * u;
        return QPointF(x0 + u * fw - 3.0 * u * v, y0 + v * fh + wave + 4 * u);
    };
    auto light = [&](double u) { return 0.78 + 0.28 * std::cos(u * 2.1 * std::numbers::pi + 0.4); };

    // Pole.
    QLinearGradient metal(x0 - 7, 0, x0 - 1, 0);
    metal.setColorAt(0, QColor(120, 124, 130));
    metal.setColorAt(0.5, QColor(235, 238, 242));
    metal.setColorAt(1, QColor(110, 114, 120));
    p.fillRect(QRectF(x0 - 7, y0 - 8, 6, H - y0 - 6), metal);
    p.setBrush(QColor(230, 200, 90));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(x0 - 4, y0 - 10), 5, 5);

    const int steps = 4;  // sub-quads per cell for a smooth wave
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const bool dark = (r + c) % 2;
            for (int s = 0; s < steps; ++s) {
                const double u0 = (c + double(s) / steps) / cols, u1 = (c + double(s + 1) / steps) / cols;
                const double v0 = double(r) / rows, v1 = double(r + 1) / rows;
                QPolygonF quad{point(u0, v0), point(u1, v0), point(u1, v1), point(u0, v1)};
                const double l = light((u0 + u1) / 2);
                const int base = dark ? 28 : 242;
                const int v = std::clamp(int(base * l + (dark ? 10 * (l - 0.78) * 4 : 0)), 0, 255);
                p.setBrush(QColor(v, v, v));
                p.setPen(QPen(QColor(v, v, v), 0.6));
                p.drawPolygon(quad);
            }
        }
}

void streaks(QPainter& p, double left)
{
    Rng rng(1040);
    const QColor colours[] = {QColor(220, 40, 40), QColor(250, 200, 40), QColor(240, 240, 240)};
    for (int i = 0; i < 16; ++i) {
        const double y = rng.range(24, 96);
        const double len = rng.range(120, 300);
        const double x = rng.range(left, W - 40);
        QLinearGradient g(x, 0, x + len, 0);
        QColor c = colours[i % 3];
        c.setAlpha(0);
        g.setColorAt(0, c);
        c.setAlpha(int(rng.range(50, 120)));
        g.setColorAt(0.7, c);
        c.setAlpha(0);
        g.setColorAt(1, c);
        p.fillRect(QRectF(x, y, len, rng.range(1.0, 2.6)), g);
    }
}

void title(QPainter& p)
{
    QFont font("DejaVu Sans");
    font.setWeight(QFont::Black);
    font.setItalic(true);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    font.setHintingPreference(QFont::PreferNoHinting);
    const QString name = "VELMORA";
    // The largest size that leaves room on the right for the italic slant.
    for (int px = 70; px > 20; --px) {
        font.setPixelSize(px);
        if (QFontMetricsF(font).horizontalAdvance(name) <= 350)
            break;
    }
    QFontMetricsF fm(font);
    const double x = 190, base = 76;
    QPainterPath text;
    text.addText(x, base, font, name);

    p.fillPath(text.translated(3, 4), QColor(0, 0, 0, 150));
    QLinearGradient chrome(0, base - fm.capHeight(), 0, base);
    chrome.setColorAt(0.0, QColor(255, 255, 255));
    chrome.setColorAt(0.48, QColor(214, 220, 228));
    chrome.setColorAt(0.52, QColor(150, 158, 170));
    chrome.setColorAt(1.0, QColor(236, 240, 246));
    p.setPen(QPen(QColor(20, 22, 26), 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(text);
    p.fillPath(text, chrome);

    // Red underline swoosh.
    QPainterPath swoosh;
    const double right = x + fm.horizontalAdvance(name);
    swoosh.moveTo(x - 6, base + 9);
    swoosh.quadTo((x + right) / 2, base + 3, right + 10, base + 5);
    swoosh.lineTo(right + 4, base + 10);
    swoosh.quadTo((x + right) / 2, base + 8, x - 6, base + 13);
    swoosh.closeSubpath();
    p.fillPath(swoosh, QColor(214, 30, 36));

    QFont small("DejaVu Sans");
    small.setWeight(QFont::Bold);
    small.setPixelSize(13);
    small.setLetterSpacing(QFont::AbsoluteSpacing, 3.2);
    p.setFont(small);
    p.setPen(QColor(200, 204, 210));
    p.drawText(QPointF(x + 14, base + 32), QStringLiteral("CARS \u00B7 ACCESSORIES \u00B7 DRIVERS"));
}

void teamStrip(QPainter& p)
{
    const double h = 6, segment = double(W) / teamCount();
    for (int i = 0; i < teamCount(); ++i) {
        const Team& t = teams()[i];
        p.fillRect(QRectF(i * segment, H - h, segment + 1, h), t.primary);
        p.fillRect(QRectF(i * segment + segment * 0.42, H - h, segment * 0.16, h), t.accent);
    }
    p.fillRect(QRectF(0, H - h - 1, W, 1), QColor(255, 255, 255, 90));
}

}

QImage banner()
{
    QImage image(W * scale(), H * scale(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    asphalt(p);
    streaks(p, 170);
    chequeredFlag(p);
    title(p);
    teamStrip(p);
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, W - 1, H - 1));
    return image;
}

}
