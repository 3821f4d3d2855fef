// Measures of a ring of lines read from flat vertex arrays (see FlatRing.h).
#include "platform/geometry/FlatRing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/geometry/ExactRingChecks.h"
#include "platform/geometry/GeometryMath.h"

namespace platform::flat_ring {

using namespace geometry_detail;

namespace {
Coordinate VertexAt(std::span<const double> x, std::span<const double> y, std::size_t i) {
  return Coordinate{x[i], y[i]};
}
}  // namespace

// Each line's double swept area is taken about the first vertex, and minus half the sum gives
// clockwise positive. An unclosed chain needs no closing line, because that line ends at the
// origin and sweeps nothing about it. Example: (0,0),(0,1),(1,1),(1,0),(0,0) gives the line sums
// 0, -1, -1, 0, so the area is 1.
double Area(std::span<const double> x, std::span<const double> y) {
  const std::size_t n = x.size();
  // With no or one vertex there is no line, so the area is 0.
  if (n < 2) return 0;
  const Coordinate origin = VertexAt(x, y, 0);
  double swept = 0;
  for (std::size_t i = 0; i + 1 < n; ++i)
    swept += LineDoubleSweptArea(VertexAt(x, y, i), VertexAt(x, y, i + 1), origin);
  return -0.5 * swept;
}

double Length(std::span<const double> x, std::span<const double> y) {
  double length = 0;
  // Only the given lines are measured; unlike Area, an unclosed chain gets no closing line here.
  for (std::size_t i = 0; i + 1 < x.size(); ++i) length += std::hypot(x[i + 1] - x[i], y[i + 1] - y[i]);
  return length;
}

std::optional<Coordinate> Centroid(std::span<const double> x, std::span<const double> y) {
  const std::size_t size = x.size();
  // The whole array is one ring of x.size() vertices.
  return Centroid(x, y, std::span(&size, 1));
}

std::optional<Coordinate> Centroid(std::span<const double> x, std::span<const double> y,
                                   std::span<const std::size_t> ringSizes) {
  // About the first vertex of the first ring that has one, every ring's lines and the closing
  // line of an unclosed ring.
  std::optional<Coordinate> origin;
  // first stays 0: rings of size 0 take no vertices, so vertex 0 is always the first vertex of the
  // first non-empty ring.
  std::size_t first = 0;
  for (const std::size_t size : ringSizes) {
    if (size > 0) {
      origin = VertexAt(x, y, first);
      break;
    }
  }
  // All rings are empty (or there are none): there is nothing to measure.
  if (!origin) return std::nullopt;
  GreenIntegrals sum;
  // Sums each line's Green integrals about the shared origin, so that lines of all rings add into
  // one area and one moment.
  const auto add = [&sum, &origin](const Coordinate& from, const Coordinate& to) {
    const GreenIntegrals g = LineGreenIntegrals(from, to, *origin);
    sum.swept += g.swept;
    sum.x2dy += g.x2dy;
    sum.y2dx += g.y2dx;
  };
  // The walk restarts at vertex 0, stepping ring by ring through the shared arrays.
  first = 0;
  for (const std::size_t size : ringSizes) {
    for (std::size_t i = first; i + 1 < first + size; ++i)
      add(VertexAt(x, y, i), VertexAt(x, y, i + 1));
    // A ring of one vertex is not closed either: its closing line has no length.
    if (size > 0) {
      const Coordinate start = VertexAt(x, y, first), end = VertexAt(x, y, first + size - 1);
      if (size == 1 || !SameXY(start, end)) add(end, start);
    }
    first += size;
  }
  // No swept area (empty, collinear or cancelling lobes) gives nothing instead of dividing by
  // zero.
  if (sum.swept == 0) return std::nullopt;
  // The moments about the origin, divided by the swept sum, give the centroid's offset from the
  // first vertex.
  return Coordinate{origin->X + sum.x2dy / sum.swept, origin->Y - sum.y2dx / sum.swept};
}

namespace {

// A ring's extent widened on each side by a millionth of its diagonal.
struct WidenedBox {
  // margin is kept so that ring 0's widening can also serve as the distance FarFromLines demands.
  double xMin, xMax, yMin, yMax, margin;
  bool Holds(double px, double py) const {
    // Bounds are closed. A NaN coordinate fails every comparison, so it is never held.
    return px >= xMin && px <= xMax && py >= yMin && py <= yMax;
  }
};

// Whether p lies farther than `margin` from every line of the ring.
bool FarFromLines(double px, double py, std::span<const double> x, std::span<const double> y,
                  double margin) {
  for (std::size_t i = 0; i + 1 < x.size(); ++i) {
    const double ex = x[i + 1] - x[i], ey = y[i + 1] - y[i];
    const double length2 = ex * ex + ey * ey;
    // The projection onto the line is clamped to its ends. A zero-length line uses t = 0, which
    // measures the distance to its vertex.
    const double t =
        std::clamp(length2 > 0 ? ((px - x[i]) * ex + (py - y[i]) * ey) / length2 : 0.0, 0.0, 1.0);
    // The test is written as "not greater" so that a NaN distance counts as near and makes the
    // answer false.
    if (!(std::hypot(x[i] + t * ex - px, y[i] + t * ey - py) > margin)) return false;
  }
  return true;
}

}  // namespace

Nesting PlainNesting(std::span<const double> x, std::span<const double> y,
                     std::span<const std::size_t> ringSizes) {
  const std::size_t rings = ringSizes.size();
  // No ring or one ring cannot nest.
  if (rings < 2) return Nesting::Apart;
  std::vector<WidenedBox> boxes;
  std::vector<std::size_t> firsts;
  boxes.reserve(rings);
  firsts.reserve(rings);
  std::size_t first = 0;
  for (const std::size_t size : ringSizes) {
    // A ring of fewer than 2 vertices has no extent to judge by.
    if (size < 2) return Nesting::Unclear;
    double xMin = x[first], xMax = x[first], yMin = y[first], yMax = y[first];
    for (std::size_t i = first + 1; i < first + size; ++i) {
      xMin = std::min(xMin, x[i]);
      xMax = std::max(xMax, x[i]);
      yMin = std::min(yMin, y[i]);
      yMax = std::max(yMax, y[i]);
    }
    // For example, an extent of 3 by 4 has a diagonal of 5, so every side is widened by 5e-6.
    const double margin = 1e-6 * std::hypot(xMax - xMin, yMax - yMin);
    // A non-finite coordinate, or a diagonal that overflows, makes the widened box meaningless.
    if (!std::isfinite(margin)) return Nesting::Unclear;
    boxes.push_back({xMin - margin, xMax + margin, yMin - margin, yMax + margin, margin});
    firsts.push_back(first);
    first += size;
  }
  // Whether ring i's first vertex lies outside the widened extent of every ring but i and
  // `except`.
  const auto outsideOthers = [&](std::size_t i, std::size_t except) {
    for (std::size_t j = 0; j < rings; ++j) {
      if (j != i && j != except && boxes[j].Holds(x[firsts[i]], y[firsts[i]])) return false;
    }
    return true;
  };
  bool apart = true;
  for (std::size_t i = 0; i < rings && apart; ++i) apart = outsideOthers(i, i);
  if (apart) return Nesting::Apart;
  // For a shell with holes, ring 0's first vertex must lie clear of every other ring's box.
  // Otherwise a hole could hold it.
  if (!outsideOthers(0, 0)) return Nesting::Unclear;
  const std::span<const double> shellX = x.subspan(0, ringSizes[0]),
                                shellY = y.subspan(0, ringSizes[0]);
  // exact::Inside takes plane points, so ring 0 is copied once for every hole test.
  std::vector<exact::PlanePoint> shell(ringSizes[0]);
  for (std::size_t i = 0; i < shell.size(); ++i) shell[i] = {shellX[i], shellY[i]};
  for (std::size_t i = 1; i < rings; ++i) {
    const double px = x[firsts[i]], py = y[firsts[i]];
    // Each hole's first vertex must clear every other hole's box, except its own and the shell's.
    // It must also lie farther than the margin from each shell line and be exactly inside the
    // shell.
    if (!outsideOthers(i, 0) || !FarFromLines(px, py, shellX, shellY, boxes[0].margin) ||
        !exact::Inside({px, py}, shell))
      return Nesting::Unclear;
  }
  return Nesting::OneShellWithHoles;
}

}  // namespace platform::flat_ring
