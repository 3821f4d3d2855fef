// Window placement in twips, the unit the system's dialog layouts are given in.
//
// A twip is 1/20 of a point: 1440 twips make an inch, and at the reference resolution of
// 96 pixels per inch one pixel is 15 twips. The conversions use that fixed ratio whatever the
// screen, so that a layout given in twips lands on the same pixels everywhere (Qt scales for
// high-resolution screens itself). Pixels from twips are rounded to the nearest whole pixel,
// halves away from zero; negative values convert symmetrically.
//
// PlaceInTwips sets a widget's geometry (relative to its parent, or on the screen for a
// window) from left, top, width and height in twips; a negative width or height is taken as 0.
// MakeTopmost keeps a window above the others (Qt::WindowStaysOnTopHint) and leaves its
// position, size and visibility as they were.
#pragma once

class QWidget;

namespace platform {

inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kTwipsPerPixel = 15;

int TwipsToPixels(int twips);
int PixelsToTwips(int pixels);
void PlaceInTwips(QWidget& widget, int left, int top, int width, int height);
void MakeTopmost(QWidget& window);

}  // namespace platform
