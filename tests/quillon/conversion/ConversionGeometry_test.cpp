// The geometry of the four conversions against independent oracles: vertices in the shape's
// order, label points strictly inside (GEOS contains, GEOS point on surface), planar centroids
// and midpoints (GEOS), spherical centroids and midpoints (GeographicLib, PROJ), and shapes
// without a result (empty, no area, NaN coordinates) listed without a NaN or a false point.
#include <geos_c.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "quillon/conversion/ConversionTestSupport.h"
#include "support/CalcGeometryFixtures.h"
#include "support/MeasureOracles.h"

namespace quillon::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using Xy = std::array<double, 2>;

// GEOS's point on the surface of a WKT geometry, and whether the geometry contains a point in
// its interior (not on its boundary).
struct GeosSurface {
  Xy pointOnSurface{};
  bool containsInterior = false;
};
GeosSurface SurfaceOracle(const std::string& wkt, const Xy& point) {
  GEOSContextHandle_t context = GEOS_init_r();
  GEOSWKTReader* reader = GEOSWKTReader_create_r(context);
  GEOSGeometry* geometry = GEOSWKTReader_read_r(context, reader, wkt.c_str());
  if (geometry == nullptr) throw std::runtime_error("GEOS cannot read " + wkt);
  GeosSurface surface;
  if (GEOSGeometry* inside = GEOSPointOnSurface_r(context, geometry)) {
    GEOSGeomGetX_r(context, inside, &surface.pointOnSurface[0]);
    GEOSGeomGetY_r(context, inside, &surface.pointOnSurface[1]);
    GEOSGeom_destroy_r(context, inside);
  }
  GEOSGeometry* probe = GEOSGeom_createPointFromXY_r(context, point[0], point[1]);
  surface.containsInterior = GEOSContains_r(context, geometry, probe) == 1;
  GEOSGeom_destroy_r(context, probe);
  GEOSGeom_destroy_r(context, geometry);
  GEOSWKTReader_destroy_r(context, reader);
  GEOS_finish_r(context);
  return surface;
}

class ConversionGeometry : public ConversionTest {
 protected:
  // Runs the engine on a shapefile layer of the WKT shapes in the coordinate system srs and
  // reads its output back.
  OutputRead Convert(Engine engine, OGRwkbGeometryType type, const std::vector<std::string>& wkts,
                     const std::string& srs = "EPSG:32633") {
    const std::string tag = std::to_string(++runs_);
    auto layer = MakeLayer(OgrFixture{.path = "in" + tag + "/shapes.shp",
                                      .layer = "shapes",
                                      .type = type,
                                      .srs = srs,
                                      .fields = {{.name = "NAME", .type = OFTString, .width = 8}},
                                      .features = Shapes(wkts)});
    report_ = engine(Request(layer, In("Out" + tag), "Shapefile"), application_, Sinks()).Report;
    return ReadOutput(In("Out" + tag + ".shp"), "Out" + tag);
  }

  std::string report_;
  int runs_ = 0;
};

// Vertices come in the shape's order: ring after ring with each closing vertex, path after
// path, the multipoint's points; numbers run on across features, an empty one takes none.
TEST_F(ConversionGeometry, VerticesInTheShapesOrder) {
  struct Case {
    const char* name;
    OGRwkbGeometryType type;
    std::vector<std::string> wkts;
    std::vector<Xy> points;
  };
  const Case cases[] = {
      {"a square and, after an empty shape, a square with a hole",
       wkbPolygon,
       {"POLYGON ((0 0, 0 2, 2 2, 2 0, 0 0))", "",
        "POLYGON ((10 10, 10 16, 16 16, 16 10, 10 10), (12 12, 14 12, 14 14, 12 14, 12 12))"},
       {{0, 0},
        {0, 2},
        {2, 2},
        {2, 0},
        {0, 0},
        {10, 10},
        {10, 16},
        {16, 16},
        {16, 10},
        {10, 10},
        {12, 12},
        {14, 12},
        {14, 14},
        {12, 14},
        {12, 12}}},
      {"a polyline of two paths",
       wkbMultiLineString,
       {"MULTILINESTRING ((0 0, 1 0, 1 1), (5 5, 6 6))"},
       {{0, 0}, {1, 0}, {1, 1}, {5, 5}, {6, 6}}},
      {"a multipoint",
       wkbMultiPoint,
       {"MULTIPOINT ((3 4), (5 6), (3 4))"},
       {{3, 4}, {5, 6}, {3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OutputRead read = Convert(&ConvertToVertices, c.type, c.wkts);
    ASSERT_EQ(read.features.size(), c.points.size()) << report_;
    for (std::size_t k = 0; k < c.points.size(); ++k) {
      EXPECT_EQ(read.features[k].point, c.points[k]) << k;
      EXPECT_EQ(read.features[k].values.at("Uniq_ID"), std::to_string(k + 1));
      EXPECT_EQ(read.features[k].Number("X_Coord"), c.points[k][0]);
      EXPECT_EQ(read.features[k].Number("Y_Coord"), c.points[k][1]);
    }
    EXPECT_THAT(report_,
                HasSubstr("Contains " + std::to_string(c.points.size()) + " vertex points"));
  }
}

// Label points lie strictly inside their polygons, where GEOS puts the point on the surface,
// for shapes whose centroid lies outside them.
TEST_F(ConversionGeometry, LabelPointsLieStrictlyInside) {
  const std::vector<std::string> wkts = {
      // a U, open at the top
      "POLYGON ((0 0, 0 10, 2 10, 2 2, 8 2, 8 10, 10 10, 10 0, 0 0))",
      // a sliver
      "POLYGON ((0 0, 1000 0.001, 1000 0, 0 0))",
      // a square with a hole at its centre
      "POLYGON ((0 0, 0 10, 10 10, 10 0, 0 0), (3 3, 7 3, 7 7, 3 7, 3 3))",
      // two parts far apart
      "MULTIPOLYGON (((0 0, 0 1, 1 1, 1 0, 0 0)), ((100 100, 100 103, 103 103, 103 100, 100 100)))",
  };
  const OutputRead read = Convert(&ConvertToLabelPoints, wkbPolygon, wkts);
  ASSERT_EQ(read.features.size(), wkts.size()) << report_;
  for (std::size_t k = 0; k < wkts.size(); ++k) {
    SCOPED_TRACE(wkts[k]);
    ASSERT_TRUE(read.features[k].point);
    const Xy point = *read.features[k].point;
    const GeosSurface oracle = SurfaceOracle(wkts[k], point);
    EXPECT_TRUE(oracle.containsInterior) << point[0] << " " << point[1];
    EXPECT_NEAR(point[0], oracle.pointOnSurface[0], 1e-9);
    EXPECT_NEAR(point[1], oracle.pointOnSurface[1], 1e-9);
    EXPECT_EQ(read.features[k].Number("X_Coord"), point[0]);
  }
}

// Planar centroids against GEOS: area centroids over holes and parts, midpoints along all the
// parts of a polyline, and the multipoint's mean.
TEST_F(ConversionGeometry, CentroidsAgreeWithGeos) {
  struct Case {
    const char* name;
    OGRwkbGeometryType type;
    std::vector<std::string> wkts;
  };
  const Case cases[] = {
      {"polygons",
       wkbPolygon,
       {SquareWkt(0, 0, 2), SquareWkt(10, 10, 4),
        "POLYGON ((0 0, 0 10, 10 10, 10 0, 0 0), (1 1, 4 1, 4 4, 1 4, 1 1))",
        "MULTIPOLYGON (((0 0, 0 1, 1 1, 1 0, 0 0)), ((5 5, 5 8, 8 8, 8 5, 5 5)))"}},
      {"polylines",
       wkbMultiLineString,
       {"MULTILINESTRING ((0 0, 10 0))", "MULTILINESTRING ((0 0, 3 0), (10 10, 10 17))"}},
      {"multipoints",
       wkbMultiPoint,
       {"MULTIPOINT ((0 0), (2 0), (2 2), (0 2))", "MULTIPOINT ((7.5 -3))"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OutputRead read = Convert(&ConvertToCentroids, c.type, c.wkts);
    ASSERT_EQ(read.features.size(), c.wkts.size()) << report_;
    for (std::size_t k = 0; k < c.wkts.size(); ++k) {
      const GeosMeasures geos = MeasureWithGeos(c.wkts[k]);
      const auto expected = c.type == wkbMultiLineString ? geos.middle : geos.centroid;
      ASSERT_TRUE(read.features[k].point);
      EXPECT_NEAR((*read.features[k].point)[0], expected[0], 1e-9) << c.wkts[k];
      EXPECT_NEAR((*read.features[k].point)[1], expected[1], 1e-9) << c.wkts[k];
      EXPECT_EQ(read.features[k].values.at("Uniq_ID"), std::to_string(k + 1));
    }
  }
}

// Shapes without a result are listed and the run goes on: an empty shape, a polygon without
// area and a shape with a NaN coordinate write nothing (no NaN, no placeholder point) for label
// points, centroids and vertices; the features around them keep their numbers without gaps.
TEST_F(ConversionGeometry, ShapesWithoutAResultAreListedAndSkipped) {
  const std::vector<std::string> wkts = {SquareWkt(0, 0, 2), "",
                                         "POLYGON ((0 0, 1 1, 2 2, 0 0))",  // no area
                                         SquareWkt(5, 5, 2), SquareWkt(9, 9, 2)};
  struct Case {
    const char* name;
    Engine engine;
    std::size_t written;
  };
  const Case cases[] = {{"label points", &ConvertToLabelPoints, 2},
                        {"centroids", &ConvertToCentroids, 2},
                        {"vertices", &ConvertToVertices, 14}};  // 5 + 4 + 5 vertices
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tag = std::to_string(++runs_);
    const LayerPlan plan{Store::Shapefile, "shapes", wkbPolygon, wkts, "EPSG:32633"};
    WriteLayer(In("nan" + tag), plan);
    PatchVertex(In("nan" + tag), plan, 4, 1, std::nan(""), 10);  // record 5
    platform::DataSource source{In("nan" + tag), platform::WorkspaceType::Shapefile, "shapes"};
    auto layer = std::make_shared<platform::FeatureLayer>(source);
    const ConversionResult result =
        c.engine(Request(layer, In("Out" + tag)), application_, Sinks());
    const bool vertices = c.engine == &ConvertToVertices;
    // Vertices have a point for every vertex of the flat polygon; the others list it.
    const std::string listed = vertices ? "  ** OID Value = 1\\par\r\n  ** OID Value = 4\\par\r\n"
                                        : "  ** OID Value = 1\\par\r\n  ** OID Value = 2\\par\r\n"
                                          "  ** OID Value = 4\\par\r\n";
    EXPECT_THAT(result.Report, HasSubstr("analysis...\\par\r\n" + listed)) << result.Report;
    const OutputRead read = ReadOutput(In("Out" + tag + ".shp"), "Out" + tag);
    ASSERT_EQ(read.features.size(), c.written);
    for (std::size_t k = 0; k < read.features.size(); ++k) {
      EXPECT_EQ(read.features[k].values.at("Uniq_ID"), std::to_string(k + 1));
      EXPECT_TRUE(std::isfinite(read.features[k].Number("X_Coord")));
      EXPECT_TRUE(read.features[k].point);
    }
    EXPECT_TRUE(Reports().empty());
  }
}

// A polygon that is not empty but whose stored rings cross (a bow tie, a hole that crosses its
// shell) gives the point of its shape as Calculate Geometry repairs it (rings that cross are
// taken apart at their crossings; a ring that crosses another is no hole of it), where its
// stored rings' signed areas cancel or leave a lobe out: the planar centroid of the repaired
// shape and the spherical centroid of a geographic layer's polygon. The label point, taken on
// the stored rings, lies inside the repaired shape too.
TEST_F(ConversionGeometry, CrossingRingsGiveThePointOfTheRepairedShape) {
  const std::string third = "2.6666666666666665 2.6666666666666665";
  const struct {
    const char* name;
    std::string wkt;
    std::string repaired;
    Xy centroid;  // of the repaired shape, worked out by hand
  } cases[] = {
      {"a bow tie whose lobes cancel",
       "POLYGON ((0 0, 10 10, 10 0, 0 10, 0 0))",
       "MULTIPOLYGON (((0 0, 0 10, 5 5, 0 0)), ((5 5, 10 10, 10 0, 5 5)))",
       {5, 5}},
      // Lobes of 32/3 and 8/3 meeting at (8/3, 8/3); the stored signed sum puts the point on
      // the boundary at (0, 4).
      {"a bow tie of uneven lobes",
       "POLYGON ((0 0, 4 4, 4 0, 0 8, 0 0))",
       "MULTIPOLYGON (((0 0, 0 8, " + third + ", 0 0)), ((" + third + ", 4 4, 4 0, " + third +
           ")))",
       {64.0 / 45, 148.0 / 45}},
      {"a hole that crosses its shell",
       "POLYGON ((0 0, 0 10, 10 10, 10 0, 0 0), (5 0, 15 0, 15 10, 5 10, 5 0))",
       "POLYGON ((0 0, 0 10, 15 10, 15 0, 0 0))",
       {7.5, 5}},
  };
  std::vector<std::string> wkts;
  for (const auto& c : cases) wkts.push_back(c.wkt);
  wkts.push_back("POLYGON ((0 0, 1 1, 2 2, 0 0))");  // no area after repair either
  const std::string listed = "analysis...\\par\r\n  ** OID Value = 3\\par\r\n\r\n\\b -";
  {
    SCOPED_TRACE("centroids");
    const OutputRead read = Convert(&ConvertToCentroids, wkbPolygon, wkts);
    EXPECT_EQ(read.features.size(), std::size(cases)) << report_;
    for (std::size_t k = 0; k < std::min(std::size(cases), read.features.size()); ++k) {
      SCOPED_TRACE(cases[k].name);
      ASSERT_TRUE(read.features[k].point);
      EXPECT_NEAR((*read.features[k].point)[0], cases[k].centroid[0], 1e-9);
      EXPECT_NEAR((*read.features[k].point)[1], cases[k].centroid[1], 1e-9);
    }
    EXPECT_THAT(report_, HasSubstr(listed));
  }
  {
    SCOPED_TRACE("label points");
    const OutputRead read = Convert(&ConvertToLabelPoints, wkbPolygon, wkts);
    EXPECT_EQ(read.features.size(), std::size(cases)) << report_;
    for (std::size_t k = 0; k < std::min(std::size(cases), read.features.size()); ++k) {
      SCOPED_TRACE(cases[k].name);
      ASSERT_TRUE(read.features[k].point);
      EXPECT_TRUE(SurfaceOracle(cases[k].repaired, *read.features[k].point).containsInterior);
    }
    EXPECT_THAT(report_, HasSubstr(listed));
  }
  {
    SCOPED_TRACE("spherical centroids in degrees");
    // Symmetric about (10, 0) and about the equator: the centroid of the lobes is their centre.
    const OutputRead read =
        Convert(&ConvertToSphericalCentroid, wkbPolygon,
                {"POLYGON ((9 -1, 11 1, 11 -1, 9 1, 9 -1))",
                 "POLYGON ((29 -2, 29 2, 31 2, 31 -2, 29 -2), (30 -2, 32 -2, 32 2, 30 2, 30 -2))"},
                "EPSG:4326");
    const Xy centres[] = {{10, 0}, {30.5, 0}};
    EXPECT_EQ(read.features.size(), 2u) << report_;
    for (std::size_t k = 0; k < std::min<std::size_t>(2, read.features.size()); ++k) {
      ASSERT_TRUE(read.features[k].point) << k;
      EXPECT_NEAR((*read.features[k].point)[0], centres[k][0], 1e-9) << k;
      EXPECT_NEAR((*read.features[k].point)[1], centres[k][1], 1e-9) << k;
    }
    EXPECT_THAT(report_, Not(HasSubstr("Empty Features Found")));
  }
}

// Spherical centroids on the layer's spheroid, in degrees of its geographic system:
// multipoints' geocentric means (across the antimeridian too), polylines' geodesic midpoints
// (over both parts, and after projecting a projected layer), a polygon symmetric about the
// equator; the report names the geographic system.
TEST_F(ConversionGeometry, SphericalCentroidsAgreeWithGeographicLib) {
  {
    SCOPED_TRACE("multipoints");
    const std::vector<std::vector<LonLat>> points = {
        {{10, 20}, {12, 21}, {11, 25}}, {{179.5, 1}, {-179.5, -1}}, {{-70, -33}}};
    std::vector<std::string> wkts;
    for (const auto& p : points) wkts.push_back(MultipointWkt(p));
    const OutputRead read = Convert(&ConvertToSphericalCentroid, wkbMultiPoint, wkts, "EPSG:4326");
    ASSERT_EQ(read.features.size(), points.size()) << report_;
    for (std::size_t k = 0; k < points.size(); ++k) {
      const LonLat expected = GeocentricCentroid(points[k], kWgsA, kWgsB);
      const Xy got = *read.features[k].point;
      EXPECT_NEAR(std::remainder(got[0] - expected[0], 360.0), 0, 1e-9) << k;
      EXPECT_NEAR(got[1], expected[1], 1e-9) << k;
    }
    EXPECT_NEAR(std::abs((*read.features[1].point)[0]), 180, 1e-6);
    EXPECT_THAT(report_, HasSubstr("Spatial Reference:  GCS_WGS_1984\\par"));
  }
  {
    SCOPED_TRACE("polylines, geographic");
    const std::vector<Parts> lines = {{{{0, 0}, {10, 10}}},
                                      {{{0, 0}, {3, 0}}, {{10, 10}, {10, 17}}}};
    std::vector<std::string> wkts;
    for (const Parts& parts : lines) wkts.push_back(LineWkt(parts));
    const OutputRead read =
        Convert(&ConvertToSphericalCentroid, wkbMultiLineString, wkts, "EPSG:4326");
    ASSERT_EQ(read.features.size(), lines.size()) << report_;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const LonLat expected = GeodesicMidpoint(lines[k], kWgsA, kWgsB);
      EXPECT_NEAR((*read.features[k].point)[0], expected[0], 1e-8) << k;
      EXPECT_NEAR((*read.features[k].point)[1], expected[1], 1e-8) << k;
    }
  }
  {
    SCOPED_TRACE("a polyline in a projected layer");
    const std::vector<Xy> utm = {{400000, 5000000}, {600000, 5300000}};
    const OutputRead read =
        Convert(&ConvertToSphericalCentroid, wkbMultiLineString,
                {LineWkt({{{utm[0][0], utm[0][1]}, {utm[1][0], utm[1][1]}}})}, "EPSG:32633");
    ASSERT_EQ(read.features.size(), 1u) << report_;
    Parts geographic(1);
    for (const Xy& p : utm) {
      const auto lonLat = ProjTransform("EPSG:32633", "EPSG:4326", p[0], p[1]);
      geographic[0].push_back({lonLat[0], lonLat[1]});
    }
    const LonLat expected = GeodesicMidpoint(geographic, kWgsA, kWgsB);
    EXPECT_NEAR((*read.features[0].point)[0], expected[0], 1e-7);
    EXPECT_NEAR((*read.features[0].point)[1], expected[1], 1e-7);
    EXPECT_NEAR(read.features[0].Number("Y_Coord"), expected[1], 1e-7);
    EXPECT_THAT(report_, HasSubstr("Spatial Reference:  GCS_WGS_1984\\par"));
  }
  {
    SCOPED_TRACE("polygons: symmetric, and one without spherical area");
    const OutputRead read =
        Convert(&ConvertToSphericalCentroid, wkbPolygon,
                {"POLYGON ((9 -1, 9 1, 11 1, 11 -1, 9 -1))", "POLYGON ((0 0, 1 0, 2 0, 0 0))",
                 "POLYGON ((29 -2, 29 2, 31 2, 31 -2, 29 -2))"},
                "EPSG:4326");
    ASSERT_EQ(read.features.size(), 3u) << report_;
    EXPECT_NEAR((*read.features[0].point)[0], 10, 1e-9);
    EXPECT_NEAR((*read.features[0].point)[1], 0, 1e-9);
    // No centroid: no shape, NoValue in both fields, listed; the numbers run on.
    EXPECT_FALSE(read.features[1].point);
    EXPECT_EQ(read.features[1].Number("X_Coord"), -9999);
    EXPECT_EQ(read.features[1].Number("Y_Coord"), -9999);
    EXPECT_EQ(read.features[2].values.at("Uniq_ID"), "3");
    EXPECT_NEAR((*read.features[2].point)[0], 30, 1e-9);
    EXPECT_THAT(report_, HasSubstr("\\b Empty Features Found:\\b0  These features were skipped "
                                   "in the analysis...\\par\r\n  ** OID Value = 1\\par\r\n"));
  }
}

}  // namespace
}  // namespace quillon::test
