/*
 * Converts between twips and pixels at the fixed ratio of 15 twips per pixel and uses it to place
 * widgets. It also pins a window on top while keeping its geometry, its moved and resized
 * attributes and its visibility.
 */
#include "platform/ui/Twips.h"

#include <QRect>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace platform {

int TwipsToPixels(int twips) {
  // Rounds the magnitude half up and then restores the sign. With kTwipsPerPixel / 2 = 7, 22 twips
  // gives (22 + 7) / 15 = 1, 23 twips gives 2, and -23 twips gives -2.
  const int magnitude = (std::abs(twips) + kTwipsPerPixel / 2) / kTwipsPerPixel;
  return twips < 0 ? -magnitude : magnitude;
}

int PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

void PlaceInTwips(QWidget& widget, int left, int top, int width, int height) {
  widget.setGeometry(TwipsToPixels(left), TwipsToPixels(top), std::max(0, TwipsToPixels(width)),
                     std::max(0, TwipsToPixels(height)));
}

void MakeTopmost(QWidget& window) {
  if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) return;
  // Changing a window's flags re-creates it hidden; put back what it was.
  const bool wasVisible = window.isVisible();
  const QRect geometry = window.geometry();
  const bool moved = window.testAttribute(Qt::WA_Moved);
  const bool resized = window.testAttribute(Qt::WA_Resized);
  window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // The geometry is rewritten only if it changed. The WA_Moved and WA_Resized attributes are
  // restored so that Qt still treats the position and size as set, or not set, by the caller.
  if (window.geometry() != geometry) window.setGeometry(geometry);
  window.setAttribute(Qt::WA_Moved, moved);
  window.setAttribute(Qt::WA_Resized, resized);
  if (wasVisible) window.show();
}

}  // namespace platform
