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
// applies the same checks (platform/geometry/ExactRingChecks.h), ring by ring, stricter in one
// point: consecutive lines must share their vertex bit for bit (not only by value, so that -0
// and +0 do not meet), so that the vertex list read once gives every line's end points with
// their exact bits.
//
// Such a polygon is measured ring by ring, segment by segment, in stored order, with one
// kernels::InverseChain: the same iteration and the same order of additions as
// SpheroidalPolylineLength2 over the outline, hence the same bits. A segment the chain gives up
// on (no convergence, a non-finite value) would be measured by the reporting distance operation
// inside SpheroidalPolylineLength2; the whole polygon then takes the two operations instead, so
// any report comes from where it always came. A shell with holes is one component too: its
// simplification keeps it as it stands when its rings pass those checks together and disjoint
// and plainly nest as a shell holding its holes (platform/geometry/FlatRing.h), and the outline
// then lists the shell and its holes in stored order. The direct measurement reports nothing and
// allocates nothing once this thread's buffers have grown to the largest ring. Rings carried
// as flat arrays (SpheroidalRingsPerimeterDirect) go through the same checks and chain.
#include "quillon/geodesy/PolygonPerimeter.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/geometry/ExactRingChecks.h"
#include "platform/geometry/FlatRing.h"
#include "quillon/geodesy/CentroidsAndOutlines.h"
#include "quillon/geodesy/PolylineMeasures.h"
#include "quillon/geodesy/VincentyKernels.h"

namespace quillon::MyGeometricOperations {
namespace {

using platform::exact::PlanePoint;  // a vertex's longitude (X) and latitude (Y), in degrees

// This thread's buffers, reused from polygon to polygon. The direct measurement calls nothing
// that could measure again, so one set per thread suffices.
struct Buffers {
  std::vector<PlanePoint> points;
  std::vector<platform::exact::SweepSegment> segments;
  std::vector<std::size_t> lineCounts;
  std::vector<std::span<const PlanePoint>> views;
  std::vector<double> lengths;  // of one ring's lines
};

thread_local Buffers buffers;

// The axes SpheroidalPolylineLength2 accepts; it reports any others.
bool AcceptedAxes(double a, double b) {
  return std::isfinite(a) && a > 0 && std::isfinite(b) && b > 0 && b <= a;
}

// Whether a ring whose vertices were gathered (under SameBits) and whose signed planar area is
// `area` is kept as it is by the outline: clockwise, not all on one line, simple.
// `provedSimple` says the ring is known to be simple.
bool KeptByOutline(std::span<const PlanePoint> vertices, double area, bool provedSimple = false) {
  if (platform::exact::AllCollinear(vertices)) return false;
  if (!provedSimple &&
      !platform::exact::SimpleAndDisjoint(std::span(&vertices, 1), buffers.segments))
    return false;
  return area > 0;
}

// The sum of the Vincenty lengths of the lines between consecutive gathered vertices, ring
// after ring and line after line (the closing vertex of one ring and the first of the next
// are no line); false when the chain gives up on a line.
bool ChainLength(std::span<const PlanePoint> points, std::span<const std::size_t> lineCounts,
                 double a, double b, double& perimeter) {
  kernels::InverseChain chain(a, b, (a - b) / a);
  std::vector<double>& lengths = buffers.lengths;
  double sum = 0;
  std::size_t start = 0;
  for (const std::size_t count : lineCounts) {
    lengths.resize(count);
    if (!chain.Lengths(points.subspan(start, count + 1), lengths.data())) return false;
    for (const double length : lengths) sum = sum + length;
    start += count + 1;
  }
  perimeter = sum;
  return true;
}

// The perimeter measured straight from the rings, when the outline would be the rings
// themselves and every segment converges on the fast path; false otherwise (nothing reported).
bool DirectPerimeter(const platform::Polygon& polygon, double a, double b, double& perimeter) {
  if (!AcceptedAxes(a, b)) return false;
  const std::int32_t ringCount = polygon.RingCount();
  if (ringCount == 0) return false;
  // Every ring clockwise and valid on its own: its own component, kept as it is. The vertices
  // carry the bits of every segment's end points (consecutive segments share them bit for bit).
  std::vector<PlanePoint>& points = buffers.points;
  std::vector<std::size_t>& lineCounts = buffers.lineCounts;
  points.clear();
  lineCounts.clear();
  for (std::int32_t r = 0; r < ringCount; ++r) {
    const platform::Ring& ring = polygon.RingAt(r);
    const std::size_t start = points.size();
    if (!platform::exact::AppendCheckableVertices(ring, platform::exact::SharedVertices::SameBits,
                                                  points))
      return false;
    const std::span<const PlanePoint> vertices(points.data() + start, points.size() - start);
    if (!KeptByOutline(vertices, ring.Area())) return false;
    lineCounts.push_back(static_cast<std::size_t>(ring.SegmentCount()));
  }
  return ChainLength(points, lineCounts, a, b, perimeter);
}

}  // namespace

bool SpheroidalRingsPerimeterDirect(std::span<const double> x, std::span<const double> y,
                                    std::span<const std::size_t> ringSizes, double a, double b,
                                    double& perimeter, bool provedSimple) {
  if (!AcceptedAxes(a, b) || ringSizes.empty()) return false;
  std::vector<PlanePoint>& points = buffers.points;
  std::vector<std::size_t>& lineCounts = buffers.lineCounts;
  points.clear();
  lineCounts.clear();
  // Every ring gathered, with its area; each on its own kept by the outline when all are
  // clockwise, as for a polygon.
  bool allClockwise = true, holesAfterShell = true;
  std::size_t first = 0;
  for (std::size_t r = 0; r < ringSizes.size(); ++r) {
    const std::size_t size = ringSizes[r];
    const std::span<const double> ringX = x.subspan(first, size), ringY = y.subspan(first, size);
    if (!platform::exact::AppendCheckableVertices(ringX, ringY,
                                                  platform::exact::SharedVertices::SameBits,
                                                  points))
      return false;
    const double area = platform::flat_ring::Area(ringX, ringY);
    allClockwise = allClockwise && area > 0;
    holesAfterShell = holesAfterShell && (r == 0 ? area > 0 : area < 0);
    lineCounts.push_back(size - 1);
    first += size;
  }
  std::vector<std::span<const PlanePoint>>& views = buffers.views;
  views.clear();
  std::size_t start = 0;
  for (const std::size_t count : lineCounts) {
    views.emplace_back(points.data() + start, count + 1);
    start += count + 1;
  }
  if (allClockwise) {
    for (const std::span<const PlanePoint>& ring : views)
      if (!KeptByOutline(ring, 1, provedSimple)) return false;
  } else {
    // One clockwise shell holding counter-clockwise holes: one connected component, which the
    // outline keeps as it stands (shell, then holes in order) when its rings are simple and
    // disjoint and plainly nest so (see platform/geometry/FlatRing.h).
    if (!holesAfterShell) return false;
    for (const std::span<const PlanePoint>& ring : views)
      if (platform::exact::AllCollinear(ring)) return false;
    if ((!provedSimple && !platform::exact::SimpleAndDisjoint(views, buffers.segments)) ||
        platform::flat_ring::PlainNesting(x, y, ringSizes) !=
            platform::flat_ring::Nesting::OneShellWithHoles)
      return false;
  }
  return ChainLength(points, lineCounts, a, b, perimeter);
}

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
