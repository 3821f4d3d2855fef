// Tests of the multipoint measures: the planar centroid against GEOS, the spheroidal centroid
// against GeographicLib's geocentric conversions (through PROJ for projected layers),
// planetocentric data on Mars, and centroids that have no direction.
#include "quillon/calc_geometry/CalcGeometryMultipoint.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/CalcGeometryFixtures.h"

namespace quillon::test {
namespace {

using ::testing::HasSubstr;

using CalcGeometryMultipointMeasures = CalcGeometryTest;

// Each case becomes a one-feature multipoint layer; a layer with a coordinate system asks for
// boxes 1 and 3, one without asks for 1 and 2. The written centroid must match GEOS to 1e-9, and
// Points must equal the number of points given. For example, the repeated case (3,3),(3,3),(0,0)
// counts three points and has its centroid at (2,2), not at the midpoint (1.5,1.5) of the distinct
// points.
TEST_F(CalcGeometryMultipointMeasures, PlanarCentroidAndCountAgainstGeos) {
  struct Case {
    const char* name;
    std::string srs;
    std::vector<LonLat> points;
  };
  const std::vector<Case> cases = {
      {"a square's corners", "", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}},
      {"a repeated point counts twice", "", {{3, 3}, {3, 3}, {0, 0}}},
      {"one point", "", {{-17.25, 4.5}}},
      {"projected points", "EPSG:32633", {{500000, 4000000}, {500100, 4000050}, {499950, 4000300}}},
  };
  // The counter gives each case a layer name of its own, so no two cases write into the same
  // layer.
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LayerPlan plan{Store::Shapefile,
                         "multi" + std::to_string(n++),
                         wkbMultiPoint,
                         {MultipointWkt(c.points)},
                         c.srs};
    auto layer = MakeLayer(plan);
    // Any non-empty system is taken as projected here; the other cases store plain coordinates
    // with no system.
    const bool projected = !c.srs.empty();
    GeometryOptions options =
        Options(layer, projected ? std::vector<int>{1, 3} : std::vector<int>{1, 2});
    Run(options);
    const auto read = Read(plan);
    const auto geos = MeasureWithGeos(MultipointWkt(c.points));
    EXPECT_NEAR(*read[0].numbers.at("Cent_X"), geos.centroid[0], 1e-9);
    EXPECT_NEAR(*read[0].numbers.at("Cent_Y"), geos.centroid[1], 1e-9);
    EXPECT_EQ(read[0].numbers.at("Points"), static_cast<double>(c.points.size()));
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CalcGeometryMultipointMeasures, SpheroidalCentroidAgainstGeographicLib) {
  struct Case {
    const char* name;
    std::string srs;
    std::vector<LonLat> points;  // in the layer's coordinates
    double a, b;
    bool planetocentric;
    double tolerance;  // degrees, or metres for projected layers
  };
  const std::vector<Case> cases = {
      {"two points on the equator", "EPSG:4326", {{10, 0}, {20, 0}}, kWgsA, kWgsB, false, 1e-12},
      {"one point comes back", "EPSG:4326", {{12.5, 41.9}}, kWgsA, kWgsB, false, 1e-9},
      {"a cluster in Europe",
       "EPSG:4326",
       {{2.3, 48.9}, {13.4, 52.5}, {12.5, 41.9}},
       kWgsA,
       kWgsB,
       false,
       1e-8},
      {"across the antimeridian", "EPSG:4326", {{-170, 10}, {170, 12}}, kWgsA, kWgsB, false, 1e-8},
      {"planetocentric Mars",
       MarsWkt(),
       {{100, 20}, {105, 25}, {98, 22}},
       kMarsA,
       kMarsB,
       true,
       1e-8},
      {"projected points",
       "EPSG:32633",
       {{500000, 4000000}, {520000, 4010000}, {490000, 4030000}},
       kWgsA,
       kWgsB,
       false,
       1e-3},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LayerPlan plan{Store::Shapefile,
                         "multi" + std::to_string(n++),
                         wkbMultiPoint,
                         {MultipointWkt(c.points)},
                         c.srs};
    auto layer = MakeLayer(plan);
    // Only the UTM case is projected; the Mars case names a geographic system, so it stays in
    // degrees and asks for box 1 like the WGS84 cases.
    const bool projected = c.srs == "EPSG:32633";
    GeometryOptions options = Options(layer, {projected ? 2 : 1}, c.a, c.b, c.planetocentric);
    Run(options);
    const auto read = Read(plan);

    // The oracle: the points as longitudes and planetographic latitudes, their geocentric mean,
    // taken back into the layer's coordinates.
    std::vector<LonLat> geographic;
    for (const LonLat& p : c.points) {
      // The oracle works in longitude and latitude: projected points are first taken to WGS84
      // through PROJ, and planetocentric latitudes are turned into planetographic ones.
      LonLat g = projected ? LonLat(ProjTransform(c.srs, "EPSG:4326", p[0], p[1])) : p;
      if (c.planetocentric) g[1] = ToGraphic(g[1], c.a, c.b);
      geographic.push_back(g);
    }
    LonLat expected = GeocentricCentroid(geographic, c.a, c.b);
    // The mean goes back the same way in reverse order: first to a planetocentric latitude, then
    // into the layer's projection, so it is compared in the units the fields hold.
    if (c.planetocentric) expected[1] = ToCentric(expected[1], c.a, c.b);
    if (projected) expected = ProjTransform("EPSG:4326", c.srs, expected[0], expected[1]);
    const double longitude = *read[0].numbers.at("Sph_Cen_X");
    // The difference is wrapped by 360 degrees, so for the antimeridian case, whose mean longitude
    // lies near 180, a result written as 180 or as -180 both pass.
    EXPECT_NEAR(std::remainder(longitude - expected[0], 360.0), 0.0, c.tolerance);
    EXPECT_NEAR(*read[0].numbers.at("Sph_Cen_Y"), expected[1], c.tolerance);
  }
  EXPECT_TRUE(Reports().empty());
}

// Points whose geocentric mean lies at the spheroid's centre have no centroid: NoValue in both
// fields and a failed-calculation line, no error dialog; the count is written.
TEST_F(CalcGeometryMultipointMeasures, ACentroidWithoutDirectionIsListed) {
  // Feature 0 holds two opposite points on the equator and feature 1 holds the two poles, so each
  // geocentric mean is the spheroid's centre. Feature 2, at longitudes 0 and 90, has a mean whose
  // direction is longitude 45.
  const LayerPlan plan{Store::Shapefile,
                       "multi",
                       wkbMultiPoint,
                       {MultipointWkt({{0, 0}, {180, 0}}), MultipointWkt({{30, 90}, {30, -90}}),
                        MultipointWkt({{0, 0}, {90, 0}})},
                       "EPSG:4326"};
  auto layer = MakeLayer(plan);
  GeometryOptions options = Options(layer, {1, 2});
  const std::string report = Run(options);
  // Only features 0 and 1 must be listed; the third must compute normally.
  for (const char* oid : {"0", "1"}) {
    EXPECT_THAT(report, HasSubstr(std::string("  ** OID Value = ") + oid +
                                  ":  Sph. Centroid (The mean geocentric position of the points "
                                  "lies at the centre of the spheroid"));
  }
  const auto read = Read(plan);
  for (int i : {0, 1}) {
    EXPECT_EQ(read[i].numbers.at("Sph_Cen_X"), -9999.0);
    EXPECT_EQ(read[i].numbers.at("Sph_Cen_Y"), -9999.0);
    // The count is still written although the centroid failed.
    EXPECT_EQ(read[i].numbers.at("Points"), 2.0);
  }
  EXPECT_NEAR(*read[2].numbers.at("Sph_Cen_X"), 45.0, 1e-12);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace quillon::test
