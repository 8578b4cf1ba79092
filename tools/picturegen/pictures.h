// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One drawing routine per kind of picture. Sizes are the ones the program's
// windows expect; the ids are given where the picture is saved (main.cpp).
#include <QImage>
#include <QPoint>
#include <QString>

namespace gen {

QImage stoneTexture();                  // 102: 30 x 27, tiles seamlessly

enum class ButtonKind { Green, Red, Grey };
QImage button(ButtonKind kind);         // 101, 103, 141: 63 x 15

struct Team
{
    int id;
    QString name;
    QColor primary;
    QColor accent;
    QColor text;
    int width;
    int height;
};
QImage badge(const Team& team);         // 105..111
const Team* teams();                    // the seven, in team-number order
int teamCount();

QImage banner();                        // 104: 581 x 129
QImage helpBook();                      // 142: 32 x 31 on pure white

QImage handCursor();                    // cursor 101: 32 x 32
QPoint handHotSpot();                   // its fingertip

QImage appIcon(int size);               // icon 101 at 16, 32 or 48

// Brings a flag rendered from SVG to 53 x 34 opaque pixels: a narrower
// rendering (kept at its own proportions) is widened by repeating its edge
// columns, which continues the flag's field.
QImage finishFlag(const QImage& rendered);

// A sheet of every picture in the images folder, small ones enlarged, plus
// the stone as a dialog paints it and the help book after cutting.
QImage contactSheet(const QString& imagesDir);

}
