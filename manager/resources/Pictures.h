// SPDX-License-Identifier: GPL-3.0-or-later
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

// The bitmaps a window asks for by name; the values are the classic ids
// (images/README.md). Team badges (105-111) and flags (112-140) are asked for
// by number, from the team and nationality tables.
enum class PictureId : int {
    AcceptButton = 101,         // green, with a tick: OK, Yes, save, accept
    StoneTile = 102,            // the dialogs' background
    CancelButton = 103,         // red, with a cross: No, cancel
    NoTeamBanner = 104,         // where no team applies (TeamTable's BannerBitmap)
    AcceptButtonDisabled = 141, // the accept button's disabled look
    HelpBook = 142,             // the online-help picture
};

// Bitmap by id; a null pixmap for an id that has no picture.
QPixmap LoadResPicture(int id);

inline QPixmap LoadResPicture(PictureId id)
{
    return LoadResPicture(static_cast<int>(id));
}

// Cursor 101 with its hot spot.
QCursor HandCursor();

// Icon 101, in every size it was drawn in.
QIcon AppIcon();

// Registers the pictures. They are compiled into a static library, whose
// resources the linker keeps only when someone asks for them, so the
// program and the tests call this once at start; further calls do nothing.
void InitPictureResources();
