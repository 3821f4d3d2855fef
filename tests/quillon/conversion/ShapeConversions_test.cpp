// The shape conversions (polygons to polylines and back, split multipart, combine) on small
// layers written with plain OGR into shapefiles and file geodatabases: outputs read back with
// plain OGR and measured with GEOS (lengths, areas, part counts), the cases the conversions are
// known by, and bad input (self-intersecting and unclosed rings, NaN coordinates, empty and
// degenerate shapes, circular arcs) with a clear outcome.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ogr_api.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "quillon/conversion/ConversionTestSupport.h"
#include "quillon/conversion/GeosOracle.h"
#include "support/CalcGeometryFixtures.h"

namespace quillon::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

enum class Kind { Shapefile, Geodatabase };

class ShapeConversions : public ConversionTest {
 protected:
  // Runs the engine on a layer of the WKT shapes (a NAME field holding "f0", "f1", ...) in a
  // shapefile or a file geodatabase, and reads its output back.
  OutputRead Convert(Engine engine, OGRwkbGeometryType type, const std::vector<std::string>& wkts,
                     Kind kind = Kind::Shapefile, bool selection = false,
                     const std::vector<std::int32_t>& selected = {}) {
    const std::string tag = std::to_string(++runs_);
    const bool shapefile = kind == Kind::Shapefile;
    const std::string name = "shapes" + tag;
    OgrFixture fixture{.driver = shapefile ? "ESRI Shapefile" : "OpenFileGDB",
                       .path = shapefile ? "in" + tag + "/" + name + ".shp" : "in" + tag + ".gdb",
                       .layer = name,
                       .type = type,
                       .srs = "EPSG:32633",
                       .fields = {{.name = "NAME", .type = OFTString, .width = 8}},
                       .features = Shapes(wkts)};
    for (std::size_t i = 0; i < fixture.features.size(); ++i)
      fixture.features[i].values = {"f" + std::to_string(i)};
    auto layer = MakeLayer(fixture);
    if (selection) layer->SetSelectedOIDs(selected);
    return Run(engine, layer, kind, selection);
  }

  OutputRead Run(Engine engine, const std::shared_ptr<platform::FeatureLayer>& layer, Kind kind,
                 bool selection = false) {
    const std::string out = "Out" + std::to_string(++runs_);
    const bool shapefile = kind == Kind::Shapefile;
    ConversionRequest request = Request(layer, shapefile ? In(out) : In("out.gdb/" + out),
                                        shapefile ? "Shapefile" : "File Geodatabase", {"NAME"});
    if (!shapefile && !std::filesystem::exists(In("out.gdb")))
      WriteOgrFixture({.driver = "OpenFileGDB", .path = In("out.gdb")});
    request.DoAllRecords = !selection;
    report_ = engine(request, application_, Sinks(stopAt_)).Report;
    return ReadOutput(shapefile ? In(out + ".shp") : In("out.gdb"), out);
  }

  std::string report_;
  int runs_ = 0;
  std::int32_t stopAt_ = 0;  // the record whose timed update presses Stop (0: never)
  Geos geos_;
};

const Kind kKinds[] = {Kind::Shapefile, Kind::Geodatabase};
const char* KindName(Kind kind) { return kind == Kind::Shapefile ? "shapefile" : "geodatabase"; }

// ---- Polygons to polylines ------------------------------------------------------------------

// Every ring becomes one closed path, each exterior ring followed by its own holes; Length is
// the whole boundary (GEOS's length of the output and of the input's boundary).
TEST_F(ShapeConversions, PolygonsToPolylinesGiveEveryRingAsAClosedPath) {
  struct Case {
    const char* name;
    std::string wkt;
    double length;
    std::vector<double> pathLengths;  // in output order
  };
  const double bowtie = 2 * (10 + 2 * 5 * std::numbers::sqrt2);
  const Case cases[] = {
      {"a square", SquareWkt(0, 0, 10), 40, {40}},
      {"a square with a hole",
       "POLYGON ((0 0, 0 10, 10 10, 10 0, 0 0), (4 4, 6 4, 6 6, 4 6, 4 4))",
       48,
       {40, 8}},
      {"two squares, the first with a hole",
       "MULTIPOLYGON (((0 0, 0 10, 10 10, 10 0, 0 0), (4 4, 6 4, 6 6, 4 6, 4 4)), "
       "((20 0, 20 3, 23 3, 23 0, 20 0)))",
       60,
       {40, 8, 12}},
      // Four nested rings, two components: each hole follows the exterior ring it lies in
      // directly, the island's own hole after the island.
      {"an island with a hole, in a hole",
       "MULTIPOLYGON (((0 0, 0 20, 20 20, 20 0, 0 0), (2 2, 18 2, 18 18, 2 18, 2 2)), "
       "((4 4, 4 16, 16 16, 16 4, 4 4), (6 6, 14 6, 14 14, 6 14, 6 6)))",
       224,
       {80, 64, 48, 32}},
      // Crosses itself at (5, 5): repaired into two triangles.
      {"a self-intersecting bow tie", "POLYGON ((0 0, 10 10, 10 0, 0 10, 0 0))", bowtie, {}},
  };
  for (const Kind kind : kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(KindName(kind)) + ": " + c.name);
      const OutputRead read = Convert(&PolygonsToPolylines, wkbPolygon, {c.wkt}, kind);
      ASSERT_EQ(read.features.size(), 1u) << report_;
      const OutputFeature& line = read.features[0];
      const GeosMeasure measure = geos_.Measure(line.wkt);
      EXPECT_TRUE(measure.closedParts) << line.wkt;
      EXPECT_NEAR(line.Number("Length"), c.length, 1e-8);
      EXPECT_NEAR(measure.length, c.length, 1e-9);
      if (!c.pathLengths.empty()) {
        ASSERT_EQ(measure.parts, static_cast<int>(c.pathLengths.size())) << line.wkt;
        for (std::size_t k = 0; k < c.pathLengths.size(); ++k) {
          const GEOSGeometry* part =
              GEOSGetGeometryN_r(geos_.Context(), geos_.Read(line.wkt), static_cast<int>(k));
          double length = 0;
          GEOSLength_r(geos_.Context(), part, &length);
          EXPECT_NEAR(length, c.pathLengths[k], 1e-9) << k;
        }
      }
      EXPECT_EQ(line.values.at("Uniq_ID"), "1");
      EXPECT_EQ(line.values.at("NAME"), "f0");
      EXPECT_THAT(report_, HasSubstr("Polygons to Polylines Successful:"));
      EXPECT_THAT(report_, HasSubstr("Contains 1 polylines"));
    }
  }
}

// A ring stored without its closing vertex is closed by a straight line.
TEST_F(ShapeConversions, PolygonsToPolylinesCloseAnUnclosedRing) {
  const LayerPlan plan{Store::Shapefile, "shapes", wkbPolygon, {SquareWkt(0, 0, 10)}, "EPSG:32633"};
  WriteLayer(In("open"), plan);
  PatchVertex(In("open"), plan, 0, 4, 1, 0);  // the closing vertex moved off the first
  auto layer = std::make_shared<platform::FeatureLayer>(
      platform::DataSource{In("open"), platform::WorkspaceType::Shapefile, "shapes"});
  const OutputRead read = Run(&PolygonsToPolylines, layer, Kind::Shapefile);
  ASSERT_EQ(read.features.size(), 1u) << report_;
  const GeosMeasure measure = geos_.Measure(read.features[0].wkt);
  EXPECT_TRUE(measure.closedParts) << read.features[0].wkt;
  EXPECT_NEAR(read.features[0].Number("Length"), 40, 1e-9);
  EXPECT_NEAR(measure.length, 40, 1e-9);
}

// A circle (a file geodatabase's circular arc) stays one arc: its length is exactly 2 pi r.
TEST_F(ShapeConversions, RingConversionsKeepCircularArcs) {
  {
    SCOPED_TRACE("polygon to polyline");
    const OutputRead read =
        Convert(&PolygonsToPolylines, wkbMultiSurface,
                {"CURVEPOLYGON (CIRCULARSTRING (0 0, 20 0, 0 0))"}, Kind::Geodatabase);
    ASSERT_EQ(read.features.size(), 1u) << report_;
    EXPECT_THAT(read.features[0].wkt, HasSubstr("CIRCULARSTRING"));
    EXPECT_NEAR(read.features[0].Number("Length"), 20 * std::numbers::pi, 1e-8);
  }
  {
    SCOPED_TRACE("polyline to polygon");
    // A half disc of radius 1: the arc and the diameter that closes it.
    const OutputRead read =
        Convert(&PolylinesToPolygons, wkbMultiCurve,
                {"COMPOUNDCURVE (CIRCULARSTRING (-1 0, 0 1, 1 0))"}, Kind::Geodatabase);
    ASSERT_EQ(read.features.size(), 1u) << report_;
    EXPECT_THAT(read.features[0].wkt, HasSubstr("CIRCULARSTRING"));
    EXPECT_NEAR(read.features[0].Number("Area"), std::numbers::pi / 2, 1e-8);
  }
  {
    SCOPED_TRACE("combine: the union is made of lines");
    const OutputRead read =
        Convert(&JoinFeatures, wkbMultiSurface, {"CURVEPOLYGON (CIRCULARSTRING (0 0, 2 0, 0 0))"},
                Kind::Geodatabase);
    ASSERT_EQ(read.features.size(), 1u) << report_;
    EXPECT_THAT(read.features[0].wkt, Not(HasSubstr("CIRCULARSTRING")));
    EXPECT_NEAR(read.features[0].Number("Area"), std::numbers::pi, 1e-2);
  }
  {
    SCOPED_TRACE("split");
    const OutputRead read = Convert(&SplitMultipart, wkbMultiSurface,
                                    {"MULTISURFACE (CURVEPOLYGON (CIRCULARSTRING (0 0, 2 0, 0 0)), "
                                     "((10 10, 10 11, 11 11, 11 10, 10 10)))"},
                                    Kind::Geodatabase);
    ASSERT_EQ(read.features.size(), 2u) << report_;
    EXPECT_THAT(read.features[0].wkt, HasSubstr("CIRCULARSTRING"));
    EXPECT_NEAR(read.features[0].Number("Area"), std::numbers::pi, 1e-8);
    EXPECT_EQ(read.features[1].Number("Area"), 1);
  }
}

// ---- Polylines to polygons ------------------------------------------------------------------

// Each path closes into a ring; the rings are cleaned up into a valid polygon whose Area GEOS
// confirms.
TEST_F(ShapeConversions, PolylinesToPolygonsCloseEveryPath) {
  struct Case {
    const char* name;
    std::string wkt;
    double area;
    int parts;
  };
  const Case cases[] = {
      {"an open square, clockwise", "LINESTRING (0 0, 0 10, 10 10, 10 0)", 100, 1},
      {"the same square closed", "LINESTRING (0 0, 0 10, 10 10, 10 0, 0 0)", 100, 1},
      {"an open square, counter-clockwise", "LINESTRING (0 0, 10 0, 10 10, 0 10)", 100, 1},
      {"two separate squares",
       "MULTILINESTRING ((0 0, 0 10, 10 10, 10 0), (20 0, 20 2, 22 2, 22 0))", 104, 2},
      {"a square inside a square: a hole",
       "MULTILINESTRING ((0 0, 0 10, 10 10, 10 0), (4 4, 4 6, 6 6, 6 4))", 96, 1},
      // Crosses itself: repaired into two triangles.
      {"a path that crosses itself", "LINESTRING (0 0, 10 10, 10 0, 0 10)", 50, 2},
      {"a two-point line: no area", "LINESTRING (0 0, 5 5)", 0, 0},
      {"points on one line: no area", "LINESTRING (0 0, 5 5, 9 9)", 0, 0},
  };
  for (const Kind kind : kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(KindName(kind)) + ": " + c.name);
      const OutputRead read = Convert(&PolylinesToPolygons, wkbMultiLineString, {c.wkt}, kind);
      ASSERT_EQ(read.features.size(), 1u) << report_;
      const OutputFeature& polygon = read.features[0];
      const GeosMeasure measure = geos_.Measure(polygon.wkt);
      EXPECT_EQ(polygon.Number("Area"), c.area);
      EXPECT_NEAR(measure.area, c.area, 1e-9) << polygon.wkt;
      EXPECT_EQ(measure.parts, c.parts) << polygon.wkt;
      EXPECT_EQ(polygon.values.at("Uniq_ID"), "1");
      EXPECT_EQ(polygon.values.at("NAME"), "f0");
      EXPECT_THAT(report_, HasSubstr("Contains 1 polygons"));
      EXPECT_THAT(report_, Not(HasSubstr("OID Value")));
    }
  }
}

// ---- Split multipart ----------------------------------------------------------------------

// Every part becomes a feature with the carried values of its input feature, numbered on across
// features: points of a multipoint (repeats included), paths of a polyline, connected components
// of a polygon (each hole with the exterior ring that holds it). GEOS confirms each measure.
TEST_F(ShapeConversions, SplitGivesOneFeaturePerPart) {
  struct Part {
    std::string type;  // the output's WKT type (of its one part)
    double measure;    // X_Coord, Length or Area
    const char* name;
  };
  struct Case {
    const char* name;
    OGRwkbGeometryType type;
    std::vector<std::string> wkts;
    const char* measureField;
    std::vector<Part> parts;
  };
  const Case cases[] = {
      {"multipoints, one point stored twice",
       wkbMultiPoint,
       {"MULTIPOINT ((1 2), (3 4), (1 2))", "MULTIPOINT ((7 8))"},
       "X_Coord",
       {{"POINT", 1, "f0"}, {"POINT", 3, "f0"}, {"POINT", 1, "f0"}, {"POINT", 7, "f1"}}},
      {"points: each its own part",
       wkbPoint,
       {"POINT (1 2)", "POINT (3 4)"},
       "X_Coord",
       {{"POINT", 1, "f0"}, {"POINT", 3, "f1"}}},
      {"polylines of two and one paths",
       wkbMultiLineString,
       {"MULTILINESTRING ((0 0, 1 0), (5 5, 8 9))", "LINESTRING (0 0, 0 2)"},
       "Length",
       {{"LINESTRING", 1, "f0"}, {"LINESTRING", 5, "f0"}, {"LINESTRING", 2, "f1"}}},
      {"two squares, the first with a hole, then a square",
       wkbMultiPolygon,
       {"MULTIPOLYGON (((0 0, 0 10, 10 10, 10 0, 0 0), (4 4, 6 4, 6 6, 4 6, 4 4)), "
        "((20 0, 20 3, 23 3, 23 0, 20 0)))",
        SquareWkt(50, 50, 2)},
       "Area",
       {{"POLYGON", 96, "f0"}, {"POLYGON", 9, "f0"}, {"POLYGON", 4, "f1"}}},
      // The second ring runs as a hole but lies outside the first: it is kept as a part.
      {"a hole outside its exterior ring",
       wkbPolygon,
       {"POLYGON ((0 0, 0 1, 1 1, 1 0, 0 0), (5 5, 6 5, 6 6, 5 6, 5 5))"},
       "Area",
       {{"POLYGON", 1, "f0"}, {"POLYGON", 1, "f0"}}},
  };
  for (const Kind kind : kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(KindName(kind)) + ": " + c.name);
      const OutputRead read = Convert(&SplitMultipart, c.type, c.wkts, kind);
      ASSERT_EQ(read.features.size(), c.parts.size()) << report_;
      for (std::size_t k = 0; k < c.parts.size(); ++k) {
        const OutputFeature& part = read.features[k];
        EXPECT_THAT(part.wkt, HasSubstr(c.parts[k].type + " ("));
        EXPECT_EQ(part.values.at("Uniq_ID"), std::to_string(k + 1));
        EXPECT_EQ(part.values.at("NAME"), c.parts[k].name);
        EXPECT_EQ(part.Number(c.measureField), c.parts[k].measure) << k;
        const GeosMeasure measure = geos_.Measure(part.wkt);
        if (c.parts[k].type == "POINT") {
          EXPECT_EQ((*part.point)[0], c.parts[k].measure);
          EXPECT_EQ((*part.point)[1], part.Number("Y_Coord"));
        } else {
          EXPECT_EQ(measure.parts, 1) << part.wkt;
          EXPECT_NEAR(c.parts[k].type == "POLYGON" ? measure.area : measure.length,
                      c.parts[k].measure, 1e-9);
        }
      }
      EXPECT_THAT(report_, HasSubstr("Split All Records (n = " + std::to_string(c.wkts.size())));
      EXPECT_THAT(report_,
                  HasSubstr("Contains " + std::to_string(c.parts.size()) + " features\\par"));
    }
  }
}

// ---- Combine ----------------------------------------------------------------------------

// Every non-empty shape goes into one feature: Uniq_ID 1, the first record's values (even when
// its shape is empty) and the measure of the union, which GEOS's unary union of the stored
// shapes confirms.
TEST_F(ShapeConversions, CombineDissolvesEveryShapeIntoOneFeature) {
  struct Case {
    const char* name;
    OGRwkbGeometryType type;
    std::vector<std::string> wkts;
    const char* measureField;
    double measure;
    int parts;
    bool firstListed = false;  // the first record's shape is empty
  };
  const Case cases[] = {
      {"overlapping squares", wkbPolygon, {SquareWkt(0, 0, 2), SquareWkt(1, 1, 2)}, "Area", 7, 1},
      {"separate squares", wkbPolygon, {SquareWkt(0, 0, 1), SquareWkt(5, 5, 1)}, "Area", 2, 2},
      {"adjoining squares: the shared edge dissolves",
       wkbPolygon,
       {SquareWkt(0, 0, 1), SquareWkt(1, 0, 1)},
       "Area",
       2,
       1},
      {"a first record without a shape",
       wkbPolygon,
       {"", SquareWkt(0, 0, 1), SquareWkt(0, 0, 1)},
       "Area",
       1,
       1,
       true},
      {"collinear overlapping lines",
       wkbLineString,
       {"LINESTRING (0 0, 2 0)", "LINESTRING (1 0, 3 0)"},
       "Length",
       3,
       1},
      {"points with a repeat",
       wkbPoint,
       {"POINT (0 0)", "POINT (1 1)", "POINT (0 0)"},
       "Count",
       2,
       2},
      {"multipoints combine as points",
       wkbMultiPoint,
       {"MULTIPOINT ((0 0), (1 1))", "MULTIPOINT ((1 1), (2 2))"},
       "Count",
       3,
       3},
  };
  for (const Kind kind : kKinds) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(KindName(kind)) + ": " + c.name);
      const OutputRead read = Convert(&JoinFeatures, c.type, c.wkts, kind);
      ASSERT_EQ(read.features.size(), 1u) << report_;
      const OutputFeature& combined = read.features[0];
      EXPECT_EQ(combined.values.at("Uniq_ID"), "1");
      EXPECT_EQ(combined.values.at("NAME"), "f0");
      EXPECT_NEAR(combined.Number(c.measureField), c.measure, 1e-9);
      const GeosMeasure measure = geos_.Measure(combined.wkt);
      const GeosMeasure oracle = geos_.UnionOf(c.wkts);
      EXPECT_EQ(measure.parts, c.parts) << combined.wkt;
      EXPECT_EQ(oracle.parts, c.parts);
      EXPECT_NEAR(measure.area, oracle.area, 1e-9);
      EXPECT_NEAR(measure.length, oracle.length, 1e-9);
      if (c.type == wkbPoint || c.type == wkbMultiPoint) {
        EXPECT_THAT(combined.wkt, HasSubstr("MULTIPOINT ("));
      }
      EXPECT_THAT(report_, HasSubstr("Joined All Records (n = " + std::to_string(c.wkts.size())));
      EXPECT_THAT(report_, HasSubstr("Contains 1 feature\\par"));
      // A shapefile's first OID is 0, a geodatabase's 1.
      const std::string first = kind == Kind::Shapefile ? "0" : "1";
      if (c.firstListed) {
        EXPECT_THAT(report_, HasSubstr("  ** OID Value = " + first + "\\par\r\n\r\n"));
      } else {
        EXPECT_THAT(report_, Not(HasSubstr("OID Value")));
      }
    }
  }
}

// With nothing to combine one feature is still written, with an empty shape and measure 0: the
// first record's values when every shape is empty, null values for an empty selection.
TEST_F(ShapeConversions, CombineWithNothingToCombineWritesOneEmptyFeature) {
  for (const Kind kind : kKinds) {
    {
      SCOPED_TRACE(std::string(KindName(kind)) + ": every shape empty");
      const OutputRead read = Convert(&JoinFeatures, wkbPolygon, {"", ""}, kind);
      ASSERT_EQ(read.features.size(), 1u) << report_;
      EXPECT_EQ(read.features[0].wkt, "");
      EXPECT_EQ(read.features[0].Number("Area"), 0);
      EXPECT_EQ(read.features[0].values.at("NAME"), "f0");
      const int first = kind == Kind::Shapefile ? 0 : 1;  // a geodatabase's OIDs start at 1
      EXPECT_THAT(report_,
                  HasSubstr("  ** OID Value = " + std::to_string(first) +
                            "\\par\r\n  ** OID Value = " + std::to_string(first + 1) + "\\par"));
      EXPECT_THAT(report_, HasSubstr("Contains 1 feature\\par"));
    }
    {
      SCOPED_TRACE(std::string(KindName(kind)) + ": an empty selection");
      const OutputRead read =
          Convert(&JoinFeatures, wkbLineString, {"LINESTRING (0 0, 1 1)"}, kind, true, {});
      ASSERT_EQ(read.features.size(), 1u) << report_;
      EXPECT_EQ(read.features[0].wkt, "");
      EXPECT_EQ(read.features[0].Number("Length"), 0);
      EXPECT_EQ(read.features[0].values.count("NAME"), 0u);  // null
      EXPECT_THAT(report_, HasSubstr("Joined Selected Records (n = 0)"));
      EXPECT_THAT(report_, HasSubstr("Contains 1 feature\\par"));
    }
  }
}

// Combine never opens the progress dialog, even when asked; its one feature is written after
// the last record.
TEST_F(ShapeConversions, CombineShowsNoProgressDialog) {
  auto layer = MakeLayer({.path = "dialog/shapes.shp",
                          .layer = "shapes",
                          .type = wkbPolygon,
                          .srs = "EPSG:32633",
                          .features = Shapes({SquareWkt(0, 0, 1), SquareWkt(2, 0, 1)})});
  ConversionRequest request = Request(layer, In("Joined"));
  request.ShowProgress = true;
  const ConversionResult result = JoinFeatures(request, application_, Sinks());
  EXPECT_FALSE(sink_.showDialog);
  EXPECT_EQ(sink_.recordCount, 2);
  EXPECT_EQ(sink_.texts.StatusHead, "Joining Features from shapes");
  EXPECT_THAT(result.Report, HasSubstr("Join Features Successful:"));
  EXPECT_EQ(ReadOutput(In("Joined.shp"), "Joined").features.size(), 1u);
}

// ---- Stop -----------------------------------------------------------------------------------

// Stop at the third record keeps exactly what the first two gave, numbered without gaps; the
// progress texts are the conversion's own.
TEST_F(ShapeConversions, StopKeepsWhatTheRecordsBeforeItGave) {
  const std::string twoSquares =
      "MULTIPOLYGON (((0 0, 0 1, 1 1, 1 0, 0 0)), ((5 5, 5 6, 6 6, 6 5, 5 5)))";
  const std::string twoPaths = "MULTILINESTRING ((0 0, 0 1, 1 1), (5 5, 5 6, 6 6))";
  struct Case {
    const char* name;
    Engine engine;
    OGRwkbGeometryType type;
    std::string wkt;
    const char* activity;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {"polygons to polylines",
       &PolygonsToPolylines,
       wkbMultiPolygon,
       twoSquares,
       "Converting Polygons to Polylines...",
       {"f0", "f1"}},
      {"polylines to polygons",
       &PolylinesToPolygons,
       wkbMultiLineString,
       twoPaths,
       "Converting Polylines to Polygons...",
       {"f0", "f1"}},
      {"split",
       &SplitMultipart,
       wkbMultiPolygon,
       twoSquares,
       "Splitting Multipart Features...",
       {"f0", "f0", "f1", "f1"}},
  };
  stopAt_ = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OutputRead read = Convert(c.engine, c.type, {c.wkt, c.wkt, c.wkt, c.wkt});
    EXPECT_THAT(report_, HasSubstr("Exited Function Prematurely at Record 3"));
    EXPECT_EQ(sink_.texts.LogTitle, c.activity);
    EXPECT_EQ(sink_.texts.RecordHeader, c.activity);
    ASSERT_EQ(read.features.size(), c.names.size());
    for (std::size_t k = 0; k < c.names.size(); ++k) {
      EXPECT_EQ(read.features[k].values.at("Uniq_ID"), std::to_string(k + 1));
      EXPECT_EQ(read.features[k].values.at("NAME"), c.names[k]);
    }
  }
}

// ---- Shapes without a result, for every conversion --------------------------------------------

// An empty shape and one with a NaN coordinate are listed and skipped; numbering runs on without
// gaps. A polygon without area has no polyline (listed), and a line without area gives an empty
// polygon of Area 0 (written, not listed).
TEST_F(ShapeConversions, ShapesWithoutAResultAreListedAndTheRunGoesOn) {
  struct Case {
    const char* name;
    Engine engine;
    OGRwkbGeometryType type;
    std::vector<std::string> wkts;  // record 4 gets a NaN coordinate
    std::string listed;
    std::vector<std::string> names;  // the carried NAME of each output feature
    const char* heading;
  };
  // An empty polygon (OID 1), one without area (OID 2), and one with a NaN coordinate (OID 4).
  const std::vector<std::string> polygons = {SquareWkt(0, 0, 2), "",
                                             "POLYGON ((0 0, 1 1, 2 2, 0 0))", SquareWkt(5, 5, 2),
                                             SquareWkt(9, 9, 2)};
  const std::string polygonsListed =
      "  ** OID Value = 1\\par\r\n  ** OID Value = 2\\par\r\n  ** OID Value = 4\\par\r\n";
  const Case cases[] = {
      {"polygons to polylines",
       &PolygonsToPolylines,
       wkbPolygon,
       polygons,
       polygonsListed,
       {"f0", "f3"},
       "Empty Polygons Found:"},
      {"polylines to polygons",
       &PolylinesToPolygons,
       wkbLineString,
       {"LINESTRING (0 0, 0 2, 2 2, 2 0)", "", "LINESTRING (0 0, 5 5)",
        "LINESTRING (5 5, 5 7, 7 7)", "LINESTRING (9 9, 9 11, 11 11)"},
       "  ** OID Value = 1\\par\r\n  ** OID Value = 4\\par\r\n",
       {"f0", "f2", "f3"},
       "Empty Polylines Found:"},
      {"split multipart",
       &SplitMultipart,
       wkbPolygon,
       polygons,
       polygonsListed,
       {"f0", "f3"},
       "Empty Features Found:"},
      // The polygon without area is combined (it adds nothing): only the empty and the NaN
      // shapes are listed.
      {"combine",
       &JoinFeatures,
       wkbPolygon,
       polygons,
       "  ** OID Value = 1\\par\r\n  ** OID Value = 4\\par\r\n",
       {"f0"},
       "Empty Features Found:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tag = std::to_string(++runs_);
    const LayerPlan plan{Store::Shapefile, "shapes", c.type, c.wkts, "EPSG:32633"};
    WriteLayer(In("bad" + tag), plan);
    PatchVertex(In("bad" + tag), plan, 4, 1, std::nan(""), 10);
    auto layer = std::make_shared<platform::FeatureLayer>(
        platform::DataSource{In("bad" + tag), platform::WorkspaceType::Shapefile, "shapes"});
    const OutputRead read = Run(c.engine, layer, Kind::Shapefile);
    EXPECT_THAT(report_, HasSubstr(std::string("\\b ") + c.heading +
                                   "\\b0  These features were skipped in the analysis...\\par\r\n" +
                                   c.listed));
    ASSERT_EQ(read.features.size(), c.names.size()) << report_;
    for (std::size_t k = 0; k < read.features.size(); ++k) {
      EXPECT_EQ(read.features[k].values.at("Uniq_ID"), std::to_string(k + 1));
      EXPECT_EQ(read.features[k].values.at("NAME"), c.names[k]);
    }
    EXPECT_TRUE(Reports().empty());
  }
}

// A multipoint whose file holds a NaN point: OGR reads that point as an empty one, which used to
// be dropped, so the record's other points were converted and the record never listed. The record
// is listed and skipped as any shape with a non-finite coordinate, by every engine that takes
// multipoints.
TEST_F(ShapeConversions, AMultipointWithANaNPointIsListedNotShortened) {
  struct Case {
    const char* name;
    Engine engine;
  };
  const Case cases[] = {{"vertices", &ConvertToVertices},
                        {"centroids", &ConvertToCentroids},
                        {"spherical centroids", &ConvertToSphericalCentroid},
                        {"split multipart", &SplitMultipart},
                        {"combine", &JoinFeatures}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string tag = std::to_string(++runs_);
    const LayerPlan plan{
        Store::Shapefile,
        "points",
        wkbMultiPoint,
        {"MULTIPOINT ((1 1), (3 3))", "MULTIPOINT ((5 5), (7 7), (9 9))", "MULTIPOINT ((11 11))"},
        "EPSG:32633"};
    WriteLayer(In("mp" + tag), plan);
    PatchVertex(In("mp" + tag), plan, 1, 1, std::nan(""), std::nan(""));
    auto layer = std::make_shared<platform::FeatureLayer>(
        platform::DataSource{In("mp" + tag), platform::WorkspaceType::Shapefile, "points"});
    const OutputRead read = Run(c.engine, layer, Kind::Shapefile);
    EXPECT_THAT(report_, HasSubstr("These features were skipped in the analysis...\\par\r\n"
                                   "  ** OID Value = 1\\par\r\n"));
    ASSERT_FALSE(read.features.empty()) << report_;
    for (const OutputFeature& feature : read.features) {
      EXPECT_NE(feature.values.at("NAME"), "f1");
      EXPECT_THAT(feature.wkt, Not(HasSubstr("5 5")));
      EXPECT_THAT(feature.wkt, Not(HasSubstr("9 9")));
    }
    EXPECT_TRUE(Reports().empty());
  }
}

}  // namespace
}  // namespace quillon::test
