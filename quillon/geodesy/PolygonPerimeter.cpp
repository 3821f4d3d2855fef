// Spheroidal perimeter of a polygon, measured straight from its rings when its outline would
// repeat them.
//
// When is the outline the rings themselves? PolygonToPolyline takes the connected components
// (one per clockwise ring, with the counter-clockwise rings inside it), simplifies each, lists
// each component's exterior ring and then its holes, and simplifies the polyline. With no
// counter-clockwise ring every component is one clockwise ring. Simplifying a polygon of one
// ring keeps that ring as it is exactly when the ring passes the geometry library's exact
// validity check: lines only, at least 3 of them, connected and closed, no repeated
// consecutive point, coordinates finite and of moderate magnitude (0 or 1e-100..1e100 in
// absolute value), not all on one line (to the library's tolerance), and simple (no two lines
// meet except consecutive ones at their shared vertex, without folding back). A ring like that
// has no zero-length line, so the polyline's simplification changes nothing either. This unit
// applies the same check, with the same exact orientation predicate and the same collinearity
// tolerance, and stricter in one point: consecutive lines must share their vertex bit for bit
// (not only by value, so that -0 and +0 do not meet), so that the vertex list read once gives
// every line's end points with their exact bits.
//
// Such a polygon is measured ring by ring, segment by segment, in stored order, with one
// kernels::InverseChain: the same iteration and the same order of additions as
// SpheroidalPolylineLength2 over the outline, hence the same bits. A segment the chain gives up
// on (no convergence, a non-finite value) would be measured by the reporting distance operation
// inside SpheroidalPolylineLength2; the whole polygon then takes the two operations instead, so
// any report comes from where it always came. The direct measurement reports nothing and
// allocates nothing once this thread's buffers have grown to the largest ring.
#include "quillon/geodesy/PolygonPerimeter.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "quillon/geodesy/CentroidsAndOutlines.h"
#include "quillon/geodesy/PolylineMeasures.h"
#include "quillon/geodesy/VincentyKernels.h"

namespace quillon::MyGeometricOperations {
namespace {

// A vertex's longitude (X) and latitude (Y), in degrees.
struct Vertex {
  double X, Y;
};

inline bool SameBits(double u, double v) {
  return std::bit_cast<std::uint64_t>(u) == std::bit_cast<std::uint64_t>(v);
}

inline bool SameVertexBits(const Vertex& u, const Vertex& v) {
  return SameBits(u.X, v.X) && SameBits(u.Y, v.Y);
}

inline bool SameXY(const Vertex& u, const Vertex& v) { return u.X == v.X && u.Y == v.Y; }

// Magnitudes for which the exact orientation test is free of overflow and underflow.
constexpr double kTinyCoordinate = 1e-100;
constexpr double kHugeCoordinate = 1e100;

inline bool InExactRange(double v) {
  const double magnitude = std::fabs(v);
  return magnitude == 0 || (magnitude >= kTinyCoordinate && magnitude <= kHugeCoordinate);
}

// Error-free transformations: the rounded result and its exact rounding error.
inline void TwoSum(double a, double b, double& sum, double& error) {
  sum = a + b;
  const double bVirtual = sum - a;
  const double aVirtual = sum - bVirtual;
  error = (a - aVirtual) + (b - bVirtual);
}

inline void TwoDiff(double a, double b, double& difference, double& error) {
  difference = a - b;
  const double bVirtual = a - difference;
  const double aVirtual = difference + bVirtual;
  error = (a - aVirtual) + (bVirtual - b);
}

inline void TwoProduct(double a, double b, double& product, double& error) {
  product = a * b;
  error = std::fma(a, b, -product);
}

// The sign of the exact sum of the terms (no overflow), from a non-overlapping expansion whose
// largest component carries the sign.
int SignOfExactSum(const double* terms, int count) {
  double expansion[40];
  int size = 0;
  for (int t = 0; t < count; ++t) {
    double q = terms[t];
    int kept = 0;
    for (int i = 0; i < size; ++i) {
      double sum = 0, error = 0;
      TwoSum(q, expansion[i], sum, error);
      if (error != 0) expansion[kept++] = error;
      q = sum;
    }
    if (q != 0) expansion[kept++] = q;
    size = kept;
  }
  if (size == 0) return 0;
  return expansion[size - 1] > 0 ? 1 : -1;
}

// Exact orientation of c against the directed line a -> b: +1 left, -1 right, 0 on the line
// (coordinates in the exact range). A floating-point filter decides almost every case.
int Orientation(const Vertex& a, const Vertex& b, const Vertex& c) {
  const double left = (a.X - c.X) * (b.Y - c.Y);
  const double right = (a.Y - c.Y) * (b.X - c.X);
  const double det = left - right;
  constexpr double kEpsilon = 0x1p-53;
  constexpr double kErrorBound = (3.0 + 16.0 * kEpsilon) * kEpsilon;
  const double bound = kErrorBound * (std::fabs(left) + std::fabs(right));
  if (det > bound) return 1;
  if (-det > bound) return -1;
  double d[4][2];
  TwoDiff(a.X, c.X, d[0][0], d[0][1]);
  TwoDiff(b.Y, c.Y, d[1][0], d[1][1]);
  TwoDiff(a.Y, c.Y, d[2][0], d[2][1]);
  TwoDiff(b.X, c.X, d[3][0], d[3][1]);
  double terms[16];
  int count = 0;
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      TwoProduct(d[0][i], d[1][j], terms[count], terms[count + 1]);
      count += 2;
      TwoProduct(-d[2][i], d[3][j], terms[count], terms[count + 1]);
      count += 2;
    }
  }
  return SignOfExactSum(terms, count);
}

// Whether r, known to lie on the line through p and q, lies on the closed segment p-q.
bool WithinCollinear(const Vertex& p, const Vertex& q, const Vertex& r) {
  return std::min(p.X, q.X) <= r.X && r.X <= std::max(p.X, q.X) && std::min(p.Y, q.Y) <= r.Y &&
         r.Y <= std::max(p.Y, q.Y);
}

// Whether the closed segments p1-p2 and q1-q2 (neither of zero length) share any point.
bool SegmentsMeet(const Vertex& p1, const Vertex& p2, const Vertex& q1, const Vertex& q2) {
  const int o1 = Orientation(p1, p2, q1);
  const int o2 = Orientation(p1, p2, q2);
  const int o3 = Orientation(q1, q2, p1);
  const int o4 = Orientation(q1, q2, p2);
  if (o1 != o2 && o3 != o4) return true;
  return (o1 == 0 && WithinCollinear(p1, p2, q1)) || (o2 == 0 && WithinCollinear(p1, p2, q2)) ||
         (o3 == 0 && WithinCollinear(q1, q2, p1)) || (o4 == 0 && WithinCollinear(q1, q2, p2));
}

// Whether consecutive segments a-b and b-c overlap beyond their shared point b.
bool FoldsBack(const Vertex& a, const Vertex& b, const Vertex& c) {
  if (Orientation(a, b, c) != 0) return false;
  if (a.X != b.X) return (a.X < b.X) == (c.X < b.X);
  return (a.Y < b.Y) == (c.Y < b.Y);
}

// Whether all points lie on one straight line, to the geometry library's tolerance (a distance
// of 1e-12 times the farthest point's distance from the first).
bool AllCollinear(std::span<const Vertex> points) {
  if (points.empty()) return true;
  const Vertex& origin = points.front();
  Vertex farthest = origin;
  double reach = 0;
  for (const Vertex& c : points) {
    const double d = std::hypot(c.X - origin.X, c.Y - origin.Y);
    if (d > reach) {
      reach = d;
      farthest = c;
    }
  }
  if (reach == 0) return true;
  const double ux = (farthest.X - origin.X) / reach, uy = (farthest.Y - origin.Y) / reach;
  for (const Vertex& c : points) {
    const double cross = ux * (c.Y - origin.Y) - uy * (c.X - origin.X);
    if (std::abs(cross) > 1e-12 * reach) return false;
  }
  return true;
}

// Appends the ring's vertices to `points` (closed: the last repeats the first) when the ring is
// a chain of at least 3 lines whose consecutive lines share their vertex bit for bit, closed,
// with no zero-length line and every coordinate finite and in the exact range. False otherwise.
bool AppendCheckableVertices(const platform::Ring& ring, std::vector<Vertex>& points) {
  const std::int32_t count = ring.SegmentCount();
  if (count < 3) return false;
  const std::size_t first = points.size();
  for (std::int32_t i = 0; i < count; ++i) {
    const platform::Segment& segment = ring.SegmentAt(i);
    if (!segment.IsLine()) return false;
    const platform::Coordinate fromCoordinate = segment.From();
    const platform::Coordinate toCoordinate = segment.To();
    const Vertex from{fromCoordinate.X, fromCoordinate.Y};
    const Vertex to{toCoordinate.X, toCoordinate.Y};
    if (!std::isfinite(to.X) || !std::isfinite(to.Y) || !InExactRange(to.X) ||
        !InExactRange(to.Y) || SameXY(from, to))
      return false;
    if (i == 0) {
      if (!std::isfinite(from.X) || !std::isfinite(from.Y) || !InExactRange(from.X) ||
          !InExactRange(from.Y))
        return false;
      points.push_back(from);
    } else if (!SameVertexBits(from, points.back())) {
      return false;
    }
    points.push_back(to);
  }
  return SameVertexBits(points[first], points.back());
}

// One line of a ring with its bounding box, for the sweep.
struct SweepSegment {
  double xMin, xMax, yMin, yMax;
  std::uint32_t index;  // the line's place in the ring
};

// Whether the closed ring (as AppendCheckableVertices gives it) is simple: no two of its lines
// meet except consecutive lines at their shared vertex, without folding back. Lines are swept
// in order of their smallest X.
bool RingIsSimple(std::span<const Vertex> p, std::vector<SweepSegment>& segments) {
  segments.clear();
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    segments.push_back({std::min(p[i].X, p[i + 1].X), std::max(p[i].X, p[i + 1].X),
                        std::min(p[i].Y, p[i + 1].Y), std::max(p[i].Y, p[i + 1].Y),
                        static_cast<std::uint32_t>(i)});
  }
  std::sort(segments.begin(), segments.end(),
            [](const SweepSegment& s, const SweepSegment& t) { return s.xMin < t.xMin; });
  const auto lines = static_cast<std::uint32_t>(p.size() - 1);
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const SweepSegment& s = segments[k];
    for (std::size_t l = k + 1; l < segments.size() && segments[l].xMin <= s.xMax; ++l) {
      const SweepSegment& t = segments[l];
      if (t.yMin > s.yMax || t.yMax < s.yMin) continue;
      const std::uint32_t first = std::min(s.index, t.index);
      const std::uint32_t second = std::max(s.index, t.index);
      if (second == first + 1) {  // first's end is second's start
        if (FoldsBack(p[first], p[second], p[second + 1])) return false;
        continue;
      }
      if (first == 0 && second == lines - 1) {  // the closing vertex joins them
        if (FoldsBack(p[second], p[0], p[1])) return false;
        continue;
      }
      if (SegmentsMeet(p[s.index], p[s.index + 1], p[t.index], p[t.index + 1])) return false;
    }
  }
  return true;
}

// This thread's buffers, reused from polygon to polygon. The direct measurement calls nothing
// that could measure again, so one set per thread suffices.
struct Buffers {
  std::vector<Vertex> points;
  std::vector<SweepSegment> segments;
};

thread_local Buffers buffers;

// The perimeter measured straight from the rings, when the outline would be the rings
// themselves and every segment converges on the fast path; false otherwise (nothing reported).
bool DirectPerimeter(const platform::Polygon& polygon, double a, double b, double& perimeter) {
  // The axes SpheroidalPolylineLength2 accepts; it reports any others.
  if (!(std::isfinite(a) && a > 0 && std::isfinite(b) && b > 0 && b <= a)) return false;
  const std::int32_t ringCount = polygon.RingCount();
  if (ringCount == 0) return false;
  // Every ring clockwise and valid on its own: its own component, kept as it is.
  std::vector<Vertex>& points = buffers.points;
  points.clear();
  for (std::int32_t r = 0; r < ringCount; ++r) {
    const platform::Ring& ring = polygon.RingAt(r);
    const std::size_t start = points.size();
    if (!AppendCheckableVertices(ring, points)) return false;
    const std::span<const Vertex> vertices(points.data() + start, points.size() - start);
    if (AllCollinear(vertices)) return false;
    if (!RingIsSimple(vertices, buffers.segments)) return false;
    if (!(ring.Area() > 0)) return false;
  }
  // The segments in outline order: rings in stored order, segments in ring order. The vertices
  // carry the bits of every segment's end points (consecutive segments share them bit for bit);
  // the closing vertex of one ring and the first of the next are no segment.
  kernels::InverseChain chain(a, b, (a - b) / a);
  double sum = 0;
  std::size_t start = 0;
  for (std::int32_t r = 0; r < ringCount; ++r) {
    const std::size_t end = start + static_cast<std::size_t>(polygon.RingAt(r).SegmentCount());
    for (std::size_t k = start; k < end; ++k) {
      double length = 0;
      if (!chain.Length(points[k].X, points[k].Y, points[k + 1].X, points[k + 1].Y, length))
        return false;
      sum = sum + length;
    }
    start = end + 1;
  }
  perimeter = sum;
  return true;
}

}  // namespace

double SpheroidalPolygonPerimeter2(const platform::Polygon* polygon, double a, double b,
                                   bool& outlined) {
  double perimeter = 0;
  if (polygon != nullptr && DirectPerimeter(*polygon, a, b, perimeter)) {
    outlined = true;
    return perimeter;
  }
  const std::shared_ptr<platform::Polyline> outline = PolygonToPolyline(polygon);
  outlined = outline != nullptr;
  if (!outlined) return 0;
  return SpheroidalPolylineLength2(outline.get(), a, b);
}

}  // namespace quillon::MyGeometricOperations
