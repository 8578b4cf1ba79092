// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shared helpers of the picture generator: a seeded generator whose numbers
// are the same on every machine, tileable noise, and saving.
#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QString>
#include <cstdint>

namespace gen {

// SplitMix64: small, fast and fully specified, so a given seed draws the
// same picture everywhere (std:: distributions differ between libraries).
class Rng
{
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next();
    double uniform();                    // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint64_t m_state;
};

// Value noise in [0, 1] that repeats every cellsX x cellsY lattice cells; the
// lattice is stretched over width x height pixels, so the result tiles.
double tileNoise(double x, double y, int width, int height, int cellsX, int cellsY,
                 std::uint32_t seed);

// The scale the pictures are drawn at: 1, or 2 for the versions a screen at
// twice the pixel density shows. Every picture keeps its size in logical
// pixels and gets that many device pixels per pixel.
void setScale(int scale);
int scale();

// A transparent ARGB canvas of the given size in logical pixels, at the scale.
QImage canvas(int width, int height);

QColor mix(const QColor& a, const QColor& b, double t);
QColor shade(const QColor& c, double factor);   // <1 darker, >1 lighter

// Font size in pixels that fits text into the box, bold family given.
QFont fitFont(const QString& family, const QString& text, double maxWidth, double maxHeight,
              int weight = 700);

// Writes the image as PNG, creating the folder; stops the program on failure.
void save(const QImage& image, const QString& path);

}
