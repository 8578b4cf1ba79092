// SPDX-License-Identifier: GPL-3.0-or-later
#include "paint.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gen {

std::uint64_t Rng::next()
{
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::uniform()
{
    return double(next() >> 11) * (1.0 / 9007199254740992.0);
}

static double lattice(int ix, int iy, std::uint32_t seed)
{
    std::uint32_t h = std::uint32_t(ix) * 374761393u + std::uint32_t(iy) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return double(h & 0xFFFFFF) / double(0xFFFFFF);
}

double tileNoise(double x, double y, int width, int height, int cellsX, int cellsY,
                 std::uint32_t seed)
{
    const double fx = x / width * cellsX;
    const double fy = y / height * cellsY;
    const int x0 = int(std::floor(fx));
    const int y0 = int(std::floor(fy));
    const double tx = fx - x0, ty = fy - y0;
    auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
    auto at = [&](int ix, int iy) { return lattice(wrap(ix, cellsX), wrap(iy, cellsY), seed); };
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const double b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

namespace {
int g_scale = 1;
}

void setScale(int scale)
{
    g_scale = scale;
}

int scale()
{
    return g_scale;
}

QImage canvas(int width, int height)
{
    QImage image(width * g_scale, height * g_scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(g_scale);
    image.fill(Qt::transparent);
    return image;
}

QColor mix(const QColor& a, const QColor& b, double t)
{
    auto lerp = [t](int p, int q) { return int(std::lround(p + (q - p) * t)); };
    return QColor(lerp(a.red(), b.red()), lerp(a.green(), b.green()), lerp(a.blue(), b.blue()),
                  lerp(a.alpha(), b.alpha()));
}

QColor shade(const QColor& c, double factor)
{
    if (factor < 1)
        return mix(QColor(0, 0, 0, c.alpha()), c, factor);
    return mix(c, QColor(255, 255, 255, c.alpha()), std::min(1.0, factor - 1));
}

QFont fitFont(const QString& family, const QString& text, double maxWidth, double maxHeight,
              int weight)
{
    QFont font(family);
    font.setWeight(QFont::Weight(weight));
    font.setHintingPreference(QFont::PreferNoHinting);
    double size = maxHeight;
    for (; size > 4; size -= 0.25) {
        font.setPixelSize(int(size));
        QFontMetricsF fm(font);
        if (fm.horizontalAdvance(text) <= maxWidth && fm.capHeight() <= maxHeight)
            break;
    }
    font.setPixelSize(int(size));
    return font;
}

void save(const QImage& image, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "picturegen: cannot write %s\n", qPrintable(path));
        std::exit(1);
    }
}

}
