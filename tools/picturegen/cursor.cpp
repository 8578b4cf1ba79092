// SPDX-License-Identifier: GPL-3.0-or-later
// The hand pointer, drawn pixel by pixel as pointers are: a white hand with a
// black outline, index finger up. The hot spot is the tip of that finger.
#include "paint.h"
#include "pictures.h"

namespace gen {

namespace {

// '#' outline, 'o' hand, '+' shading, '.' transparent.
const char* const kHand[] = {
    ".......##...........",
    "......#oo#..........",
    "......#oo#..........",
    "......#oo#..........",
    "......#oo#..........",
    "......#oo###........",
    "......#oo#oo###.....",
    "......#oo#oo#oo###..",
    "......#oo#oo#oo#oo#.",
    "..##..#oo#oo#oo#oo#.",
    ".#oo#.#oo#oo#oo#oo#.",
    ".#ooo##ooooooooooo#.",
    "..#oooooooooooooo+#.",
    "...#ooooooooooooo+#.",
    "....#oooooooooooo+#.",
    "....#ooooooooooo+#..",
    ".....#oooooooooo+#..",
    ".....#oooooooooo+#..",
    "......#oooooooo+#...",
    "......##########....",
};

}

QPoint handHotSpot() { return {7, 0}; }

QImage handCursor()
{
    QImage image = canvas(32, 32);
    int y = 0;
    for (const char* row : kHand) {
        for (int x = 0; row[x]; ++x) {
            switch (row[x]) {
            case '#': image.setPixelColor(x, y, QColor(0, 0, 0)); break;
            case 'o': image.setPixelColor(x, y, QColor(255, 255, 255)); break;
            case '+': image.setPixelColor(x, y, QColor(176, 176, 176)); break;
            default: break;
            }
        }
        ++y;
    }
    return image;
}

}
