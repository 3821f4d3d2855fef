// Topological operations on whole geometries, through the GEOS adapter on linearised copies:
// union of a set of shapes, removal of coincident points from a multipoint, the disjoint /
// intersects test, clipping to an envelope, and an envelope grown about its centre.
//
// Coordinates are in the shapes' own unit; every result carries the spatial reference of the
// (first) input shape. True curves (circular and elliptic arcs, Bezier curves) are replaced by
// lines (Densify's default deviation) before GEOS sees them, so results hold lines only.
//
// What the polygon operations do with awkward rings. Every polygon is first cleaned up as
// Polygon::Simplify does: rings with fewer than 3 distinct points or no area are dropped, roles
// come from nesting parity (a ring inside an even number of other rings is an exterior ring,
// whatever its stored orientation; "inside" is judged at the ring's first vertex off the other
// ring), then GEOS repairs what is still invalid (make-valid, "structure" method: exterior
// rings united, interior rings cut out). So union of one polygon gives what Simplify gives
// (true curves linearised), and union of several shapes then dissolves them together:
//
//   rings                        | Simplify, or union of one polygon | union, one shape per ring
//   -----------------------------+-----------------------------------+--------------------------
//   two overlapping rings        | the one whose first vertex lies in| one ring: their union
//                                | the other is a hole: what lies    |
//                                | outside it remains (A minus B)    |
//   touching at a vertex         | two exterior rings                | two exterior rings
//   sharing an edge              | one ring, the edge dissolved      | one ring, edge dissolved
//   nested (depth 1, 2, ...)     | hole, island in the hole, ...     | one ring: the outermost
//   hole touching its shell      | kept: shell and hole              | one ring: the shell
//   self-intersecting (bow tie)  | split at the crossing: two rings  | as Simplify
//   zero area (collinear, or     | dropped                           | dropped
//   fewer than 3 distinct points)|                                   |
//
// Z and M: GEOS carries Z through union (new vertices get Z from the inputs where GEOS can
// find one, else NaN) but holds no measures, so union drops M (NaN in the result); the same
// holds for a polygon Simplify has to repair through GEOS. Clipping interpolates both Z and M
// linearly at every new vertex.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/geometry/Geometry.h"

namespace platform {

// Runs task(0) to task(count - 1), each index once, in any order and on any threads, and
// returns when every one has run. The tasks never raise; each writes only what its index owns.
using IndexLoop =
    std::function<void(std::size_t count, const std::function<void(std::size_t index)>& task)>;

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

// The polygons that a set of polylines bounds, within a cluster tolerance (coordinates and
// tolerance in the lines' unit). The lines' paths, true curves linearised, go through clustering,
// end snapping, noding and polygonizing, in that order:
// - Clustering of vertices. Every vertex, taken in input order (line, path, vertex), joins the
//   first cluster, in the order the clusters were started, whose centre lies within the
//   tolerance of it (distance <= tolerance) and every member of which lies within the
//   tolerance of it; it is then moved onto that centre. A vertex that joins no cluster starts
//   one, with itself as the centre, and stays where it is. So a vertex moves at most the
//   tolerance, vertices come together only when they all lie pairwise within the tolerance,
//   and a region wider than the tolerance never collapses. Ends 0.0004 apart meet at tolerance
//   0.001 and stay apart at 0.0001.
// - Dangling ends. An end of a path that after clustering is shared with no other vertex, and
//   that lies within the tolerance of a segment of another path, or of a segment of its own
//   path other than the one it ends, is moved onto the nearest point of the nearest such
//   segment (the earliest segment at equal distance), and that point is put into the segment
//   as a vertex, so that the two meet exactly. Such an end was not moved by clustering, so it
//   too moves at most the tolerance.
// - Noding: the lines are split at every crossing and touching point (GEOS noding); lines
//   lying on top of each other count once.
// - Polygonizing: one polygon per bounded region (GEOS polygonize), its exterior ring
//   clockwise, then its holes counter-clockwise; a region inside a hole is a polygon of its
//   own. Dangling lines, overshoots and lines with the same region on both sides bound nothing.
// The polygons carry the first line's spatial reference, in GEOS's order of the regions.
// Null and empty shapes are skipped. Raises InvalidArgument for a tolerance that is not a
// finite number above 0, for shapes other than polylines and for coordinates that are not
// finite.
// The lines are taken by value: a caller that moves them in lets them go before GEOS works.
// The regions are turned into the model's polygons one by one through loop when one is given
// (a caller's worker threads), else on the calling thread; the polygons are the same either way.
std::vector<std::shared_ptr<Polygon>> ConstructPolygonsFromGeometries(
    std::vector<GeometryPtr> lines, double clusterTolerance, const IndexLoop& loop = {});

// Removes coincident points from the multipoint, keeping the first of each in stored order with
// its Z and M. A point is coincident with a kept point when their planar XY distance is at most
// xyTolerance (in the coordinates' unit; pass the feature class's XY tolerance), so with
// xyTolerance 0 only points with exactly equal X and Y are removed. Tolerance is not transitive
// here: points are compared with the kept points only, so a chain of points each within the
// tolerance of the next but not of the first keeps every other one. Empty points (X or Y NaN)
// are removed. Raises InvalidArgument for a negative or NaN tolerance and for an infinite
// coordinate.
void SimplifyMultipoint(Multipoint& multipoint, double xyTolerance);

// Whether the two shapes share no point (boundaries included), and its negation. Accepts
// points, multipoints, polylines, polygons and envelopes (a zero-width envelope counts as its
// segment). An empty shape is disjoint from everything. Polygons are cleaned up as by Simplify
// first. Raises InvalidArgument for other kinds and for coordinates that are not finite.
bool Disjoint(const Geometry& a, const Geometry& b);
bool Intersects(const Geometry& a, const Geometry& b);

// The part of a multipoint, polyline or polygon inside the envelope (its boundary included
// for points and lines; a polygon keeps the area inside), with the shape's spatial reference:
// - a multipoint keeps the points inside in stored order, Z and M unchanged;
// - a polyline is cut where each (linearised) path leaves or enters the envelope, giving one
//   path per stretch inside; stretches that shrink to a point are dropped;
// - a polygon is cleaned up as by Simplify, linearised, clipped by GEOS's rectangle clipping,
//   and the new edges along the envelope are densified so that no two neighbouring vertices on
//   one envelope side lie more than densifySpacing apart (edges of the input that lie exactly
//   on an envelope side are densified too; densifySpacing 0: no densification).
// A coordinate where a line or edge is cut lies exactly on the envelope side: its X is the
// envelope's XMin or XMax (its Y YMin or YMax) bit for bit, the other coordinate clamped into
// the envelope. Z and M at every new vertex are interpolated linearly: on a cut along the cut
// segment, and along the ring (by length, between the nearest vertices with values) for the
// envelope's corners and the densified points; an input without Z or M gives NaN there, and so
// does a ring with no vertex that has values (the envelope lying inside the polygon). M of a
// polygon that Simplify had to repair is lost in that repair (GEOS holds no measures).
// An empty shape or envelope gives an empty shape of the same kind. Raises InvalidArgument for
// other kinds, for a negative, NaN or infinite spacing, for a spacing so small that a side would
// get more than ten million points, and for coordinates that are not finite.
GeometryPtr ClipToEnvelope(const Geometry& shape, const Envelope& envelope, double densifySpacing);

// The envelope scaled about its centre: width and height multiplied by ratio (1 unchanged,
// 2 twice as wide and high, 0 the centre point), with its spatial reference. An empty envelope
// stays empty. Raises InvalidArgument for a negative, NaN or infinite ratio.
Envelope ExpandedEnvelope(const Envelope& envelope, double ratio);

}  // namespace platform
