// SPDX-License-Identifier: GPL-3.0-or-later
// Dark stone: a height field of tileable noise, lit from the upper left, with
// a few fine cracks and light mineral flecks. Every term repeats with the
// tile, so the dialogs' overlapping tiles show no seams. It stays dark enough
// for white text on top. At scale 2 the same field is sampled at every half
// pixel, so the relief is finer and still tiles; at 1 nothing changes.
#include "paint.h"
#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gen {

QImage stoneTexture()
{
    constexpr int TileW = 30, TileH = 27;
    const int s = scale();
    const int W = TileW * s, H = TileH * s;
    std::vector<double> height(W * H), grain(W * H);
    Rng rng(102);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double fx = double(x) / s, fy = double(y) / s;
            const double h = 0.50 * tileNoise(fx, fy, TileW, TileH, 3, 3, 11)
                             + 0.27 * tileNoise(fx, fy, TileW, TileH, 6, 5, 12)
                             + 0.15 * tileNoise(fx, fy, TileW, TileH, 10, 9, 13)
                             + 0.08 * tileNoise(fx, fy, TileW, TileH, 15, 13, 14);
            height[y * W + x] = h;
            grain[y * W + x] = rng.uniform();
        }
    auto at = [&](int x, int y) { return height[((y + H) % H) * W + (x + W) % W]; };

    const QColor low(34, 33, 32), high(104, 100, 94);
    QImage image(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const double fx = double(x) / s, fy = double(y) / s;
            const double h = at(x, y);
            // Light from the upper left on the relief of the height field
            // (the slope per picture pixel, whatever the scale).
            const double dx = (at(x + 1, y) - at(x - 1, y)) * 7.5 * s;
            const double dy = (at(x, y + 1) - at(x, y - 1)) * 7.5 * s;
            const double nz = 1.0 / std::sqrt(dx * dx + dy * dy + 1.0);
            const double lit = std::clamp((dx * 0.55 + dy * 0.55) * nz + 0.62 * nz, 0.0, 1.3);

            double t = std::clamp((h - 0.25) / 0.55, 0.0, 1.0);
            t = 0.15 + 0.85 * t * lit + (grain[y * W + x] - 0.5) * 0.22;
            QColor c = mix(low, high, std::clamp(t, 0.0, 1.0));

            // A warmer and a cooler cast in patches, as in granite.
            const double tint = tileNoise(fx, fy, TileW, TileH, 2, 2, 31) - 0.5;
            c = QColor(std::clamp(int(c.red() + tint * 18), 0, 255), c.green(),
                       std::clamp(int(c.blue() - tint * 14), 0, 255));
            // Fine cracks follow the zero line of a second noise field.
            const double ridge = std::abs(2 * tileNoise(fx, fy, TileW, TileH, 3, 4, 23) - 1);
            if (ridge < 0.05)
                c = shade(c, 0.62 + ridge * 4);
            // Scattered light grains of quartz and mica.
            const double g = grain[((y * 7 + x * 3) % (W * H))];
            if (g > 0.955)
                c = mix(c, QColor(150, 146, 138), 0.6);
            else if (g < 0.03)
                c = shade(c, 0.6);
            image.setPixelColor(x, y, c);
        }
    image.setDevicePixelRatio(s);
    return image;
}

}
