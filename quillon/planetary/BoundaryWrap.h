// Longitude shift and boundary wrapping of geometries (module MyGeometricOperations).
//
// Coordinates are X = longitude and Y = latitude in the data's units (degrees for the
// geographic data the planetary tools pass). A box is given by west < east and south < north;
// its width w = east - west and height h = north - south. Both edges belong to the box.
//
// FeatureLongitudeShift adds a shift to every X of a point, polyline, polygon or multipoint;
// nothing is wrapped (350 + 20 gives 370). Y, Z and M are kept.
//
// WrapToBoundary folds a geometry into the box:
// - a point (and every point of a multipoint) is moved by whole widths and heights: X above
//   east loses w until it is not, then X below west gains w until it is not; Y likewise with h
//   (190 -> -170, 540 -> 180, -540 -> -180 in -180..180; latitude 95 -> -85 in -90..90). The
//   number of steps is found by division. Up to kMaxLoopSteps steps the subtraction is repeated
//   one step at a time, so the result is bit for bit that of the plain loop; beyond, the value
//   less the steps times the width (the loop's own value for whole-number boxes, and within a
//   few units in the last place of it otherwise, where the loop gathers rounding). A
//   multipoint keeps each distinct (X, Y) once, the first in stored order with its Z and M, so a
//   point on a seam is written once.
// - any other shape is cut along the grid of box-sized tiles (tile (c, r) has its west edge at
//   west + c * w and its south edge at south + r * h), each piece is moved back by (-c * w,
//   -r * h) and the pieces make one geometry again. Only the tiles the shape's envelope
//   touches are visited; a shape of zero width (or height) lying on a tile edge is taken by the
//   tile that a point there is wrapped into, so it is never lost. Polygons are cut with the cut
//   edges densified to kWrapDensifySpacing (0.1) and every cut coordinate lies exactly on the
//   seam, so a part cut at 180 and moved by -360 starts at exactly -180. When the shape spans
//   less than one box width and height its pieces cannot overlap or touch once moved, and their
//   rings (paths) are simply gathered into one result; otherwise the pieces are united (overlaps
//   dissolve) and every vertex of the union that is a vertex of a piece gets that vertex's Z and
//   M back. Z and M of new cut vertices are interpolated along the cut segment. A shape wholly
//   inside one tile comes back moved (a polygon cleaned up by Simplify; a polyline keeps every
//   vertex, repeated ones with their own Z and M included), with its parts as they were.
//   The result carries the input's spatial reference; a shape that meets no tile gives an
//   empty geometry of its kind.
//
// Bounds and refusals (each a failure, below): a box with a width or height that is not a
// finite number greater than 0; an empty input; a NaN or infinite coordinate; a shape that
// would span more than kMaxWrapTiles tiles; a coordinate so far from the box that its wrapped
// value cannot be computed to the box's precision. Nothing loops without end.
//
// Failures are reported by the routine itself as a top procedure of module
// MyGeometricOperations (to the thread's report collector when a job has one, else the error
// dialog) and the result is nullptr; the input geometry is never changed.
#pragma once

#include <cstdint>

#include "platform/geometry/Geometry.h"

namespace quillon::MyGeometricOperations {

// Spacing of the vertices put on the edges a polygon is cut along, in the data's units.
inline constexpr double kWrapDensifySpacing = 0.1;
// The most tiles one shape may span before it is refused.
inline constexpr std::int64_t kMaxWrapTiles = 10000;
// Up to this many whole widths a coordinate is moved one step at a time.
inline constexpr double kMaxLoopSteps = 4096;

// A new geometry with shift added to every X, or nullptr after a reported failure.
platform::GeometryPtr FeatureLongitudeShift(const platform::GeometryPtr& geometry,
                                            const double& shift);

// The geometry folded into the box (see the head of this file), or nullptr after a reported
// failure.
platform::GeometryPtr WrapToBoundary(const platform::GeometryPtr& geometry, const double& west,
                                     const double& east, const double& south,
                                     const double& north);

// WrapToBoundary on a shape the caller holds alone and gives up (a copy read or made for the
// purpose, as the copy engines have): a shape inside one tile is moved and cleaned up in place
// and returned, sparing a copy; otherwise as WrapToBoundary, the shape left as it was. Its
// coordinates must be finite (the engines check them first), so a failure leaves it unchanged.
platform::GeometryPtr WrapOwnedToBoundary(platform::GeometryPtr shape, double west, double east,
                                          double south, double north);

// The point rule on one value: value moved by whole multiples of (high - low) into
// [low, high], and the number of widths subtracted (negative when added). Raises for a
// non-finite value, a width that is not finite and greater than 0, and a value too far away
// to be wrapped to the box's precision.
double WrapValue(double value, double low, double high, std::int64_t* steps = nullptr);

}  // namespace quillon::MyGeometricOperations
