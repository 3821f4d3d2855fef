// The mapping between world coordinates (a map's or the page's units, Y up) and the pixels of
// a view (Y down): a centre in world coordinates, a scale in pixels per world unit and the
// device size in pixels.
//
// Fit makes the whole envelope visible and centred, at the largest scale that shows all of it
// (the other direction shows more). An empty envelope, one with a coordinate that is not
// finite, or a device of zero size leave the transform as it was; an envelope of zero width or
// height is widened to 1 unit around its centre first. VisibleBounds is the world box the
// device shows. ZoomAt multiplies the scale by factor (> 1 zooms in) keeping the world point
// under the given pixel where it is; factors that are not finite or not positive, and scales
// that would leave [1e-12, 1e12] pixels per unit, change nothing. PanBy moves the content by a
// pixel offset (the content follows the mouse).
#pragma once

#include <QPointF>
#include <QSize>

#include "platform/geometry/Geometry.h"

namespace platform {

class ViewTransform {
 public:
  void SetDeviceSize(QSize size) { size_ = size; }
  QSize DeviceSize() const { return size_; }

  bool Fit(const Envelope& world);
  Envelope VisibleBounds() const;

  QPointF ToScreen(double x, double y) const;
  Coordinate ToWorld(QPointF screen) const;
  // Pixels per world unit.
  double Scale() const { return scale_; }
  double CenterX() const { return centerX_; }
  double CenterY() const { return centerY_; }

  bool ZoomAt(double factor, QPointF screen);
  void PanBy(QPointF pixels);

 private:
  QSize size_{1, 1};
  double centerX_ = 0;
  double centerY_ = 0;
  double scale_ = 1;
};

}  // namespace platform
