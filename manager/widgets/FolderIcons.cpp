// SPDX-License-Identifier: GPL-3.0-or-later
#include "FolderIcons.h"

#include <QPainter>
#include <QPolygonF>
#include <QPixmap>

namespace {

const QColor kOutline(0x8a, 0x62, 0x10);
const QColor kBack(0xe0, 0xa8, 0x30);
const QColor kFrontTop(0xfb, 0xe0, 0x80);
const QColor kFrontBottom(0xf0, 0xbc, 0x40);

// Drawn on a 16-unit grid, scaled to the pixmap's size.
QPixmap drawFolder(int size, FolderState state)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    p.setPen(QPen(kOutline, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    // The back with its tab.
    p.setBrush(kBack);
    p.drawPolygon(QPolygonF({{1.5, 3.5}, {6.0, 3.5}, {7.5, 5.0}, {14.5, 5.0}, {14.5, 13.5}, {1.5, 13.5}}));

    QLinearGradient front(0, 6, 0, 14);
    front.setColorAt(0, kFrontTop);
    front.setColorAt(1, kFrontBottom);
    p.setBrush(front);
    if (state == FolderState::Closed) {
        p.drawRect(QRectF(1.5, 6.5, 13.0, 7.0));
    } else {
        // The front flap swung open towards the viewer.
        p.drawPolygon(QPolygonF({{4.0, 7.5}, {15.5, 7.5}, {13.0, 13.5}, {1.5, 13.5}}));
    }
    return pixmap;
}

QIcon makeIcon(FolderState state)
{
    QIcon icon;
    for (int size : {16, 32})
        icon.addPixmap(drawFolder(size, state));
    return icon;
}

} // namespace

const QIcon& FolderIcon(FolderState state)
{
    // Made once and never freed: a static would outlive the application object.
    static const QIcon* const closed = new QIcon(makeIcon(FolderState::Closed));
    static const QIcon* const open = new QIcon(makeIcon(FolderState::Open));
    return state == FolderState::Open ? *open : *closed;
}
