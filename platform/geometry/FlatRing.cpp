// Measures of a ring of lines read from flat vertex arrays (see FlatRing.h).
#include "platform/geometry/FlatRing.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/geometry/GeometryMath.h"

namespace platform::flat_ring {

using namespace geometry_detail;

namespace {
Coordinate VertexAt(std::span<const double> x, std::span<const double> y, std::size_t i) {
  return Coordinate{x[i], y[i]};
}
}  // namespace

double Area(std::span<const double> x, std::span<const double> y) {
  const std::size_t n = x.size();
  if (n < 2) return 0;
  const Coordinate origin = VertexAt(x, y, 0);
  double swept = 0;
  for (std::size_t i = 0; i + 1 < n; ++i)
    swept += LineDoubleSweptArea(VertexAt(x, y, i), VertexAt(x, y, i + 1), origin);
  return -0.5 * swept;
}

double Length(std::span<const double> x, std::span<const double> y) {
  double length = 0;
  for (std::size_t i = 0; i + 1 < x.size(); ++i) length += std::hypot(x[i + 1] - x[i], y[i + 1] - y[i]);
  return length;
}

std::optional<Coordinate> Centroid(std::span<const double> x, std::span<const double> y) {
  const std::size_t n = x.size();
  if (n < 2) return std::nullopt;
  const Coordinate origin = VertexAt(x, y, 0);
  GreenIntegrals sum;
  const auto add = [&sum, &origin](const Coordinate& from, const Coordinate& to) {
    const GreenIntegrals g = LineGreenIntegrals(from, to, origin);
    sum.swept += g.swept;
    sum.x2dy += g.x2dy;
    sum.y2dx += g.y2dx;
  };
  for (std::size_t i = 0; i + 1 < n; ++i) add(VertexAt(x, y, i), VertexAt(x, y, i + 1));
  const Coordinate last = VertexAt(x, y, n - 1);
  if (!SameXY(origin, last)) add(last, origin);  // the closing line of an unclosed ring
  if (sum.swept == 0) return std::nullopt;
  return Coordinate{origin.X + sum.x2dy / sum.swept, origin.Y - sum.y2dx / sum.swept};
}

bool FirstVerticesOutsideOtherRings(std::span<const double> x, std::span<const double> y,
                                    std::span<const std::size_t> ringSizes) {
  const std::size_t rings = ringSizes.size();
  if (rings < 2) return true;
  struct Box {
    double xMin, xMax, yMin, yMax;
  };
  std::vector<Box> boxes;
  std::vector<std::size_t> firsts;
  boxes.reserve(rings);
  firsts.reserve(rings);
  std::size_t first = 0;
  for (const std::size_t size : ringSizes) {
    if (size == 0) return false;
    Box box{x[first], x[first], y[first], y[first]};
    for (std::size_t i = first + 1; i < first + size; ++i) {
      box.xMin = std::min(box.xMin, x[i]);
      box.xMax = std::max(box.xMax, x[i]);
      box.yMin = std::min(box.yMin, y[i]);
      box.yMax = std::max(box.yMax, y[i]);
    }
    const double margin = 1e-6 * std::hypot(box.xMax - box.xMin, box.yMax - box.yMin);
    if (!std::isfinite(margin)) return false;
    boxes.push_back({box.xMin - margin, box.xMax + margin, box.yMin - margin, box.yMax + margin});
    firsts.push_back(first);
    first += size;
  }
  for (std::size_t i = 0; i < rings; ++i) {
    const double px = x[firsts[i]], py = y[firsts[i]];
    for (std::size_t j = 0; j < rings; ++j) {
      if (i == j) continue;
      const Box& box = boxes[j];
      if (px >= box.xMin && px <= box.xMax && py >= box.yMin && py <= box.yMax) return false;
    }
  }
  return true;
}

}  // namespace platform::flat_ring
