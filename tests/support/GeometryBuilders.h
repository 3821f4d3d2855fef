// Test support: geometries built from plain (x, y) pairs, so that tables of cases can hold
// their shapes as lists of numbers.
//
// A ring is closed on the way (its last point joined back to its first); a polygon takes its
// rings in the order given, orientation as written (clockwise: exterior, counter-clockwise:
// interior). No geometry gets a spatial reference.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/geometry/Geometry.h"

namespace quillon::test {

// (x, y) pairs: longitude and latitude in degrees for geographic data.
using XYs = std::vector<std::array<double, 2>>;

inline std::vector<platform::Coordinate> ToCoordinates(const XYs& points) {
  std::vector<platform::Coordinate> coordinates;
  coordinates.reserve(points.size());
  for (const auto& p : points) coordinates.push_back(platform::Coordinate{p[0], p[1]});
  return coordinates;
}

inline platform::Multipoint MakeMultipoint(const XYs& points) {
  platform::Multipoint multipoint;
  for (const auto& p : points) multipoint.AddPoint(platform::Coordinate{p[0], p[1]});
  return multipoint;
}

inline platform::Ring MakeRing(const XYs& points) {
  return platform::Ring::FromPoints(ToCoordinates(points));
}

inline std::shared_ptr<platform::Polygon> MakePolygon(const std::vector<XYs>& rings) {
  auto polygon = std::make_shared<platform::Polygon>();
  for (const auto& ring : rings) polygon->AddRing(MakeRing(ring));
  return polygon;
}

// A square with its lower left corner at (x, y): one clockwise ring.
inline std::shared_ptr<platform::Polygon> Square(double x, double y, double size) {
  return MakePolygon({{{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}}});
}

}  // namespace quillon::test
