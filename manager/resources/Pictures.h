#pragma once
// Velmora's pictures, addressed by the resource ids the windows use:
// bitmaps 101 to 142, cursor 101 (the hand) and icon 101 (the program).
#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QPoint>

// Where the hand pointer points: the tip of its index finger, in the
// cursor picture's pixels.
inline constexpr QPoint HandCursorHotSpot{7, 0};

// Bitmap by id; a null pixmap for an id that has no picture.
QPixmap LoadResPicture(int id);

// Cursor 101 with its hot spot.
QCursor HandCursor();

// Icon 101, in every size it was drawn in.
QIcon AppIcon();

// Registers the pictures. They are compiled into a static library, whose
// resources the linker keeps only when someone asks for them, so the
// program and the tests call this once at start; further calls do nothing.
void InitPictureResources();
