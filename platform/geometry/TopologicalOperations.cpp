// Topological operations on whole geometries (see TopologicalOperations.h): conversion of the
// model's shapes to GEOS and back, and the operations built on it.
#include "platform/geometry/TopologicalOperations.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/core/Error.h"
#include "platform/geometry/GeosAdapter.h"

namespace platform {
namespace {

// The topological dimension of a shape kind union accepts: 0 points, 1 lines, 2 areas.
int DimensionOf(const Geometry& shape) {
  switch (shape.Type()) {
    case GeometryType::Point:
    case GeometryType::Multipoint:
      return 0;
    case GeometryType::Polyline:
      return 1;
    case GeometryType::Polygon:
      return 2;
    default:
      Raise(ErrorNumber::InvalidArgument,
            "Only points, multipoints, polylines and polygons can be combined: geometry type " +
                std::to_string(static_cast<int>(shape.Type())) + " cannot");
  }
}

// Appends the GEOS points of a point or multipoint (empty points skipped).
void AppendGeosPoints(const Geometry& shape, std::vector<geos::GeosGeometry>& out) {
  auto append = [&out](const Coordinate& c) {
    if (!std::isnan(c.X) && !std::isnan(c.Y)) out.push_back(geos::MakePoint(c));
  };
  if (shape.Type() == GeometryType::Point) {
    append(static_cast<const Point&>(shape).Coords());
  } else {
    for (const Coordinate& c : static_cast<const Multipoint&>(shape).Coordinates()) append(c);
  }
}

// Appends one GEOS line string per path of the polyline (true curves linearised; paths with
// fewer than 2 points skipped).
void AppendGeosLines(const Polyline& polyline, std::vector<geos::GeosGeometry>& out) {
  for (std::int32_t i = 0; i < polyline.PathCount(); ++i) {
    const std::vector<Coordinate> points = polyline.PathAt(i).Densified(0);
    if (points.size() >= 2) out.push_back(geos::MakeLineString(points));
  }
}

// Appends one GEOS polygon per exterior ring of the polygon once cleaned up by Simplify (which
// leaves each exterior ring followed by its holes); true curves linearised.
void AppendGeosPolygons(const Polygon& polygon, std::vector<geos::GeosGeometry>& out) {
  Polygon clean(polygon);
  clean.Simplify();
  geos::GeosGeometry shell;
  std::vector<geos::GeosGeometry> holes;
  auto flush = [&]() {
    if (shell) out.push_back(geos::MakePolygon(std::move(shell), std::move(holes)));
    shell = geos::GeosGeometry();
    holes.clear();
  };
  for (std::int32_t i = 0; i < clean.RingCount(); ++i) {
    const Ring& ring = clean.RingAt(i);
    geos::GeosGeometry linear = geos::MakeLinearRing(ring.Densified(0));
    if (ring.Area() > 0) {
      flush();
      shell = std::move(linear);
    } else {
      holes.push_back(std::move(linear));
    }
  }
  flush();
}

// Appends the GEOS parts of a shape of a kind union accepts.
void AppendGeos(const Geometry& shape, std::vector<geos::GeosGeometry>& out) {
  switch (shape.Type()) {
    case GeometryType::Polyline:
      AppendGeosLines(static_cast<const Polyline&>(shape), out);
      break;
    case GeometryType::Polygon:
      AppendGeosPolygons(static_cast<const Polygon&>(shape), out);
      break;
    default:
      AppendGeosPoints(shape, out);
  }
}

// The model's polygon for a polygonal GEOS geometry: each shell turned clockwise and followed by
// its holes turned counter-clockwise.
std::shared_ptr<Polygon> PolygonFromGeos(const geos::GeosGeometry& geometry) {
  auto polygon = std::make_shared<Polygon>();
  for (const auto& rings : geos::PolygonRings(geometry)) {
    for (std::size_t r = 0; r < rings.size(); ++r) {
      Ring ring = Ring::FromPoints(rings[r]);
      if ((ring.Area() > 0) != (r == 0)) ring.Reverse();
      polygon->AddRing(std::move(ring));
    }
  }
  return polygon;
}

std::shared_ptr<Polyline> PolylineFromGeos(const geos::GeosGeometry& geometry) {
  auto polyline = std::make_shared<Polyline>();
  for (const auto& line : geos::LineCoordinates(geometry)) {
    polyline->AddPath(Path::FromPoints(line));
  }
  return polyline;
}

std::shared_ptr<Multipoint> MultipointFromGeos(const geos::GeosGeometry& geometry) {
  auto multipoint = std::make_shared<Multipoint>();
  for (const Coordinate& c : geos::PointCoordinates(geometry)) multipoint->AddPoint(c);
  return multipoint;
}

}  // namespace

GeometryPtr ConstructUnion(const std::vector<GeometryPtr>& shapes) {
  const Geometry* first = nullptr;
  for (const GeometryPtr& shape : shapes) {
    if (shape) {
      first = shape.get();
      break;
    }
  }
  if (!first) return std::make_shared<GeometryBag>();
  const int dimension = DimensionOf(*first);
  std::vector<geos::GeosGeometry> parts;
  for (const GeometryPtr& shape : shapes) {
    if (!shape || shape->IsEmpty()) continue;
    if (DimensionOf(*shape) != dimension) {
      Raise(ErrorNumber::InvalidArgument,
            "Shapes of different dimensions (points, lines, areas) cannot be combined");
    }
    AppendGeos(*shape, parts);
  }
  GeometryPtr result;
  if (parts.empty()) {
    if (dimension == 0) result = std::make_shared<Multipoint>();
    if (dimension == 1) result = std::make_shared<Polyline>();
    if (dimension == 2) result = std::make_shared<Polygon>();
  } else {
    const geos::GeosGeometry merged = geos::UnaryUnion(geos::MakeCollection(std::move(parts)));
    if (dimension == 0) result = MultipointFromGeos(merged);
    if (dimension == 1) result = PolylineFromGeos(geos::LineMerge(merged));
    if (dimension == 2) result = PolygonFromGeos(merged);
  }
  result->SetSpatialReference(first->SpatialReference());
  return result;
}

}  // namespace platform
