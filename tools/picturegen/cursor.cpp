// SPDX-License-Identifier: GPL-3.0-or-later
// The hand pointer, drawn pixel by pixel as pointers are: a white hand with a
// black outline, index finger up. The hot spot is the tip of that finger.
// At scale 2 the outline is one device pixel thin (the hand keeps its
// shape and size), so the pointer is as fine as the screen.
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
    const int s = scale();
    QImage image = canvas(32, 32);
    const int rows = int(sizeof kHand / sizeof kHand[0]);
    const auto cell = [&](int x, int y) {
        return y >= 0 && y < rows && x >= 0 && kHand[y][x] ? kHand[y][x] : '.';
    };
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; kHand[y][x]; ++x) {
            QColor colour;
            switch (kHand[y][x]) {
            case '#': colour = QColor(0, 0, 0); break;
            case 'o': colour = QColor(255, 255, 255); break;
            case '+': colour = QColor(176, 176, 176); break;
            default: continue;
            }
            for (int dy = 0; dy < s; ++dy)
                for (int dx = 0; dx < s; ++dx)
                    image.setPixelColor(x * s + dx, y * s + dy, colour);
            // The inner half of an outline pixel next to the hand is the
            // hand's; a line between two fingers keeps one half black.
            if (s > 1 && kHand[y][x] == '#') {
                const auto inside = [&](int nx, int ny) {
                    const char c = cell(nx, ny);
                    return c == 'o' || c == '+';
                };
                const auto fillFrom = [&](int nx, int ny, int left, int top, int w, int h) {
                    const QColor fill = cell(nx, ny) == '+' ? QColor(176, 176, 176) : QColor(255, 255, 255);
                    for (int dy = 0; dy < h; ++dy)
                        for (int dx = 0; dx < w; ++dx)
                            image.setPixelColor(x * s + left + dx, y * s + top + dy, fill);
                };
                const int half = s / 2;
                if (inside(x + 1, y))
                    fillFrom(x + 1, y, half, 0, s - half, s);
                else if (inside(x - 1, y))
                    fillFrom(x - 1, y, 0, 0, half, s);
                if (inside(x, y + 1))
                    fillFrom(x, y + 1, 0, half, s, s - half);
                else if (inside(x, y - 1))
                    fillFrom(x, y - 1, 0, 0, s, half);
            }
        }
    }
    return image;
}

}
