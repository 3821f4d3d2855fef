// Synthetic polygons for the benchmarks that read and write shapefiles: irregular blobs in
// projected metres (WGS 1984 UTM zone 33N), one per cell of a grid over the zone, and their
// conversion to OGR polygons. The same seed gives the same polygons on every run, so that a
// benchmark's numbers can be compared across changes.
#pragma once

#include <ogr_geometry.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace quillon::bench {

constexpr double kPi = 3.14159265358979323846;

// A closed ring of (x, y) in projected metres; the last point repeats the first.
using Ring = std::vector<std::pair<double, double>>;

// One blob-shaped ring of `vertices` distinct points (plus the closing point) around (cx, cy),
// its radius varying by up to about a quarter around `radius` (metres). Clockwise, the
// orientation of an exterior ring in a shapefile; counter-clockwise (a hole's) when asked for.
// Draws from random, so the rings that follow depend on this one.
inline Ring Blob(std::mt19937_64& random, double cx, double cy, double radius, int vertices,
                 bool counterClockwise) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  double amplitude[4], phase[4];
  for (int h = 0; h < 4; ++h) {
    amplitude[h] = 0.12 * unit(random) / (h + 1);
    phase[h] = 2 * kPi * unit(random);
  }
  Ring ring;
  for (int k = 0; k < vertices; ++k) {
    const double t = -2 * kPi * k / vertices;  // clockwise
    double r = 1.0;
    for (int h = 0; h < 4; ++h) r += amplitude[h] * std::sin((h + 2) * t + phase[h]);
    r *= radius * (0.97 + 0.06 * unit(random));
    ring.emplace_back(cx + r * std::cos(t), cy + r * std::sin(t));
  }
  if (counterClockwise) std::reverse(ring.begin(), ring.end());
  ring.push_back(ring.front());
  return ring;
}

// The centre of grid cell i: cells 2,500 m wide, 200 to a row, rows 11,500 m apart, from the
// equator to about 54 degrees north for 100,000 cells.
inline std::pair<double, double> CellCentre(int i) {
  return {250000.0 + (i % 200) * 2500.0, 200000.0 + (i / 200) * 11500.0};
}

// `count` polygons, each a list of rings (exterior rings clockwise, holes counter-clockwise):
// blobs of 40 to 60 vertices and 300 to 1,100 m radius, a tenth with a hole of 12 vertices.
// With twoIslands a twentieth are instead two islands of half the vertices each, side by side.
inline std::vector<std::vector<Ring>> MakePolygons(int count, bool twoIslands) {
  std::mt19937_64 random(20261214);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> vertexCount(40, 60);
  std::vector<std::vector<Ring>> polygons;
  polygons.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const auto [cx, cy] = CellCentre(i);
    const double radius = 300.0 + 800.0 * unit(random);
    std::vector<Ring> rings;
    if (twoIslands && i % 20 == 7) {
      rings.push_back(
          Blob(random, cx - radius * 0.55, cy, radius * 0.4, vertexCount(random) / 2, false));
      rings.push_back(
          Blob(random, cx + radius * 0.55, cy, radius * 0.4, vertexCount(random) / 2, false));
    } else {
      rings.push_back(Blob(random, cx, cy, radius, vertexCount(random), false));
      if (i % 10 == 3) rings.push_back(Blob(random, cx, cy, radius * 0.3, 12, true));
    }
    polygons.push_back(std::move(rings));
  }
  return polygons;
}

// A feature's shape: one polygon, or the parts of a multipart polygon, each a list of rings.
using Shape = std::vector<std::vector<Ring>>;

// The single-part polygons of MakePolygons (a tenth with a hole), one shape each.
inline std::vector<Shape> SinglePartShapes(int count) {
  std::vector<Shape> shapes;
  shapes.reserve(static_cast<std::size_t>(count));
  for (auto& rings : MakePolygons(count, false)) shapes.push_back(Shape{std::move(rings)});
  return shapes;
}

// `count` multipart polygons: 2, 3 or 4 parts in turn, each a clockwise blob without holes,
// placed around the cell centre so that no two parts touch; 40 to 60 vertices shared out evenly
// between the parts (each part has its closing vertex besides).
inline std::vector<Shape> MultipartShapes(int count) {
  std::mt19937_64 random(20261215);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> vertexCount(40, 60);
  std::vector<Shape> shapes;
  shapes.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const auto [cx, cy] = CellCentre(i);
    const double radius = 300.0 + 800.0 * unit(random);
    const int parts = 2 + i % 3;
    const int vertices = vertexCount(random) / parts;
    Shape shape;
    for (int k = 0; k < parts; ++k) {
      const double angle = 2 * kPi * k / parts;
      shape.push_back({Blob(random, cx + 0.65 * radius * std::cos(angle),
                            cy + 0.65 * radius * std::sin(angle), 0.3 * radius, vertices, false)});
    }
    shapes.push_back(std::move(shape));
  }
  return shapes;
}

// A new OGR polygon of the rings in the order given (the caller owns it).
inline OGRPolygon* NewOgrPolygon(const std::vector<Ring>& rings) {
  auto* polygon = new OGRPolygon;
  for (const Ring& ring : rings) {
    auto* r = new OGRLinearRing;
    for (const auto& [x, y] : ring) r->addPoint(x, y);
    polygon->addRingDirectly(r);
  }
  return polygon;
}

}  // namespace quillon::bench
