// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stone background of the textured dialogs: overlapping tiles of the
// texture held in the dialog's hidden picture box, each shifted right by a
// random 20 to 300 twips and stretched to 1.7 times its width.
#include <QList>
#include <QRect>

class QLabel;
class QPixmap;
class QWidget;

// The program's pseudo-random generator. The start routine seeds it once.
void SeedRandom();                // from the clock
void SeedRandom(quint32 seed);
double Rnd();                     // the next number in [0, 1)

// Nearest whole number, halves to the even neighbour (8.5 -> 8, 9.5 -> 10).
int RoundHalfEven(double value);

enum class BackgroundVariant {
    Dialog,      // rows 0..ny, columns -120..nx
    FileChooser, // one row and one column fewer
};

struct TilePlan
{
    int pw = 0, ph = 0;   // texture holder size, twips
    int nx = 0, ny = 0;   // window size over holder size, rounded half to even
    int tileWidth = 0;    // pw * 1.7, whole twips
    int firstRow = 0, lastRow = 0;
    int firstColumn = -120, lastColumn = 0;
    int tileCount() const { return (lastRow - firstRow + 1) * (lastColumn - firstColumn + 1); }
};

// windowWidth/Height: the window's outer size in twips.
TilePlan PlanBackground(int windowWidth, int windowHeight, int pw, int ph, BackgroundVariant variant);

struct Tile
{
    QRect twips; // where the stretched texture goes, in the window's twips
    int k;       // the random shift step, 1..15
};
// Every tile of the plan in drawing order (row by row), one draw of Rnd() each.
QList<Tile> LayTiles(const TilePlan& plan);

// The window's outer size in twips (its frame included once the platform knows it).
QSize OuterSizeTwips(const QWidget* window);

// Loads the stone (bitmap 102) into the holder, lays the tiles and draws them
// into the window's persistent background: a picture held by the window's lowest
// child, so it survives repaints and lies under every control.
// Failures show the standard error report; what was drawn by then stays.
void PaintBackground(QWidget* window, QLabel* holder, BackgroundVariant variant = BackgroundVariant::Dialog);

// The persistent background last painted on the window (null when none).
QPixmap BackgroundPicture(const QWidget* window);
