// Tests of the polygon measures: planar ones against GEOS, spherical areas against a spherical
// excess of our own, spheroidal perimeters against GeographicLib, projected layers through PROJ,
// planetocentric Mars data, and awkward shapes (no area, a figure-eight ring).
#include "quillon/calc_geometry/CalcGeometryPolygon.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "platform/geodatabase/Cursor.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/geodesy/PolygonPerimeter.h"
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

namespace mgo = MyGeometricOperations;

// The values the measures of a projected polygon take from its shape: the planar ones on the
// shape as stored, the spherical area and the spheroidal perimeter on its copy projected into
// the geographic system and simplified (the spherical area snaps that copy to its grid, so a
// perimeter measured after it measures the snapped copy). NoValue where a measure fails.
std::map<std::string, double> ShapePathValues(const platform::Polygon& shape,
                                              bool perimeterFirst) {
  std::map<std::string, double> values;
  values["Plan_Area"] = shape.Area();
  values["Pl_Perim"] = shape.Length();
  values["Parts"] = shape.ExteriorRingCount();
  values["Vertices"] = shape.PointCount();
  auto working = std::static_pointer_cast<platform::Polygon>(shape.Clone());
  platform::Project(*working, shape.SpatialReference()->GeographicCoordinateSystem());
  working->Simplify();
  const auto perimeter = [&] {
    ErrorHandling::ReportCollector collector;
    bool outlined = false;
    const double length = mgo::SpheroidalPolygonPerimeter2(working.get(), kWgsA, kWgsB, outlined);
    values["Sph_Perim"] = collector.Empty() && outlined ? length : kNoValue;
  };
  if (perimeterFirst) perimeter();
  {
    ErrorHandling::ReportCollector collector;
    double unusedLongitude = 0, unusedLatitude = 0;
    const double area = mgo::SphericalPolygonArea2(working.get(), false, unusedLongitude,
                                                   unusedLatitude, kWgsA, kWgsB);
    values["Sph_Area"] = collector.Empty() ? area : kNoValue;
  }
  if (!perimeterFirst) perimeter();
  return values;
}

// Rings of a projected layer, most of them measured straight from their stored coordinates:
// every value written is the one the shape gives, bit for bit, whatever way the feature takes
// (a ring proved simple, one that must be turned clockwise, one the clean-up must repair, one
// with a repeated vertex, a hole, islands apart, islands within each other's box, islands
// touching, sides of a slit closer or farther than snapping reaches), and whatever the order
// of the requests
// (the spheroidal perimeter before the spherical area measures the ring before it is snapped).
TEST_F(CalcGeometryPolygonMeasures, StoredCoordinatesGiveTheShapesValuesBitForBit) {
  const std::string utm = "EPSG:32633";
  // Longitude and latitude into the layer's system, on the geodatabase's 0.0001 m grid.
  const auto projected = [&utm](const std::vector<LonLat>& ring) {
    std::vector<LonLat> out;
    for (const LonLat& p : ring) {
      const auto xy = ProjTransform("EPSG:4326", utm, p[0], p[1]);
      out.push_back({std::round(xy[0] * 1e4) / 1e4, std::round(xy[1] * 1e4) / 1e4});
    }
    return out;
  };
  const std::vector<LonLat> pentagon = {{14.2, 45.1}, {14.25, 45.3}, {14.6, 45.35},
                                        {14.7, 45.12}, {14.4, 44.95}, {14.2, 45.1}};
  std::vector<LonLat> anticlockwise = pentagon;
  std::reverse(anticlockwise.begin(), anticlockwise.end());
  const std::vector<LonLat> lobes = {{15, 20}, {15, 21}, {16, 21}, {16, 22}, {17, 22},
                                     {17, 21}, {16, 21}, {16, 20}, {15, 20}};
  const std::vector<LonLat> repeated = {{15, 20}, {15, 21}, {16, 21}, {16, 21}, {16, 20}, {15, 20}};
  const std::vector<LonLat> spike = {{15, 20}, {15, 21}, {16, 21}, {16.5, 21}, {16, 21},
                                     {16, 20}, {15, 20}};
  const std::vector<LonLat> lShape = {{15, 10}, {15, 11}, {15.5, 11}, {15.5, 10.5},
                                      {16, 10.5}, {16, 10}, {15, 10}};
  // A square of 1 km with a slit from its top edge to its middle, `width` metres wide, a vertex
  // every 10 m down one side and up the other. At 20 degrees north a slit of 0.0001 m is under
  // one step of the 1e-9 degree grid the frame is snapped to, so facing vertices may meet once
  // snapped; one of 0.001 m is nearly ten steps wide.
  const auto slit = [&projected](double width) {
    const LonLat corner = projected({{15, 20}})[0];
    std::vector<LonLat> ring;
    const auto add = [&](double x, double y) { ring.push_back({corner[0] + x, corner[1] + y}); };
    add(0, 0);
    add(0, 1000);
    for (int step = 0; step <= 50; ++step) add(500, 1000 - 10 * step);
    for (int step = 0; step <= 50; ++step) add(500 + width, 500 + 10 * step);
    add(1000, 1000);
    add(1000, 0);
    add(0, 0);
    return ring;
  };
  const std::vector<std::string> shapes = {
      PolygonWkt({slit(0.0001)}),
      PolygonWkt({slit(0.001)}),
      PolygonWkt({projected(pentagon)}),
      PolygonWkt({projected(anticlockwise)}),
      PolygonWkt({projected(lobes)}),
      PolygonWkt({projected(repeated)}),
      PolygonWkt({projected(spike)}),
      PolygonWkt({projected(Box(15, 10, 1, 1)), projected(Hole(15, 10, 0.2, 0.2))}),
      "MULTIPOLYGON (((" + CoordinatesWkt(projected(Box(15, 10, 1, 1))) + ")), ((" +
          CoordinatesWkt(projected(Box(18, 10, 1, 1))) + ")))",
      // An island inside the box of an L-shaped one, outside the L itself.
      "MULTIPOLYGON (((" + CoordinatesWkt(projected(lShape)) + ")), ((" +
          CoordinatesWkt(projected(Box(15.7, 10.7, 0.1, 0.1))) + ")))",
      // Islands whose rings touch at a vertex.
      "MULTIPOLYGON (((" + CoordinatesWkt(projected(Box(15, 10, 1, 1))) + ")), ((" +
          CoordinatesWkt(projected(Box(17, 12, 1, 1))) + ")))",
  };
  struct Order {
    const char* name;
    std::vector<int> boxes;
    bool perimeterFirst;
  };
  const std::vector<Order> orders = {{"area first", {1, 2, 5, 6, 7, 8}, false},
                                     {"perimeter first", {8, 6, 2, 5, 7, 1}, true}};
  int n = 0;
  for (const Order& order : orders) {
    SCOPED_TRACE(order.name);
    const LayerPlan plan{Store::FileGdb, "parcels" + std::to_string(n++), wkbPolygon, shapes, utm};
    auto layer = MakeLayer(plan);
    std::vector<std::map<std::string, double>> expected;
    {
      const platform::CursorPtr cursor = layer->FeatureClass()->Search(nullptr, false);
      while (const platform::FeaturePtr feature = cursor->NextFeature())
        expected.push_back(
            ShapePathValues(static_cast<const platform::Polygon&>(*feature->ShapeCopy()),
                            order.perimeterFirst));
    }
    GeometryOptions options = Options(layer, order.boxes);
    Run(options);
    const auto readBack = Read(plan);
    ASSERT_EQ(readBack.size(), shapes.size());
    for (std::size_t k = 0; k < shapes.size(); ++k) {
      SCOPED_TRACE("feature " + std::to_string(k));
      for (const auto& [field, value] : expected[k]) {
        ASSERT_TRUE(readBack[k].numbers.at(field).has_value()) << field;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*readBack[k].numbers.at(field)),
                  std::bit_cast<std::uint64_t>(value))
            << field << ": " << *readBack[k].numbers.at(field) << " written, " << value
            << " from the shape";
      }
    }
  }
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace quillon::test
