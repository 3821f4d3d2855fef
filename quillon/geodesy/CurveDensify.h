// Densification of true curves: every circular arc, elliptic arc and Bezier curve of a polygon
// or polyline is replaced by a chain of straight lines, and the result is returned as a polygon
// or as a polyline (module MyGeometricOperations).
//
// How the requested count is shared: a curve of length l in a geometry of total length L (all
// segments of all parts, straight ones included) gets n = floor(l / L * requested) lines, and
// at least 8. The k-th new point lies at the fraction k * (1 / n) of the curve's length, so the
// last one lies within rounding of the curve's end. Straight segments are copied. Z and M are
// not handled. The result takes the input's spatial reference.
//
// Failures (a null geometry or one that is neither a polygon nor a polyline, NaN or infinite
// coordinates, a true curve in a geometry of length 0) are reported by the error convention as
// top procedures ("CurveToPolygon MyGeometricOperations", "CurveToPolyline ...", with the line
// of the failing check), and null is returned.
#pragma once

#include <cstdint>

#include "platform/geometry/Geometry.h"

namespace quillon::MyGeometricOperations {

// A polygon without true curves. A polyline's paths become rings (closed by a straight line
// when their ends differ). A new, simplified polygon is returned when the input is a polyline
// or a curve was replaced; a polygon without true curves is returned itself (the same object,
// neither copied nor simplified).
platform::GeometryPtr CurveToPolygon(const platform::GeometryPtr& geometry, std::int32_t requested);

// A polyline without true curves. A polygon's rings become paths as they are (already closed).
// A new, simplified polyline is returned when the input is a polygon or a curve was replaced; a
// polyline without true curves is returned itself.
platform::GeometryPtr CurveToPolyline(const platform::GeometryPtr& geometry,
                                      std::int32_t requested);

}  // namespace quillon::MyGeometricOperations
