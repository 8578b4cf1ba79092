// SPDX-License-Identifier: GPL-3.0-or-later
#include "WholeFrames.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleFactory>
#include <QStyleOption>
#include <QtMath>
#include <cmath>
#include <memory>

namespace {

bool wholeScale(qreal scale)
{
    return std::abs(scale - std::round(scale)) < 1e-6;
}

// The device pixels wholly inside the rectangle as painted, with the
// transform that draws one unit as one of them from its top-left corner.
struct DeviceFrame
{
    QRect pixels;       // in device pixels
    QTransform world;   // the painter's world transform for that
};

DeviceFrame deviceFrame(const QPainter& painter, const QRect& rect)
{
    const QTransform toDevice = painter.deviceTransform();
    const QRectF device = toDevice.mapRect(QRectF(rect));
    const int left = qCeil(device.left() - 1e-4);
    const int top = qCeil(device.top() - 1e-4);
    const int right = qFloor(device.right() + 1e-4);   // exclusive
    const int bottom = qFloor(device.bottom() + 1e-4); // exclusive
    // What the painter applies after its world transform (the place in the
    // window, the scale factor); the new world transform undoes it.
    const QTransform afterWorld = painter.worldTransform().inverted() * toDevice;
    // The composed transform is exact only up to rounding: a corner meant
    // for 123 can land at 122.99999, and a one-pixel pen line drawn from
    // there falls on the pixel before (outside the clip at a fractional
    // place: the line is lost). An eighth of a pixel past the corner keeps
    // every line on its own pixel whichever way the rounding goes.
    constexpr qreal nudge = 0.125;
    return {QRect(left, top, std::max(0, right - left), std::max(0, bottom - top)),
            QTransform::fromTranslate(left + nudge, top + nudge) * afterWorld.inverted()};
}

bool fractional(const QPainter& painter)
{
    const QTransform t = painter.deviceTransform();
    return !wholeScale(t.m11()) || !wholeScale(t.m22()) || !wholeScale(t.dx()) || !wholeScale(t.dy());
}

class WholeFrameStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        switch (element) {
        case PE_Frame:
        case PE_FrameLineEdit:
        case PE_FrameGroupBox:
        case PE_FrameTabWidget:
            if (alignable(painter, option)) {
                std::unique_ptr<QStyleOption> aligned(copyOf(element, option));
                drawAligned(*painter, aligned.get(),
                            [&] { QProxyStyle::drawPrimitive(element, aligned.get(), painter, widget); });
                return;
            }
            break;
        default:
            break;
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // A box or panel frame (a sunken path box, a boxed explanation) is
        // drawn by lines of its own; a styled panel goes to PE_Frame above.
        if (element == CE_ShapedFrame && alignable(painter, option)) {
            if (auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option);
                frame && frame->frameShape != QFrame::StyledPanel && frame->frameShape != QFrame::NoFrame) {
                QStyleOptionFrame aligned(*frame);
                drawAligned(*painter, &aligned,
                            [&] { QProxyStyle::drawControl(element, &aligned, painter, widget); });
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        const int size = QProxyStyle::pixelMetric(metric, option, widget);
        // What a frame holds (a list's scroll bar, the web view), placed at a
        // fractional pixel, covers the frame's last device pixel: at such
        // scales a framed control keeps one more unit to itself.
        if (metric == PM_DefaultFrameWidth && qobject_cast<const QFrame*>(widget)
            && !wholeScale(widget->devicePixelRatioF()))
            return size + 1;
        return size;
    }

private:
    // Set while a frame is drawn aligned: what it draws inside is already on
    // whole device pixels and is not moved again.
    static inline bool s_aligning = false;

    static bool alignable(const QPainter* painter, const QStyleOption* option)
    {
        return painter && option && !s_aligning && fractional(*painter);
    }

    // The frame drawn at one device pixel per unit on the pixels wholly
    // inside its rectangle, so that its lines land on whole pixels; the
    // option's rectangle becomes those pixels.
    template <class Draw>
    static void drawAligned(QPainter& painter, QStyleOption* option, Draw&& draw)
    {
        const DeviceFrame frame = deviceFrame(painter, option->rect);
        option->rect = QRect(QPoint(0, 0), frame.pixels.size());
        painter.save();
        painter.setWorldTransform(frame.world);
        s_aligning = true;
        draw();
        s_aligning = false;
        painter.restore();
    }

    static QStyleOption* copyOf(PrimitiveElement element, const QStyleOption* option)
    {
        if (element == PE_FrameTabWidget) {
            if (auto* tab = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option))
                return new QStyleOptionTabWidgetFrame(*tab);
        }
        if (auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option))
            return new QStyleOptionFrame(*frame);
        return new QStyleOption(*option);
    }
};

} // namespace

void DrawWholeOutline(QPainter& painter, const QRect& rect, const QColor& colour)
{
    if (!fractional(painter)) {
        painter.save();
        painter.setPen(QPen(colour, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        painter.restore();
        return;
    }
    const DeviceFrame frame = deviceFrame(painter, rect);
    const int w = frame.pixels.width();
    const int h = frame.pixels.height();
    if (w <= 0 || h <= 0)
        return;
    painter.save();
    painter.setWorldTransform(frame.world);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(0, 0, w, 1), colour);
    painter.fillRect(QRect(0, h - 1, w, 1), colour);
    painter.fillRect(QRect(0, 0, 1, h), colour);
    painter.fillRect(QRect(w - 1, 0, 1, h), colour);
    painter.restore();
}

void InstallWholeFrameStyle()
{
    static bool installed = false;
    if (installed || !qApp)
        return;
    bool anyFractional = !wholeScale(qApp->devicePixelRatio());
    for (const QScreen* screen : QGuiApplication::screens())
        anyFractional = anyFractional || !wholeScale(screen->devicePixelRatio());
    if (!anyFractional)
        return;
    installed = true;
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    QApplication::setStyle(new WholeFrameStyle(base));
}
