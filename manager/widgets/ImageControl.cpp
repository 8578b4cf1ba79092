// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImageControl.h"

#include "WholeFrames.h"

#include <QPainter>

ImageControl::ImageControl(QWidget* parent) : QWidget(parent)
{
}

void ImageControl::setPixmap(const QPixmap& picture)
{
    m_picture = picture;
    update();
}

void ImageControl::setBorderStyle(int style)
{
    m_borderStyle = style;
    update();
}

void ImageControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int inset = m_borderStyle ? 1 : 0;
    const QRect area = rect().adjusted(inset, inset, -inset, -inset);
    if (!m_picture.isNull()) {
        QSize size = m_picture.deviceIndependentSize().toSize();
        if (size.width() > area.width() || size.height() > area.height())
            size.scale(area.size(), Qt::KeepAspectRatio);
        const QRect target(QPoint(area.x() + (area.width() - size.width()) / 2,
                                  area.y() + (area.height() - size.height()) / 2),
                           size);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, m_picture);
    }
    if (m_borderStyle) {
        // Fixed single: one dark line on all four sides, seen on any page.
        DrawWholeOutline(painter, rect(), palette().color(QPalette::Dark));
    }
}
