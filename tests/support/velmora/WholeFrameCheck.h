// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a window's frames are whole as it shows them: every framed control
// (lists, text boxes, panels, boxes, combo boxes, buttons, progress bars,
// picture frames)
// keeps its four edges, a line along each side, within the control's last
// device pixels, that stands out from what lies beside it. Used at scale
// factors 1 to 2 (QT_SCALE_FACTOR), where a line between two device pixels
// can be lost or covered by what the control holds.
#include "widgets/ImageControl.h"

#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QtMath>

namespace whole_frames {

// The sides of the rectangle (device pixels, inclusive, counting the pixels
// it covers in part) along which none of its three outermost columns or rows
// is a line: at (nearly) every place
// along the side, less the corners, a pixel unlike the one just outside it
// and unlike the one two pixels further in. A line that is lost, or covered
// by what the control holds, fails.
inline QString brokenSides(const QImage& image, const QRect& r)
{
    const int inset = 4;
    // outward: +1 for the right and bottom sides, -1 for the left and top.
    const auto isLine = [&](bool vertical, int at, int outward) {
        const int from = (vertical ? r.top() : r.left()) + inset;
        const int to = (vertical ? r.bottom() : r.right()) - inset;
        const int extent = vertical ? image.width() : image.height();
        const auto pixel = [&](int along, int across) {
            if (across < 0 || across >= extent)
                return QRgb(0x01020304); // beyond the window: unlike any pixel
            return vertical ? image.pixel(across, along) : image.pixel(along, across);
        };
        int unlike = 0;
        for (int i = from; i <= to; ++i) {
            const QRgb p = pixel(i, at);
            if (p != pixel(i, at + outward) && p != pixel(i, at - 2 * outward))
                ++unlike;
        }
        return unlike * 20 >= (to - from + 1) * 19;
    };
    const auto anyLine = [&](bool vertical, int outer, int outward) {
        for (int i = 0; i < 3; ++i)
            if (isLine(vertical, outer - i * outward, outward))
                return true;
        return false;
    };
    QString broken;
    if (!anyLine(true, r.left(), -1))
        broken += QLatin1Char('L');
    if (!anyLine(true, r.right(), 1))
        broken += QLatin1Char('R');
    if (!anyLine(false, r.top(), -1))
        broken += QLatin1Char('T');
    if (!anyLine(false, r.bottom(), 1))
        broken += QLatin1Char('B');
    return broken;
}

inline bool framed(QWidget* w)
{
    if (auto* image = qobject_cast<ImageControl*>(w))
        return image->BorderStyle() != 0;
    if (auto* frame = qobject_cast<QFrame*>(w))
        return frame->frameShape() != QFrame::NoFrame && frame->frameWidth() > 0;
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->hasFrame() && !qobject_cast<QComboBox*>(w->parentWidget());
    return qobject_cast<QComboBox*>(w) || qobject_cast<QPushButton*>(w) || qobject_cast<QProgressBar*>(w);
}

} // namespace whole_frames

// The framed controls of the window, under the given widget (the window
// itself when null), whose edges are not whole, each with the sides that are
// not: "QListWidget "Team Drivers" at 380,131: T". Empty when all are whole.
inline QStringList BrokenFrames(QWidget* window, QWidget* under = nullptr)
{
    const QImage shot = window->grab().toImage();
    const qreal scale = shot.devicePixelRatio();
    QStringList faults;
    for (QWidget* w : (under ? under : window)->findChildren<QWidget*>()) {
        if (!w->isVisible() || !whole_frames::framed(w))
            continue;
        const QRect place(w->mapTo(window, QPoint(0, 0)), w->size());
        const QRectF device(place.x() * scale, place.y() * scale, place.width() * scale, place.height() * scale);
        const QRect pixels(QPoint(qFloor(device.left() + 1e-4), qFloor(device.top() + 1e-4)),
                           QPoint(qCeil(device.right() - 1e-4) - 1, qCeil(device.bottom() - 1e-4) - 1));
        const QString broken = whole_frames::brokenSides(shot, pixels);
        if (!broken.isEmpty())
            faults << QStringLiteral("%1 \"%2\" at %3,%4 (scale %5): %6")
                          .arg(QString::fromLatin1(w->metaObject()->className()), w->accessibleName())
                          .arg(place.x())
                          .arg(place.y())
                          .arg(scale)
                          .arg(broken);
    }
    return faults;
}
