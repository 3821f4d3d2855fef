/*
 * Maps world coordinates to view pixels and back through a centre, a scale and the device size;
 * Fit, ZoomAt and PanBy change them and ToScreen and ToWorld invert each other. Fit and ZoomAt
 * only ever set a finite scale between kMinScale and kMaxScale.
 */
#include "platform/desktop/ViewTransform.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double kMinScale = 1e-12;
constexpr double kMaxScale = 1e12;
}  // namespace

bool ViewTransform::Fit(const Envelope& world) {
  if (world.IsEmpty() || size_.width() <= 0 || size_.height() <= 0) return false;
  const double xMin = world.XMin(), yMin = world.YMin(), xMax = world.XMax(), yMax = world.YMax();
  if (!std::isfinite(xMin) || !std::isfinite(yMin) || !std::isfinite(xMax) || !std::isfinite(yMax))
    return false;
  double width = xMax - xMin, height = yMax - yMin;
  if (!(width > 0)) width = 1;
  if (!(height > 0)) height = 1;
  // Envelope 0..200 by 0..100 on a 400 by 400 device: min(400/200, 400/100) gives 2, so the taller
  // direction shows y from -50 to 150.
  const double scale = std::min(size_.width() / width, size_.height() / height);
  if (!std::isfinite(scale) || scale < kMinScale || scale > kMaxScale) return false;
  // Halving each bound before adding keeps the sum finite when both lie near the largest double.
  centerX_ = xMin / 2 + xMax / 2;
  centerY_ = yMin / 2 + yMax / 2;
  scale_ = scale;
  return true;
}

Envelope ViewTransform::VisibleBounds() const {
  const double halfWidth = size_.width() / 2.0 / scale_;
  const double halfHeight = size_.height() / 2.0 / scale_;
  return Envelope(centerX_ - halfWidth, centerY_ - halfHeight, centerX_ + halfWidth,
                  centerY_ + halfHeight);
}

QPointF ViewTransform::ToScreen(double x, double y) const {
  // Y is flipped: a world point above the centre gets a smaller pixel row.
  return QPointF(size_.width() / 2.0 + (x - centerX_) * scale_,
                 size_.height() / 2.0 - (y - centerY_) * scale_);
}

Coordinate ViewTransform::ToWorld(QPointF screen) const {
  return Coordinate{centerX_ + (screen.x() - size_.width() / 2.0) / scale_,
                    centerY_ - (screen.y() - size_.height() / 2.0) / scale_};
}

bool ViewTransform::ZoomAt(double factor, QPointF screen) {
  if (!std::isfinite(factor) || factor <= 0) return false;
  const double scale = scale_ * factor;
  if (!std::isfinite(scale) || scale < kMinScale || scale > kMaxScale) return false;
  const Coordinate anchor = ToWorld(screen);
  scale_ = scale;
  // Put the anchor back under the same pixel.
  centerX_ = anchor.X - (screen.x() - size_.width() / 2.0) / scale_;
  centerY_ = anchor.Y + (screen.y() - size_.height() / 2.0) / scale_;
  return true;
}

void ViewTransform::PanBy(QPointF pixels) {
  if (!std::isfinite(pixels.x()) || !std::isfinite(pixels.y())) return;
  // Dragging 10 pixels right at scale 2 moves the centre 5 units left, so the content follows the
  // mouse.
  centerX_ -= pixels.x() / scale_;
  centerY_ += pixels.y() / scale_;
}

}  // namespace platform
