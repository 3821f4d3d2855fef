// Measures of a ring of lines read from flat vertex arrays (see FlatRing.h).
#include "platform/geometry/FlatRing.h"

#include <cmath>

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

}  // namespace platform::flat_ring
