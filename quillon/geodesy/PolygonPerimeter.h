// The spheroidal perimeter of a polygon (module MyGeometricOperations): the geodesic length of
// its outline, as SpheroidalPolylineLength2 measures the polyline PolygonToPolyline makes of the
// polygon, without building that polyline when it would only repeat the polygon's rings.
//
// Coordinates are geographic: X the longitude and Y the latitude, in degrees; the length is in
// the unit of the semi-axes (metres for WGS 1984).
//
// The result and every failure report are those of the two operations called in turn. A
// polygon whose outline would be its own rings in stored order, unchanged (every ring a closed,
// connected chain of at least 3 lines, clockwise, simple, not flat, without a repeated point,
// with finite coordinates; no counter-clockwise ring at all), is measured directly from its
// rings with the same inverse iteration, giving the same bits. Every other polygon (holes, a
// counter-clockwise or self-intersecting ring, a repeated point, a true curve, no ring, bad
// coordinates or axes), and a polygon whose direct measurement meets a segment the fast
// iteration gives up on, is outlined by PolygonToPolyline and measured by
// SpheroidalPolylineLength2, which report their failures as they always do.
#pragma once

#include <cstddef>
#include <span>

#include "platform/geometry/Geometry.h"

namespace quillon::MyGeometricOperations {

// The sum of the geodesic lengths of the polygon's outline on the ellipsoid of the semi-axes a
// and b (0 < b <= a). `outlined` receives false when PolygonToPolyline gives no outline (a
// missing polygon, a vertex that is not finite, no exterior ring; reported there): the result
// is then 0 and nothing is measured. Otherwise it receives true and the result is what
// SpheroidalPolylineLength2 gives for the outline (0 after its own reported failure, such as
// axes that are not valid).
double SpheroidalPolygonPerimeter2(const platform::Polygon* polygon, double a, double b,
                                   bool& outlined);

// For callers that carry a polygon's rings as flat arrays: true with the perimeter
// SpheroidalPolygonPerimeter2 gives the polygon of the rings of lines through the vertices
// (x[i], y[i]) (ring r: the next ringSizes[r] vertices; see platform/geometry/FlatRing.h) when
// it measures that polygon straight from its rings; false, reporting nothing, when it would
// not (the caller then measures the polygon). A caller that has proved these very rings simple
// and pairwise disjoint (platform/geometry/ExactRingChecks.h) says so with `provedSimple`, and
// that check is not run again; every other check is.
bool SpheroidalRingsPerimeterDirect(std::span<const double> x, std::span<const double> y,
                                    std::span<const std::size_t> ringSizes, double a, double b,
                                    double& perimeter, bool provedSimple = false);

}  // namespace quillon::MyGeometricOperations
