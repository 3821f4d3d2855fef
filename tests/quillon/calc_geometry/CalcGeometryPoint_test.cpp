// Tests of the point measures: coordinates as stored, longitude and latitude of projected points
// against PROJ (through the layer's own geographic system, no datum shift), and points that
// cannot be measured.
#include "quillon/calc_geometry/CalcGeometryPoint.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "support/CalcGeometryFixtures.h"

namespace quillon::test {
namespace {

using ::testing::HasSubstr;

using CalcGeometryPointMeasures = CalcGeometryTest;

TEST_F(CalcGeometryPointMeasures, CoordinatesAndLongitudeLatitudeByKind) {
  struct Case {
    const char* name;
    std::string srs;
    std::string geographic;  // PROJ's name of the layer's geographic system; "" when none
    std::vector<int> boxes;
    bool planetocentric;
    std::vector<LonLat> points;
  };
  const std::vector<Case> cases = {
      {"no coordinate system", "", "", {1}, false, {{-1234.5, 98765.25}, {0, 0}}},
      {"geographic", "EPSG:4326", "", {1}, false, {{-122.25, 37.75}, {179.5, -89.0}}},
      {"geographic planetocentric data are copied as stored",
       MarsWkt(),
       "",
       {1},
       true,
       {{137.4, -4.6}, {-10.0, 60.0}}},
      {"UTM 33 north",
       "EPSG:32633",
       "EPSG:4326",
       {1, 2},
       false,
       {{500000, 4649776.22482}, {712345.5, 5123456.25}}},
      {"British grid on its own datum",
       "EPSG:27700",
       "EPSG:4277",
       {1, 2},
       false,
       {{530000, 180000}, {400000, 1100000}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> wkts;
    for (const LonLat& p : c.points) wkts.push_back("POINT (" + CoordinatesWkt({p}) + ")");
    const LayerPlan plan{Store::Shapefile, "points" + std::to_string(n++), wkbPoint, wkts, c.srs};
    auto layer = MakeLayer(plan);
    GeometryOptions options = Options(layer, c.boxes, kMarsA, kMarsB, c.planetocentric);
    const std::string report = Run(options);
    ASSERT_THAT(report, HasSubstr("Successful"));
    const auto read = Read(plan);
    ASSERT_EQ(read.size(), c.points.size());
    const auto row = LookUpGeometryMeasure(platform::GeometryType::Point, KindOf(*layer), 1);
    for (std::size_t i = 0; i < read.size(); ++i) {
      EXPECT_NEAR(*read[i].numbers.at(std::string(row->FirstField)), c.points[i][0], 1e-9);
      EXPECT_NEAR(*read[i].numbers.at(std::string(row->SecondField)), c.points[i][1], 1e-9);
      if (c.geographic.empty()) continue;
      const auto expected = ProjTransform(c.srs, c.geographic, c.points[i][0], c.points[i][1]);
      EXPECT_NEAR(*read[i].numbers.at("Longitude"), expected[0], 1e-9);
      EXPECT_NEAR(*read[i].numbers.at("Latitude"), expected[1], 1e-9);
    }
  }
  EXPECT_TRUE(Reports().empty());
}

// A projection that fails for one point gives NoValue in its two fields and a failed-calculation
// line; the stored coordinates are still written. A point with an infinite coordinate is
// measured like any other: its measures get NoValue and a line each, and its shape stays.
TEST_F(CalcGeometryPointMeasures, PointsThatCannotBeMeasured) {
  const LayerPlan plan{Store::Shapefile,
                       "points",
                       wkbPoint,
                       {"POINT (500000 4000000)", "POINT (1e10 1e10)", "POINT (500000 4000000)"},
                       "EPSG:32633"};
  WriteLayer(folder_.Path(), plan);
  PatchVertex(folder_.Path(), plan, 2, 0, std::numeric_limits<double>::infinity(), 4000000);
  auto layer = OpenLayer(plan);
  GeometryOptions options = Options(layer, {1, 2});
  const std::string report = Run(options);
  EXPECT_THAT(report, HasSubstr("  ** OID Value = 1:  Longitude / Latitude ("));
  EXPECT_THAT(report,
              HasSubstr("  ** OID Value = 2:  Coordinates (the coordinates are not finite"));
  EXPECT_THAT(report, testing::Not(HasSubstr("Not updated")));
  const auto read = Read(plan);
  EXPECT_EQ(read[1].numbers.at("X_Coord"), 1e10);
  EXPECT_EQ(read[1].numbers.at("Longitude"), -9999.0);
  EXPECT_EQ(read[1].numbers.at("Latitude"), -9999.0);
  EXPECT_EQ(read[2].numbers.at("X_Coord"), -9999.0);
  EXPECT_NEAR(*read[0].numbers.at("Longitude"), 15.0, 1e-9);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace quillon::test
