// Exact checks on rings of straight lines: whether a ring (or a set of rings) can be trusted to
// be simple, judged without tolerance.
//
// The checks work on a ring's vertices in the plane (PlanePoint, X and Y only), gathered once
// by AppendCheckableVertices, which takes a ring only when it is a chain of at least 3 lines,
// connected, closed, free of zero-length lines, with every coordinate finite and in the exact
// range. The exact range is 0 or a magnitude in [1e-100, 1e100]: within it every product of two
// coordinate differences is free of overflow and underflow, so the orientation predicate below
// is exact. Nothing outside it (NaN, infinities, denormal-sized or huge values) is ever judged;
// such a ring is refused and the caller takes its general, tolerance-based way instead.
//
// - Orientation(a, b, c): the exact sign of the turn a -> b -> c (+1 left, counter-clockwise;
//   -1 right; 0 collinear, including coincident points). A floating-point filter decides almost
//   every case; the rest are summed exactly from error-free transformations.
// - SegmentsMeet: whether two closed segments of non-zero length share any point (a crossing,
//   a touch at an end point, a collinear overlap), exactly.
// - FoldsBack: whether consecutive lines a-b and b-c overlap beyond b (the path turns straight
//   back along itself), exactly.
// - AllCollinear: whether points lie on one straight line to a tolerance (1e-12 times the
//   reach of the farthest point from the first), so a ring of them encloses no area. This one
//   is not exact; it is the degenerate-ring test the polygon repair uses. No points, or all
//   equal, count as collinear; a non-finite point makes the answer false.
// - SimpleAndDisjoint: whether rings are each simple and pairwise disjoint: no two lines meet
//   except consecutive lines of one ring at their shared vertex, without folding back. A touch
//   at a single point, between rings or within one, makes the answer false. The lines are
//   swept in order of their smallest X; the answer does not depend on that order.
//
// Two rules for shared vertices are offered: SharedVertices::EqualValues takes consecutive
// lines as connected when their common end points are equal as numbers (so -0 meets +0);
// SharedVertices::SameBits demands the same bits, so that the gathered vertex list carries the
// exact bits of every line's end points.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/geometry/Geometry.h"

namespace platform::exact {

// A vertex in the plane: X and Y only.
struct PlanePoint {
  double X, Y;
};

// How consecutive lines of a ring must match at their shared vertex.
enum class SharedVertices { EqualValues, SameBits };

// Whether v is 0 or has a magnitude in [1e-100, 1e100] (false for NaN and infinities).
bool InExactRange(double v);

// Exact sign of the turn a -> b -> c: +1 when c lies left of the directed line a -> b,
// -1 right, 0 on it. Coordinates must lie in the exact range.
int Orientation(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c);

// Whether the closed segments p1-p2 and q1-q2 (neither of zero length) share any point.
bool SegmentsMeet(const PlanePoint& p1, const PlanePoint& p2, const PlanePoint& q1,
                  const PlanePoint& q2);

// Whether consecutive lines a-b and b-c (c != b) overlap beyond their shared point b.
bool FoldsBack(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c);

// Whether all points lie on one straight line, to a distance of 1e-12 times the farthest
// point's distance from the first (true for no points; false when one is not finite).
bool AllCollinear(std::span<const PlanePoint> points);
bool AllCollinear(std::span<const Coordinate> points);

// Appends the ring's vertices to `points` (closed: the last repeats the first) and returns
// true when the ring is a chain of at least 3 lines, connected under `shared`, closed under
// `shared`, with no zero-length line and every coordinate finite and in the exact range.
// Returns false otherwise, leaving whatever it appended so far.
bool AppendCheckableVertices(const Ring& ring, SharedVertices shared,
                             std::vector<PlanePoint>& points);
// The same for the ring of lines through the vertices (x[i], y[i]) (see FlatRing.h): its
// consecutive lines share their vertex bit for bit under either rule.
bool AppendCheckableVertices(std::span<const double> x, std::span<const double> y,
                             SharedVertices shared, std::vector<PlanePoint>& points);

// Whether point p lies inside the closed ring of vertices (as AppendCheckableVertices gives
// them), p known not to lie on it: the edges crossing the horizontal line through p to its
// right are counted, each decided exactly.
bool Inside(const PlanePoint& p, std::span<const PlanePoint> ring);

// One line of a ring with its bounding box: the sweep's working storage.
struct SweepSegment {
  double xMin, xMax, yMin, yMax;
  std::uint32_t ring, index;  // the ring, and the line's place in it
};

// Whether the closed rings (as AppendCheckableVertices gives them) are each simple and
// pairwise disjoint (see above). `scratch` is reused storage; its contents are replaced.
bool SimpleAndDisjoint(std::span<const std::span<const PlanePoint>> rings,
                       std::vector<SweepSegment>& scratch);
// The same, and when the answer is true, `clear` tells whether the rings keep a distance
// above `clearance` (> 0) everywhere they must not meet: between lines that are not
// consecutive, and for consecutive lines a-b and b-c, from a to b-c and from c to a-b. Rings
// that clear it stay simple and disjoint when every vertex moves by less than half the
// clearance: a line moves by no more than its end points, so lines that must not meet keep a
// distance above zero, and consecutive lines cannot fold back, which would put a or c onto
// the other line. The distances are taken in floating point with a margin of 1e-12 times the
// largest coordinate for their rounding. `clear` is false when the answer is false.
bool SimpleAndDisjoint(std::span<const std::span<const PlanePoint>> rings,
                       std::vector<SweepSegment>& scratch, double clearance, bool& clear);

}  // namespace platform::exact
