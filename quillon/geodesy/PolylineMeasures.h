// Geodesic length of a polyline and the point at a fraction of it, or at a distance along it,
// on an ellipsoid of revolution (module MyGeometricOperations).
//
// Coordinates are geographic: X the longitude and Y the latitude, in degrees. A polyline is
// measured segment by segment, in segment order over all parts, each segment taken as the
// Vincenty geodesic between its from point and its to point (a true curve counts as the
// geodesic between its ends); the gap between one part's end and the next part's start is not
// measured. Lengths are in the unit of the semi-axes (metres for WGS 1984).
//
// Failures (a missing polyline, NaN or infinite coordinates, axes that are not positive) are
// reported through the error reporter as a top procedure: the lengths are then 0 and the
// midpoint is null. A segment whose distance computation fails is reported by the distance
// operation, counts 0, and the sum goes on.
#pragma once

#include <memory>

#include "platform/geometry/Geometry.h"

namespace quillon::MyGeometricOperations {

// Sum of the segments' geodesic lengths on WGS 1984, in metres; 0 without segments.
double SpheroidalPolylineLength(const platform::Polyline* polyline);
// The same on the ellipsoid of the semi-axes a and b.
double SpheroidalPolylineLength2(const platform::Polyline* polyline, double a, double b);

// The point at `position` along the polyline: with isFraction a fraction of the total length
// (clamped into 0..1 in the caller's variable: above 1 becomes 1, then anything not at least 0,
// NaN included, becomes 0), otherwise a distance from the start in the unit of the axes (which
// must then be finite; it is not clamped). totalLength receives the sum of the segments'
// lengths on (a, b). The point lies on the geodesic of the segment that holds the target,
// reached from that segment's from point by the direct problem on the same spheroid (a, b), so
// it lies at the target whatever spheroid the data's own coordinate system names; a distance
// beyond the end continues along the last segment's geodesic. Its spatial reference is the
// polyline's geographic system (the base of a projected one), or the polyline's own reference
// when that has no geographic system.
//
// A polyline without segments gives an empty point (no coordinates) with the polyline's
// spatial reference and a total length of 0, without a report (the fraction is still clamped).
std::shared_ptr<platform::Point> SpheroidalPolylineMidpoint2(const platform::Polyline* polyline,
                                                             double& position, bool isFraction,
                                                             double& totalLength, double a,
                                                             double b);

}  // namespace quillon::MyGeometricOperations
