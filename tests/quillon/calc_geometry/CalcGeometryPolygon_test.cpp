// Tests of the polygon measures: planar ones against GEOS, spherical areas against a spherical
// excess of our own, spheroidal perimeters against GeographicLib, projected layers through PROJ,
// planetocentric Mars data, and awkward shapes (no area, a figure-eight ring).
#include "quillon/calc_geometry/CalcGeometryPolygon.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "quillon/geodesy/SphericalArea.h"
#include "support/CalcGeometryFixtures.h"

namespace quillon::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr double kNoValue = -9999.0;

// A closed ring around (x, y) with half-sides (dx, dy), clockwise.
std::vector<LonLat> Box(double x, double y, double dx, double dy) {
  return {{x - dx, y - dy}, {x - dx, y + dy}, {x + dx, y + dy}, {x + dx, y - dy}, {x - dx, y - dy}};
}
// The same ring counter-clockwise (a hole).
std::vector<LonLat> Hole(double x, double y, double dx, double dy) {
  auto ring = Box(x, y, dx, dy);
  std::reverse(ring.begin(), ring.end());
  return ring;
}
// A ring without its closing vertex, as the oracles take it.
std::vector<LonLat> Open(std::vector<LonLat> ring) {
  ring.pop_back();
  return ring;
}

class CalcGeometryPolygonMeasures : public CalcGeometryTest {
 protected:
  // Every measure of the case (boxes 1 to 5) on a one-feature layer of the ring, in a shapefile
  // of that name with that spatial reference ("" for none); the report lists no failure. The
  // feature's values as written.
  std::map<std::string, std::optional<double>> MeasureRing(const std::vector<LonLat>& ring,
                                                           const std::string& name,
                                                           const std::string& srs) {
    const LayerPlan plan{Store::Shapefile, name, wkbPolygon, {PolygonWkt({ring})}, srs};
    auto layer = MakeLayer(plan);
    GeometryOptions options = Options(layer, {1, 2, 3, 4, 5});
    EXPECT_THAT(Run(options), Not(HasSubstr("Failed Calculations")));
    return Read(plan).at(0).numbers;
  }
};

TEST_F(CalcGeometryPolygonMeasures, PlanarMeasuresAgainstGeos) {
  struct Case {
    const char* name;
    Parts rings;
    int parts;
  };
  const std::vector<Case> cases = {
      {"a square of side 10", {Box(5, 5, 5, 5)}, 1},
      {"a square with a square hole", {Box(5, 5, 5, 5), Hole(5, 5, 1, 1)}, 1},
      {"two islands", {Box(5, 5, 5, 5), Box(30, 5, 2, 3)}, 2},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string wkt = c.parts == 2 ? "MULTIPOLYGON (((" + CoordinatesWkt(c.rings[0]) +
                                               ")), ((" + CoordinatesWkt(c.rings[1]) + ")))"
                                         : PolygonWkt(c.rings);
    const LayerPlan plan{Store::Shapefile, "parcels" + std::to_string(n++), wkbPolygon, {wkt}};
    auto layer = MakeLayer(plan);
    GeometryOptions options = Options(layer, {1, 2, 3, 4, 5});
    EXPECT_THAT(Run(options), Not(HasSubstr("Failed Calculations")));
    const auto readBack = Read(plan);
    const auto& v = readBack[0].numbers;
    const auto geos = MeasureWithGeos(wkt);
    std::size_t vertices = 0;
    for (const auto& ring : c.rings) vertices += ring.size();
    EXPECT_NEAR(*v.at("Poly_Area"), geos.area, 1e-9);
    EXPECT_NEAR(*v.at("X_Coord"), geos.centroid[0], 1e-9);
    EXPECT_NEAR(*v.at("Y_Coord"), geos.centroid[1], 1e-9);
    EXPECT_NEAR(*v.at("Length"), geos.length, 1e-9);
    EXPECT_EQ(*v.at("Parts"), static_cast<double>(c.parts));
    EXPECT_EQ(*v.at("Vertices"), static_cast<double>(vertices));
  }
  EXPECT_TRUE(Reports().empty());
}

// Geographic layers: the spherical area of every ring (holes subtract) against our own spherical
// excess, the perimeter of every ring against GeographicLib, the centroid of a polygon symmetric
// about a meridian and the equator at their crossing; planetocentric Mars data measured on
// planetographic latitudes, the centroid written back planetocentric, counts as stored.
TEST_F(CalcGeometryPolygonMeasures, GeographicPolygonsAgainstIndependentOracles) {
  struct Case {
    const char* name;
    std::string srs;
    Parts rings;
    double a, b;
    bool planetocentric;
  };
  const std::vector<Case> cases = {
      {"a box on the equator", "EPSG:4326", {Box(20, 0, 1, 2)}, kWgsA, kWgsB, false},
      {"a box with a hole",
       "EPSG:4326",
       {Box(-60, 0, 3, 3), Hole(-60, 0, 1, 1)},
       kWgsA,
       kWgsB,
       false},
      {"a large box in the north", "EPSG:4326", {Box(10, 60, 20, 10)}, kWgsA, kWgsB, false},
      {"planetocentric Mars", MarsWkt(), {Box(137, 30, 2, 3)}, kMarsA, kMarsB, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LayerPlan plan{Store::Shapefile,
                         "parcels" + std::to_string(n++),
                         wkbPolygon,
                         {PolygonWkt(c.rings)},
                         c.srs};
    auto layer = MakeLayer(plan);
    GeometryOptions options = Options(layer, {1, 2, 3, 4, 5}, c.a, c.b, c.planetocentric);
    EXPECT_THAT(Run(options), Not(HasSubstr("Failed Calculations")));
    const auto readBack = Read(plan);
    const auto& v = readBack[0].numbers;

    Parts graphic = c.rings;
    if (c.planetocentric)
      for (auto& ring : graphic)
        for (auto& p : ring) p[1] = ToGraphic(p[1], c.a, c.b);
    double area = 0, perimeter = 0;
    std::size_t vertices = 0;
    for (const auto& ring : graphic) {
      area += SphericalRingArea(Open(ring), c.a, c.b);
      perimeter += GeodesicPerimeter(Open(ring), c.a, c.b);
      vertices += ring.size();
    }
    EXPECT_NEAR(*v.at("Sph_Area"), area, 1e-9 * area);
    EXPECT_NEAR(*v.at("Sph_Len"), perimeter, 1e-3);
    EXPECT_EQ(*v.at("Parts"), 1.0);
    EXPECT_EQ(*v.at("Vertices"), static_cast<double>(vertices));
    if (c.rings[0][0][1] == -c.rings[0][1][1]) {  // symmetric about the equator
      const double middle = (c.rings[0][0][0] + c.rings[0][2][0]) / 2;
      EXPECT_NEAR(*v.at("Longitude"), middle, 1e-9);
      EXPECT_NEAR(*v.at("Latitude"), 0.0, 1e-9);
    }
    if (c.planetocentric) {
      // The library's centroid of the planetographic polygon, turned back to planetocentric.
      auto polygon = std::make_shared<platform::Polygon>();
      for (const auto& ring : graphic) {
        std::vector<platform::Coordinate> coordinates;
        for (const auto& p : ring) coordinates.push_back({p[0], p[1]});
        polygon->AddRing(platform::Ring::FromPoints(coordinates));
      }
      double longitude = 0, latitude = 0;
      MyGeometricOperations::SphericalPolygonArea2(polygon.get(), true, longitude, latitude, c.a,
                                                   c.b);
      EXPECT_NEAR(*v.at("Longitude"), longitude, 1e-9);
      EXPECT_NEAR(*v.at("Latitude"), ToCentric(latitude, c.a, c.b), 1e-9);
      EXPECT_GT(std::abs(*v.at("Latitude") - latitude), 0.1);  // the conversion shows
    }
  }
  EXPECT_TRUE(Reports().empty());
}

// Projected layers: planar measures against GEOS; spherical area, centroid and spheroidal
// perimeter on the polygon taken into the layer's geographic system by PROJ, the centroid
// projected back. The polygon is a box in longitude and latitude about the zone's central
// meridian and the equator, so its spherical centroid is at (15, 0), that is (500000, 0).
TEST_F(CalcGeometryPolygonMeasures, ProjectedPolygonsAgainstProjGeosAndOracles) {
  const std::string utm = "EPSG:32633";
  std::vector<LonLat> geographic = Box(15, 0, 1, 1);
  std::vector<LonLat> projected;
  for (const LonLat& p : geographic) {
    // On the geodatabase's 0.0001 m grid, so the stored vertices are the ones measured here.
    const auto xy = ProjTransform("EPSG:4326", utm, p[0], p[1]);
    projected.push_back({std::round(xy[0] * 1e4) / 1e4, std::round(xy[1] * 1e4) / 1e4});
  }
  const LayerPlan plan{Store::FileGdb, "parcels", wkbPolygon, {PolygonWkt({projected})}, utm};
  const LayerPlan alone{Store::FileGdb, "alone", wkbPolygon, {PolygonWkt({projected})}, utm};
  WriteLayer(folder_.Path(), plan);
  WriteLayer(folder_.Path(), alone);
  auto layer = OpenLayer(plan);
  GeometryOptions options = Options(layer, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_THAT(Run(options), Not(HasSubstr("Failed Calculations")));
  const auto readBack = Read(plan);
  const auto& v = readBack[0].numbers;
  const auto geos = MeasureWithGeos(PolygonWkt({projected}));
  EXPECT_NEAR(*v.at("Plan_Area"), geos.area, 1e-6 * geos.area);
  EXPECT_NEAR(*v.at("Cent_X"), geos.centroid[0], 1e-6);
  EXPECT_NEAR(*v.at("Cent_Y"), geos.centroid[1], 1e-6);
  EXPECT_NEAR(*v.at("Pl_Perim"), geos.length, 1e-6);
  const double area = SphericalRingArea(Open(geographic), kWgsA, kWgsB);
  EXPECT_NEAR(*v.at("Sph_Area"), area, 1e-9 * area);
  EXPECT_NEAR(*v.at("Sph_Cen_X"), 500000.0, 1e-3);
  EXPECT_NEAR(*v.at("Sph_Cen_Y"), 0.0, 1e-3);
  EXPECT_NEAR(*v.at("Sph_Perim"), GeodesicPerimeter(Open(geographic), kWgsA, kWgsB), 1e-3);
  EXPECT_EQ(*v.at("Parts"), 1.0);
  EXPECT_EQ(*v.at("Vertices"), 5.0);

  // The spherical centroid without the spherical area: written, and no area field made.
  auto aloneLayer = OpenLayer(alone);
  options = Options(aloneLayer, {4});
  Run(options);
  const auto readAlone = Read(alone);
  const auto& w = readAlone[0].numbers;
  EXPECT_NEAR(*w.at("Sph_Cen_X"), 500000.0, 1e-3);
  EXPECT_EQ(w.count("Sph_Area"), 0u);
  EXPECT_TRUE(Reports().empty());
}

// A ring of two clockwise lobes sharing one vertex, stored as one ring. Clean-up splits it into
// one exterior ring per lobe; every measure counts both lobes (the spheroidal perimeter once took
// the first lobe only, half the length, when it came after the spherical area).
TEST_F(CalcGeometryPolygonMeasures, BothLobesOfARingThatTouchesItselfCount) {
  const std::vector<LonLat> lobes = {{10, 20}, {10, 21}, {11, 21}, {11, 22}, {12, 22},
                                     {12, 21}, {11, 21}, {11, 20}, {10, 20}};
  {
    SCOPED_TRACE("no coordinate system");
    const auto v = MeasureRing(lobes, "planar", "");
    const auto geos = MeasureWithGeos(PolygonWkt({lobes}));
    EXPECT_NEAR(*v.at("Poly_Area"), geos.area, 1e-9);
    EXPECT_NEAR(*v.at("X_Coord"), geos.centroid[0], 1e-9);
    EXPECT_NEAR(*v.at("Y_Coord"), geos.centroid[1], 1e-9);
    EXPECT_NEAR(*v.at("Length"), geos.length, 1e-9);
  }
  {
    SCOPED_TRACE("geographic, every measure");
    const auto v = MeasureRing(lobes, "geographic", "EPSG:4326");
    const double area = SphericalRingArea(Open(lobes), kWgsA, kWgsB);
    EXPECT_NEAR(*v.at("Sph_Area"), area, 1e-9 * area);
    EXPECT_NEAR(*v.at("Sph_Len"), GeodesicLength({lobes}, kWgsA, kWgsB), 1e-3);
    // The lobes are images of each other by a shift of one degree east and north.
    EXPECT_NEAR(*v.at("Longitude"), 11.0, 1e-2);
    EXPECT_NEAR(*v.at("Latitude"), 21.0, 1e-2);
    EXPECT_EQ(*v.at("Vertices"), 9.0);
  }
  EXPECT_TRUE(Reports().empty());
}

// A square stored with one vertex repeated: the vertex count is every stored vertex (the reader
// once dropped the repeat and counted 5), and every other measure is the plain square's.
TEST_F(CalcGeometryPolygonMeasures, ARepeatedVertexIsCountedAndChangesNoOtherMeasure) {
  const std::vector<LonLat> square = {{10, 20}, {10, 21}, {11, 21}, {11, 21}, {11, 20}, {10, 20}};
  const std::vector<LonLat> plain = {{10, 20}, {10, 21}, {11, 21}, {11, 20}, {10, 20}};
  {
    SCOPED_TRACE("no coordinate system");
    const auto v = MeasureRing(square, "planar", "");
    EXPECT_EQ(*v.at("Vertices"), 6.0);
    EXPECT_EQ(*v.at("Parts"), 1.0);
    EXPECT_NEAR(*v.at("Poly_Area"), 1.0, 1e-12);
    EXPECT_NEAR(*v.at("Length"), 4.0, 1e-12);
    EXPECT_NEAR(*v.at("X_Coord"), 10.5, 1e-12);
    EXPECT_NEAR(*v.at("Y_Coord"), 20.5, 1e-12);
  }
  {
    SCOPED_TRACE("geographic");
    const auto v = MeasureRing(square, "geographic", "EPSG:4326");
    EXPECT_EQ(*v.at("Vertices"), 6.0);
    EXPECT_EQ(*v.at("Parts"), 1.0);
    const double area = SphericalRingArea(Open(plain), kWgsA, kWgsB);
    EXPECT_NEAR(*v.at("Sph_Area"), area, 1e-9 * area);
    EXPECT_NEAR(*v.at("Sph_Len"), GeodesicPerimeter(Open(plain), kWgsA, kWgsB), 1e-3);
  }
  EXPECT_TRUE(Reports().empty());
}

// What a user gets for a polygon without area and for a figure-eight ring: the values of the
// rings as stored, NoValue with a failed-calculation line where a measure needs an area or an
// exterior ring, NoValue without a line for the spherical centroid of a polygon whose
// spherical area is not above zero; nothing crashes and no error dialog opens.
TEST_F(CalcGeometryPolygonMeasures, PolygonsWithoutAreaAndFigureEights) {
  const std::string figureEight = "POLYGON ((0 0, 0 10, 10 0, 10 10, 0 0))";
  const std::string flat = "POLYGON ((0 0, 0 10, 0 20, 0 0))";
  {
    SCOPED_TRACE("no coordinate system");
    const LayerPlan plan{Store::Shapefile, "planar", wkbPolygon, {figureEight, flat}};
    auto layer = MakeLayer(plan);
    GeometryOptions options = Options(layer, {1, 2, 3, 4, 5});
    const std::string report = Run(options);
    const auto read = Read(plan);
    for (int i : {0, 1}) {
      const auto& v = read[i].numbers;
      EXPECT_EQ(v.at("Poly_Area"), 0.0);
      EXPECT_EQ(v.at("X_Coord"), kNoValue);
      EXPECT_EQ(v.at("Parts"), 0.0);
      EXPECT_EQ(v.at("Vertices"), i == 0 ? 5.0 : 4.0);
      EXPECT_THAT(report, HasSubstr("  ** OID Value = " + std::to_string(i) + ":  Centroid ("));
    }
    EXPECT_NEAR(*read[0].numbers.at("Length"), 20 + 2 * std::sqrt(200.0), 1e-9);
    EXPECT_NEAR(*read[1].numbers.at("Length"), 40.0, 1e-9);
  }
  {
    SCOPED_TRACE("geographic");
    const LayerPlan plan{Store::Shapefile,
                         "geographic",
                         wkbPolygon,
                         {"POLYGON ((10 0, 10 1, 11 0, 11 1, 10 0))"},
                         "EPSG:4326"};
    auto layer = MakeLayer(plan);
    GeometryOptions options = Options(layer, {1, 2, 3, 4, 5});
    const std::string report = Run(options);
    const auto readBack = Read(plan);
    const auto& v = readBack[0].numbers;
    EXPECT_NEAR(*v.at("Sph_Area"), 0.0, 1e-3);
    EXPECT_EQ(v.at("Longitude"), kNoValue);
    EXPECT_EQ(v.at("Latitude"), kNoValue);
    EXPECT_THAT(report, Not(HasSubstr("Sph. Centroid (")));
    EXPECT_EQ(v.at("Sph_Len"), kNoValue);
    EXPECT_THAT(report, HasSubstr("  ** OID Value = 0:  Perimeter Length ("));
    EXPECT_EQ(v.at("Vertices"), 5.0);
  }
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace quillon::test
