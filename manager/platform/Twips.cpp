// SPDX-License-Identifier: GPL-3.0-or-later
#include "Twips.h"

#include <QVariant>
#include <QWidget>
#include <cmath>

namespace {
const char* const kTwipsProperty = "velmoraTwipsGeometry";

QRect toPixelRect(const QRect& t)
{
    return QRect(Twips::toPixels(t.x()), Twips::toPixels(t.y()), Twips::toPixels(t.width()),
                 Twips::toPixels(t.height()));
}
}

int Twips::toPixels(int twips)
{
    return static_cast<int>(std::lround(twips / double(PerPixel)));
}

int Twips::fromPixels(int pixels)
{
    return pixels * PerPixel;
}

void Twips::setGeometry(QWidget* widget, int left, int top, int width, int height)
{
    const QRect t(left, top, width, height);
    widget->setGeometry(toPixelRect(t));
    widget->setProperty(kTwipsProperty, t);
}

void Twips::move(QWidget* widget, int left, int top)
{
    const QRect t = geometry(widget);
    setGeometry(widget, left, top, t.width(), t.height());
}

void Twips::resize(QWidget* widget, int width, int height)
{
    const QRect t = geometry(widget);
    setGeometry(widget, t.x(), t.y(), width, height);
}

QRect Twips::geometry(const QWidget* widget)
{
    const QVariant stored = widget->property(kTwipsProperty);
    if (stored.isValid()) {
        const QRect t = stored.toRect();
        if (toPixelRect(t) == widget->geometry())
            return t;
    }
    const QRect p = widget->geometry();
    return QRect(fromPixels(p.x()), fromPixels(p.y()), fromPixels(p.width()), fromPixels(p.height()));
}
