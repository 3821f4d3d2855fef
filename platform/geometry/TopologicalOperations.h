// Topological operations on whole geometries, through the GEOS adapter on linearised copies:
// union of a set of shapes, removal of coincident points from a multipoint, the disjoint /
// intersects test, clipping to an envelope, and an envelope grown about its centre.
//
// Coordinates are in the shapes' own unit; every result carries the spatial reference of the
// (first) input shape. True curves (circular and elliptic arcs, Bezier curves) are replaced by
// lines (Densify's default deviation) before GEOS sees them, so results hold lines only.
//
// What the polygon operations do with awkward rings. Every polygon is first cleaned up as
// Polygon::Simplify does: roles come from nesting parity (a ring inside an even number of other
// rings is an exterior ring, whatever its stored orientation), then GEOS repairs what is still
// invalid (make-valid, "structure" method). So, per case, for Simplify and for union:
//
//   rings                          | Simplify (one polygon)              | union (of the shapes)
//   -------------------------------+-------------------------------------+------------------------
//   two overlapping exterior rings | one part: their union               | one part: their union
//   rings touching at a vertex     | kept as separate rings              | kept as separate rings
//   rings sharing an edge          | one part: the shared edge dissolved | one part, edge dissolved
//   ring nested in a ring          | a hole (even depth: an island)      | as Simplify; a separate
//                                  |                                     | shape over it fills it
//   self-intersecting (bow tie)    | split at the crossing into parts    | as Simplify
//   zero area (collinear, < 3 pts) | dropped                             | dropped
//
// Z and M: GEOS carries Z through union (new vertices get Z from the inputs where GEOS can
// find one, else NaN) but holds no measures, so union drops M (NaN in the result). Clipping
// interpolates both Z and M linearly at every new vertex.
#pragma once

#include <vector>

#include "platform/geometry/Geometry.h"

namespace platform {

// The union of a set of shapes of one dimension, computed in one cascaded GEOS unary union:
// - polygons: overlaps and shared edges dissolve; the result is a Polygon whose exterior rings
//   run clockwise and interior rings counter-clockwise, each exterior ring followed by its
//   holes;
// - polylines: the lines are noded where they cross or overlap and joined end to end where
//   exactly two meet (GEOS line merge); the result is a Polyline (paths with fewer than 2
//   points are skipped);
// - points and multipoints: a Multipoint holding each distinct (X, Y) once, in GEOS's order.
// Null and empty shapes are skipped (empty points of a multipoint too). When nothing is left the
// result is an empty geometry of the first shape's kind (a Multipoint for points); with no
// shapes at all it is an empty GeometryBag. The result carries the first shape's spatial
// reference. Raises InvalidArgument for shapes of different dimensions, for kinds other than
// Point, Multipoint, Polyline and Polygon, and for coordinates that are not finite.
GeometryPtr ConstructUnion(const std::vector<GeometryPtr>& shapes);

}  // namespace platform
