// CurveSketch: the smooth line the desktop's curve tool draws through the points the user
// clicked. It is one path of cubic Bezier curves, one from each point to the next, whose
// control points follow the Catmull-Rom rule: at each inner point the curve's direction is that
// of the chord from the point before to the point after, and the control points lie a sixth of
// that chord away; at the two ends the direction is that of the first or last chord. Two points
// give a straight Bezier curve. Repeated consecutive points are dropped first (a curve of no
// length is never made); fewer than two distinct points raise InvalidArgument.
#pragma once

#include <memory>
#include <vector>

#include "platform/geometry/Geometry.h"

namespace platform {

std::shared_ptr<Polyline> SmoothCurveThrough(const std::vector<Coordinate>& points);

}  // namespace platform
