// The library's pictures: the command bitmaps, the link cursor and the about box's artwork.
//
// All of it is drawn in code with QPainter (our own artwork), so the library carries no image
// files. Each call draws afresh; callers keep what they need.
//
// CommandBitmap(id): the 16 by 16 bitmap of a command, id 101 to 124 (the numbers the command
// table gives each command); any other id gives a null pixmap. Every bitmap differs from the
// others. LinkCursor(): a 32 by 32 pointing hand whose hot spot, the finger tip, is at column
// 12, row 2. AboutPicture: the about box's background, banner, inset, corner bars and icon, at
// the pixel sizes the about box lays them out in.
#pragma once

#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace quillon {

inline constexpr int kFirstCommandBitmap = 101;
inline constexpr int kLastCommandBitmap = 124;
inline constexpr int kLinkCursorId = 101;

QPixmap CommandBitmap(int id);
QCursor LinkCursor();
// The pointing-hand picture of LinkCursor (32 by 32) and its hot spot.
QPixmap LinkCursorPicture();
inline constexpr int kLinkCursorHotX = 12;
inline constexpr int kLinkCursorHotY = 2;

enum class AboutPicture { Background, Banner, BottomInset, CornerBars };
// The picture at width by height pixels.
QPixmap AboutPicturePixmap(AboutPicture which, int width, int height);
// The icon all the system's dialogs carry.
QIcon DialogIcon();

}  // namespace quillon
