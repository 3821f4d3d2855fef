// Spherical triangle and polygon areas, and the area-weighted spherical centroid of a polygon
// (module MyGeometricOperations).
//
// The sphere stands for the data's ellipsoid: the sphere of the same volume, of radius
// R = (a^2 * b)^(1/3) (a, b the semi-axes). Coordinates are geographic: X the longitude and Y
// the latitude, in degrees; nothing here checks that the coordinate system is geographic.
// Areas are R^2 times the spherical excess, in the square of the axes' unit (square metres for
// WGS 1984).
//
// Orientation: with the host's ring order (exterior rings clockwise, interior rings
// counter-clockwise) exterior rings add and interior rings subtract, so a clockwise polygon has
// a positive area and a counter-clockwise one a negative area.
//
// Polygons: each connected component (one exterior ring and its holes; a counter-clockwise
// ring inside no exterior ring forms a component of its own) is cut into a fan of triangles
// from the component's planar centroid to every segment (a true curve counts as the
// great-circle arc between its ends). The centroid, when wanted, is the sum of the triangles'
// unit-sphere vertex means weighted by their signed areas, taken back to longitude and latitude;
// NoValue (-9999) for both when the total area is not positive.
//
// Failures (missing objects, NaN or infinite coordinates, axes that are not positive, a
// floating-point fault) are reported through the error reporter as a top procedure; a triangle
// then returns 0 with the sign untouched, a polygon 0 with the centroid outputs as far as they
// were written (not at all before the final step). A triangle that fails inside a polygon is
// reported as the triangle operation's failure and counts 0; the polygon goes on.
#pragma once

#include <cstddef>
#include <span>

#include "platform/geometry/Geometry.h"

namespace quillon::MyGeometricOperations {

// Signed area of the triangle (p1, p2, p3) on the sphere of the semi-axes a and b; sign
// receives +1 or -1 (untouched for a degenerate triangle or after a failure). The sides are
// haversine great-circle distances, the excess comes from L'Huilier's theorem and the sign from
// the bearings at the first point (+1 when the third point lies clockwise of the second as seen
// from the first). Degenerate triangles (three points on one meridian, or two points within
// 1e-12 degrees in both coordinates) have area 0.
double SphericalTriangleArea2(const platform::Point* p1, const platform::Point* p2,
                              const platform::Point* p3, double& sign, double a, double b);
// The same on the WGS 1984 sphere.
double SphericalTriangleArea(const platform::Point* p1, const platform::Point* p2,
                             const platform::Point* p3, double& sign);

// Signed area of the polygon on the sphere of a and b; with wantCentroid, the centroid's
// longitude and latitude in degrees (NoValue for both when the area is not positive); without,
// the two outputs are not written. Snaps the caller's polygon to its spatial reference (after
// its components have been taken, so the measure uses the unsnapped coordinates).
double SphericalPolygonArea2(platform::Polygon* polygon, bool wantCentroid,
                             double& centroidLongitude, double& centroidLatitude, double a,
                             double b);
// The same as SphericalPolygonArea2 (failures reported under its name) without snapping the
// polygon, for a caller that has no use for the snapped copy: the values are the same.
double SphericalPolygonArea2Unsnapped(const platform::Polygon* polygon, bool wantCentroid,
                                      double& centroidLongitude, double& centroidLatitude, double a,
                                      double b);
// The area SphericalPolygonArea2 gives, without centroid, for the polygon of the rings of lines
// through the vertices (x[i], y[i]) (ring r: the next ringSizes[r] vertices; see
// platform/geometry/FlatRing.h), for callers that carry the rings as flat arrays: the same
// triangles in the same order from each connected component's planar centroid, the same
// failures reported under the same name. componentRings gives the components as they stand,
// in order: how many consecutive rings make each (an exterior ring, then its holes). They
// must be the polygon's own: one ring with a planar area other than 0; or exterior rings
// (area above 0) each with the interior rings (area below 0) that lie in it, no exterior ring
// lying in another (else the failure names the missing centroid or the area is not the
// polygon's). The arrays are not snapped.
double SphericalRingsArea2(std::span<const double> x, std::span<const double> y,
                           std::span<const std::size_t> ringSizes,
                           std::span<const std::size_t> componentRings, double a, double b);
// The same on the WGS 1984 sphere, without snapping the polygon.
double SphericalPolygonArea(const platform::Polygon* polygon, bool wantCentroid,
                            double& centroidLongitude, double& centroidLatitude);

}  // namespace quillon::MyGeometricOperations
