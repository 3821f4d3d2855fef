// Multipoint centroids (geocentric on a spheroid, and planar) and the outline of a polygon as a
// polyline (module MyGeometricOperations). Each operation builds a new geometry and leaves its
// input unchanged; the caller owns the result.
//
// Failures (a missing input, NaN or infinite coordinates, axes that are not positive, an empty
// multipoint, a geocentric mean at the spheroid's centre, a polygon without an exterior ring)
// are reported through the error reporter as a top procedure; the result is then what the
// operation held at the failure, as documented at each function.
#pragma once

#include <memory>

#include "platform/geometry/Geometry.h"

namespace quillon::MyGeometricOperations {

// The centroid of a multipoint whose X are longitudes and Y latitudes (degrees) on the spheroid
// (a, b), found by averaging the points in geocentric Cartesian coordinates (each at height h,
// in the unit of the axes) and taking the mean point's geodetic longitude and latitude (one
// pass of Bowring's formula; the mean lies below the surface and its height is dropped).
// Points on opposite sides of the antimeridian average across it: (-170, 0) and (170, 0) give
// longitude 180. The result has no spatial reference; null after a failure (an empty
// multipoint included). A mean that lies at the spheroid's centre, or within 1e-9 * a of it (two
// antipodal points, points spread evenly around the body), has no direction: that is reported
// as a failure too, not turned into an arbitrary longitude and latitude. So is a mean so close to
// the centre near the equatorial plane (nearly antipodal points) that Bowring's pass gives a
// latitude outside -90..90.
std::shared_ptr<platform::Point> MultipointCentroidSpheroid(const platform::Multipoint* multipoint,
                                                            double a, double b, double h);

// The planar centroid of a multipoint: the mean X and the mean Y, with the input's spatial
// reference. An empty multipoint (or sums that overflow) is reported and gives an empty Point
// without spatial reference; a missing multipoint or a NaN or infinite coordinate gives null.
std::shared_ptr<platform::Point> MultipointCentroid(const platform::Multipoint* multipoint);

// A polyline with one path per ring of the polygon, in the order exterior ring, its holes, next
// exterior ring, its holes (each connected component simplified first; every exterior ring the
// clean-up leaves counts, so a ring split at a vertex it touches gives one path per lobe), copied
// segment by segment (true curves stay curves), then simplified, with the polygon's spatial
// reference. Null after a failure, a polygon without an exterior ring included.
std::shared_ptr<platform::Polyline> PolygonToPolyline(const platform::Polygon* polygon);

}  // namespace quillon::MyGeometricOperations
