// The GEOS adapter: non-finite coordinates never reach GEOS, GEOS failures arrive as
// platform::Error carrying GEOS's message, and repair keeps only polygons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Error.h"
#include "platform/geometry/GeosAdapter.h"

namespace {

using platform::Coordinate;
namespace geos = platform::geos;

TEST(GeometryGeosAdapter, RefusesNonFiniteCoordinatesAndShortRings) {
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    try {
      geos::MakeLinearRing({{0, 0}, {0, 1}, {bad, 1}, {0, 0}});
      ADD_FAILURE() << bad;
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.Description(), "Geometry has a coordinate that is not a finite number");
    }
  }
  EXPECT_THROW(geos::MakeLinearRing({{0, 0}, {1, 1}}), platform::Error);
}

TEST(GeometryGeosAdapter, GeosFailuresCarryGeosMessage) {
  GEOSGeometry* point = GEOSGeom_createPointFromXY_r(geos::Context(), 1, 2);
  try {
    geos::MakePolygon(geos::GeosGeometry(point), {});  // a shell must be a linear ring
    ADD_FAILURE() << "GEOS accepted a point as a shell";
  } catch (const platform::Error& e) {
    EXPECT_NE(e.Description().find("GEOS building a polygon failed: "), std::string::npos);
    EXPECT_GT(e.Description().size(), std::string("GEOS building a polygon failed: ").size());
  }
}

TEST(GeometryGeosAdapter, RepairOfABowTieGivesTwoPolygons) {
  std::vector<geos::GeosGeometry> polygons;
  polygons.push_back(geos::MakePolygon(geos::MakeLinearRing({{0, 0}, {2, 2}, {2, 0}, {0, 2}}), {}));
  const geos::GeosGeometry bowTie = geos::MakeMultiPolygon(std::move(polygons));
  EXPECT_FALSE(geos::IsValid(bowTie));
  const auto repaired = geos::PolygonRings(geos::MakeValidPolygonal(bowTie));
  ASSERT_EQ(repaired.size(), 2u);
  for (const auto& rings : repaired) {
    ASSERT_EQ(rings.size(), 1u);     // a shell, no holes
    EXPECT_EQ(rings[0].size(), 4u);  // a closed triangle
  }
  const Coordinate inside = geos::PointOnSurface(bowTie);
  EXPECT_TRUE(std::isfinite(inside.X));
}

TEST(GeometryGeosAdapter, PointsLinesAndRingsGoBothWaysWithZ) {
  // With Z: kept both ways; M never reaches GEOS.
  const std::vector<Coordinate> line = {{0, 0, 1, 9}, {1, 0, 2, 9}, {1, 1, platform::kNaN, 9}};
  const auto lines = geos::LineCoordinates(geos::MakeLineString(line));
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_EQ(lines[0].size(), 3u);
  EXPECT_EQ(lines[0][1].X, 1);
  EXPECT_EQ(lines[0][1].Z, 2);
  EXPECT_TRUE(std::isnan(lines[0][2].Z));
  EXPECT_TRUE(std::isnan(lines[0][0].M));
  // Without any Z: NaN back.
  std::vector<geos::GeosGeometry> parts;
  parts.push_back(geos::MakePoint({3, 4}));
  parts.push_back(geos::MakePoint({}));  // empty: built, then skipped by the reader
  parts.push_back(geos::MakePoint({5, 6, 7}));
  parts.push_back(geos::MakePolygon(geos::MakeLinearRing({{0, 0, 1}, {0, 1, 2}, {1, 1, 3}}), {}));
  const geos::GeosGeometry collection = geos::MakeCollection(std::move(parts));
  const auto points = geos::PointCoordinates(collection);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].Y, 4);
  EXPECT_TRUE(std::isnan(points[0].Z));
  EXPECT_EQ(points[1].Z, 7);
  const auto polygons = geos::PolygonRings(collection);
  ASSERT_EQ(polygons.size(), 1u);
  ASSERT_EQ(polygons[0][0].size(), 4u);  // closed on the way
  EXPECT_EQ(polygons[0][0][3].Z, 1);
  EXPECT_TRUE(geos::LineCoordinates(collection).empty());  // a polygon is not a line

  EXPECT_THROW(geos::MakeLineString({{0, 0}}), platform::Error);
  EXPECT_THROW(geos::MakeLineString({{0, 0}, {1, HUGE_VAL}}), platform::Error);
}

}  // namespace
