// Tests of the shared Calculate Geometry loop: empty shapes among shapes, WriteNullValues, the
// selection, a Stop in the middle of a run, and the failed-calculations note that replaces the
// per-feature error dialogs.
#include "quillon/calc_geometry/CalcGeometryLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <numbers>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/framework/Application.h"
#include "quillon/calc_geometry/MeasureWorkers.h"
#include "support/CalcGeometryFixtures.h"

namespace quillon::test {
namespace {

using platform::GeometryType;
using ::testing::HasSubstr;
using ::testing::Not;
using K = CoordinateSystemKind;

constexpr double kNoValue = -9999.0;
const double kNaN = std::numeric_limits<double>::quiet_NaN();

const char* const kEmptyNoteHead =
    "\\b Empty Features Found:\\b0  These features have no geometry and were skipped in the "
    "analysis. \r\n"
    "\\b Note:\\b0  All field values for these records have been set to -9999.  Please be aware "
    "of this if you calculate statistics on the geometry fields...\\par\r\n";
const char* const kClosingRule = "\\b ---------------------------------------------\\b0\\par\r\n";
const char* const kFailedHead =
    "\\b Failed Calculations:\\b0  These measures could not be calculated for these features, and "
    "their field values have been set to -9999.  Please be aware of this if you calculate "
    "statistics on the geometry fields...\\par\r\n";

using CalcGeometryLoop = CalcGeometryTest;

// Every field a requested measure fills gets NoValue for an empty shape, for every shape type and
// kind; the shapes around it are computed; the note lists the empty features by OID.
TEST_F(CalcGeometryLoop, EmptyShapesAmongShapesGetNoValueInEveryRequestedField) {
  struct Case {
    const char* name;
    Store store;
    OGRwkbGeometryType type;
    std::vector<std::string> wkts;  // the second one empty
    std::string srs;
    std::vector<int> boxes;
  };
  const std::vector<Case> cases = {
      {"projected points",
       Store::Shapefile,
       wkbPoint,
       {"POINT (500000 4000000)", "", "POINT (500010 4000010)"},
       "EPSG:32633",
       {1, 2}},
      {"geographic multipoints",
       Store::FileGdb,
       wkbMultiPoint,
       {"MULTIPOINT ((10 45), (11 46))", "", "MULTIPOINT ((12 45))"},
       "EPSG:4326",
       {1, 2}},
      {"polylines of no coordinate system",
       Store::Shapefile,
       wkbLineString,
       {"LINESTRING (0 0, 3 4)", "", "LINESTRING (0 0, 0 5, 5 5)"},
       "",
       {1, 2, 3, 4, 5, 6, 7}},
      {"geographic polylines",
       Store::Shapefile,
       wkbLineString,
       {"LINESTRING (10 45, 11 46)", "", "LINESTRING (10 45, 10 46)"},
       "EPSG:4326",
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"projected polygons",
       Store::FileGdb,
       wkbPolygon,
       {SquareWkt(500000, 4000000, 10), "", SquareWkt(500100, 4000000, 20)},
       "EPSG:32633",
       {1, 2, 3, 4, 5, 6, 7, 8}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LayerPlan plan{c.store, "layer" + std::to_string(n++), c.type, c.wkts, c.srs};
    auto layer = MakeLayer(plan);
    GeometryOptions options = Options(layer, c.boxes);
    const std::string report = Run(options);
    const auto read = Read(plan);
    ASSERT_EQ(read.size(), 3u);
    const std::vector<std::string> names = RequestedFieldNames(options);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
      EXPECT_EQ(read[1].numbers.at(name), kNoValue) << name;
      EXPECT_NE(read[0].numbers.at(name), kNoValue) << name;
      EXPECT_NE(read[2].numbers.at(name), std::nullopt) << name;
    }
    EXPECT_THAT(report, HasSubstr(std::string(kEmptyNoteHead) +
                                  "  ** OID Value = " + std::to_string(read[1].fid) +
                                  "\\par\r\n\r\n" + kClosingRule + "\\pard\\qc "));
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CalcGeometryLoop, WriteNullValuesWritesOnlyTheFieldsOfRowsOfTheCase) {
  const LayerPlan plan{
      Store::Shapefile, "parcels", wkbPolygon, {SquareWkt(10, 45, 1)}, "EPSG:4326"};
  auto layer = MakeLayer(plan);
  GeometryOptions options = Options(layer, {1, 2});
  ResultFieldIndex index;
  ASSERT_EQ(PrepareResultFields(application_->Services(), options, *layer->FeatureClass(),
                                layer->Name(), index),
            "");
  // Box 7 has no row for geographic polygons: nothing is written for it, not even a lookup.
  options.Requests.push_back({7, "Nowhere", ""});
  {
    auto cursor = layer->FeatureClass()->Update(nullptr, false);
    auto feature = cursor->NextFeature();
    WriteNullValues(options.Requests, GeometryType::Polygon, K::Geographic, *feature, index);
    cursor->UpdateFeature(*feature);
  }
  const auto read = Read(plan);
  EXPECT_EQ(read[0].numbers.at("Sph_Area"), kNoValue);
  EXPECT_EQ(read[0].numbers.at("Longitude"), kNoValue);
  EXPECT_EQ(read[0].numbers.at("Latitude"), kNoValue);
  EXPECT_EQ(read[0].numbers.count("Nowhere"), 0u);

  // A name of a row of the case that the index does not hold is a failure passed on.
  options.Requests = {{3, "Missing", ""}};
  auto cursor = layer->FeatureClass()->Update(nullptr, false);
  auto feature = cursor->NextFeature();
  try {
    WriteNullValues(options.Requests, GeometryType::Polygon, K::Geographic, *feature, index);
    FAIL() << "a missing result field must fail";
  } catch (const platform::Error& error) {
    EXPECT_THAT(error.Description(), HasSubstr("\tWriteNullValues modCalcGeometry"));
    EXPECT_THAT(error.Description(), HasSubstr("'Missing'"));
  }
}

TEST_F(CalcGeometryLoop, ASelectionRunVisitsOnlyTheSelectedFeatures) {
  const LayerPlan plan{Store::Shapefile,
                       "points",
                       wkbPoint,
                       {"POINT (0 0)", "POINT (1 1)", "POINT (2 2)", "POINT (3 3)", "POINT (4 4)"}};
  auto layer = MakeLayer(plan);
  layer->SetSelectedOIDs({1, 3});
  GeometryOptions options = Options(layer, {1});
  options.AllRecords = false;
  EXPECT_THAT(Run(options), HasSubstr("Calculated Geometry for Selected Features (n = 2)"));
  const auto read = Read(plan);
  for (const ReadFeature& feature : read) {
    const bool selected = feature.fid == 1 || feature.fid == 3;
    EXPECT_EQ(feature.numbers.at("X_Coord"),
              selected ? std::optional<double>(static_cast<double>(feature.fid)) : std::nullopt);
  }
}

// A Stop pressed while the run shows its dialog ends the run at the next timed update, before the
// record of that update is touched: the records before it keep their values, the report names
// the record (with "Note:  " in front and the empty-feature note when empty shapes were met).
TEST_F(CalcGeometryLoop, AStopEndsTheRunBeforeTheRecordOfThatUpdate) {
  for (const bool firstIsEmpty : {false, true}) {
    SCOPED_TRACE(firstIsEmpty ? "after an empty shape" : "without empty shapes");
    std::vector<std::string> wkts;
    for (int i = 0; i < 40; ++i) wkts.push_back(SquareWkt(10 + i, 45, 0.5));
    if (firstIsEmpty) wkts[0] = "";
    const LayerPlan plan{Store::Shapefile, firstIsEmpty ? "empty" : "full", wkbPolygon, wkts,
                         "EPSG:4326"};
    auto layer = MakeLayer(plan);
    GeometryOptions options = Options(layer, {1});  // spherical: the dialog for 40 records

    auto clock = std::make_shared<SteppingClock>(TestStart(), std::chrono::milliseconds(300));
    clock->onReading = [&](int reading) {
      if (reading != 60) return;
      const auto dialogs = OpenProgressDialogs();
      ASSERT_EQ(dialogs.size(), 1u);
      PostClick(dialogs[0]->cmdStop());
    };
    application_->Services().Clock = clock;
    const std::string report = Run(options);
    clock->onReading = nullptr;

    std::smatch match;
    ASSERT_TRUE(std::regex_search(
        report, match,
        std::regex(R"((Note:  )?Exited Function Prematurely at Record (\d+)\\par\r\n)")))
        << report;
    EXPECT_EQ(match[1].matched, firstIsEmpty);
    const int stoppedAt = std::stoi(match[2].str());
    EXPECT_GT(stoppedAt, 2);
    EXPECT_LT(stoppedAt, 40);
    EXPECT_THAT(report, HasSubstr("Geometry Calculation Successful:"));
    EXPECT_THAT(report, HasSubstr("(n = 40)"));
    if (firstIsEmpty) {
      EXPECT_THAT(report, HasSubstr(match.str() + kEmptyNoteHead + "  ** OID Value = 0\\par\r\n"));
    } else {
      EXPECT_THAT(report, Not(HasSubstr("Empty Features Found")));
    }
    const auto read = Read(plan);
    for (const ReadFeature& feature : read) {
      const auto value = feature.numbers.at("Sph_Area");
      if (feature.fid + 1 >= stoppedAt)
        EXPECT_EQ(value, std::nullopt) << feature.fid;
      else if (feature.fid == 0 && firstIsEmpty)
        EXPECT_EQ(value, kNoValue);
      else
        EXPECT_GT(value.value_or(0), 1e9) << feature.fid;
    }
    // The dialog stays as the stop left it: no completion entry.
    const auto dialogs = OpenProgressDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_THAT(dialogs[0]->txtDetailsText(), Not(HasSubstr("Calculations Complete...")));
    EXPECT_FALSE(application_->StatusBar().ProgressBarVisible());
    CloseProgressDialogs();
  }
  EXPECT_TRUE(Reports().empty());
}

// A measure whose computation fails for one feature (here values that overflow) gets NoValue and
// a line in a note of its own, after the empty-feature note; no error dialog opens for it; the
// other measures of the feature and the other features are written. A shape with a NaN
// coordinate is measured like any other: its measures that are not finite get NoValue and a
// line each, and the update leaves its shape as stored, byte for byte.
TEST_F(CalcGeometryLoop, FailedCalculationsAreListedInsteadOfErrorDialogs) {
  const LayerPlan plan{
      Store::Shapefile,
      "parcels",
      wkbPolygon,
      {SquareWkt(0, 0, 10), SquareWkt(0, 0, 1e200), "", SquareWkt(0, 0, 2), SquareWkt(0, 0, 3)}};
  WriteLayer(folder_.Path(), plan);
  PatchVertex(folder_.Path(), plan, 3, 1, kNaN, 2);
  const auto shapes = [&] {
    std::ifstream in(folder_.Path() + "/parcels.shp", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  const std::string stored = shapes();
  auto layer = OpenLayer(plan);
  GeometryOptions options = Options(layer, {1, 2, 4, 5});
  const std::string report = Run(options);

  const std::string notes = std::string(kEmptyNoteHead) + "  ** OID Value = 2\\par\r\n\r\n" +
                            kClosingRule + kFailedHead +
                            "  ** OID Value = 1:  Area (the value is not a finite number)\\par\r\n"
                            "  ** OID Value = 1:  Centroid (";
  EXPECT_THAT(report, HasSubstr(notes));
  EXPECT_THAT(report, HasSubstr("  ** OID Value = 3:  Area (the value is not a finite number)"));
  EXPECT_THAT(report, Not(HasSubstr("Not updated")));
  EXPECT_TRUE(shapes() == stored) << "the update wrote the shape";

  const auto read = Read(plan);
  ASSERT_EQ(read.size(), 5u);
  EXPECT_EQ(read[0].numbers.at("Poly_Area"), 100.0);
  EXPECT_EQ(read[1].numbers.at("Poly_Area"), kNoValue);
  EXPECT_EQ(read[1].numbers.at("X_Coord"), kNoValue);
  EXPECT_EQ(read[1].numbers.at("Y_Coord"), kNoValue);
  EXPECT_EQ(read[1].numbers.at("Parts"), 1.0);
  EXPECT_EQ(read[1].numbers.at("Vertices"), 5.0);
  EXPECT_EQ(read[3].numbers.at("Poly_Area"), kNoValue);
  EXPECT_EQ(read[3].numbers.at("X_Coord"), kNoValue);
  EXPECT_EQ(read[4].numbers.at("Poly_Area"), 9.0);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
}  // namespace quillon::test

namespace quillon::test {
namespace {

// The measures computed on the worker threads are the measures computed one feature after the
// other on the loop's thread, bit for bit, with empty shapes and failed calculations in the same
// places of the same notes, for every shape type, over several batches of features.
TEST_F(CalcGeometryLoop, WorkerThreadsWriteWhatOneThreadWrites) {
  struct Case {
    const char* name;
    Store store;
    OGRwkbGeometryType type;
    std::string srs;
    std::vector<int> boxes;
    bool planetocentric;
    std::function<std::string(int)> wkt;  // the i-th feature ("" for a null shape)
  };
  const auto wave = [](int i, int k) { return 0.3 * std::sin(0.7 * i + 1.3 * k); };
  const std::vector<Case> cases = {
      {"projected polygons",
       Store::Shapefile,
       wkbPolygon,
       "EPSG:32633",
       {1, 2, 3, 4, 5, 6, 7, 8},
       false,
       [&](int i) {
         if (i % 97 == 5) return std::string();
         std::ostringstream wkt;
         wkt.precision(15);
         const double x = 300000 + 1500.0 * (i % 40), y = 5000000 + 1500.0 * (i / 40);
         wkt << "POLYGON ((";
         for (int k = 0; k <= 12; ++k) {
           const double t = -2 * std::numbers::pi * (k % 12) / 12, r = 500 * (1 + wave(i, k % 12));
           wkt << (k ? ", " : "") << x + r * std::cos(t) << " " << y + r * std::sin(t);
         }
         wkt << "))";
         return wkt.str();
       }},
      {"planetocentric Mars polylines",
       Store::FileGdb,
       wkbLineString,
       MarsWkt(),
       {1, 2, 3, 4, 5, 6, 7, 8},
       true,
       [&](int i) {
         if (i % 101 == 7) return std::string();
         std::ostringstream wkt;
         wkt.precision(15);
         wkt << "LINESTRING (";
         for (int k = 0; k < 6; ++k)
           wkt << (k ? ", " : "") << -170 + 0.25 * i + k + wave(i, k) << " "
               << -60 + 0.1 * i + wave(k, i);
         wkt << ")";
         return wkt.str();
       }},
      {"projected multipoints",
       Store::Shapefile,
       wkbMultiPoint,
       "EPSG:32633",
       {1, 2, 3},
       false,
       [&](int i) {
         std::ostringstream wkt;
         wkt.precision(15);
         wkt << "MULTIPOINT (";
         for (int k = 0; k < 1 + i % 5; ++k)
           wkt << (k ? ", " : "") << "(" << 400000 + 100.0 * i + 37 * k << " "
               << 5500000 + 50.0 * k + wave(i, k) << ")";
         wkt << ")";
         return wkt.str();
       }},
      {"projected points",
       Store::Shapefile,
       wkbPoint,
       "EPSG:32633",
       {1, 2},
       false,
       [&](int i) {
         std::ostringstream wkt;
         wkt.precision(15);
         wkt << "POINT (" << 350000 + 211.5 * i << " " << 5100000 + 97.25 * i << ")";
         return wkt.str();
       }},
  };
  constexpr int kFeatures = 9000;  // five batches of the loop, the last two of the largest size
  // The report from the line after the layer's name up to its time block.
  const auto problems = [](const std::string& report) {
    const std::size_t from = report.find("  ** Contains");
    return report.substr(from, report.find("Analysis Began") - from);
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> wkts;
    for (int i = 0; i < kFeatures; ++i) wkts.push_back(c.wkt(i));
    const LayerPlan alone{c.store, "alone" + std::to_string(n), c.type, wkts, c.srs};
    const LayerPlan together{c.store, "together" + std::to_string(n), c.type, wkts, c.srs};
    ++n;
    const double a = c.planetocentric ? kMarsA : kWgsA, b = c.planetocentric ? kMarsB : kWgsB;

    // Both written before either is opened: an open file geodatabase does not see classes
    // written into it later.
    WriteLayer(folder_.Path(), alone);
    WriteLayer(folder_.Path(), together);
    GeometryOptions first = Options(OpenLayer(alone), c.boxes, a, b, c.planetocentric);
    first.MeasureThreads = 1;
    const std::string firstReport = Run(first);
    GeometryOptions second = Options(OpenLayer(together), c.boxes, a, b, c.planetocentric);
    second.MeasureThreads = 0;
    const std::string secondReport = Run(second);

    EXPECT_EQ(problems(firstReport), problems(secondReport));
    const auto one = Read(alone), many = Read(together);
    ASSERT_EQ(one.size(), static_cast<std::size_t>(kFeatures));
    ASSERT_EQ(many.size(), one.size());
    for (std::size_t i = 0; i < one.size(); ++i) {
      ASSERT_EQ(one[i].numbers.size(), many[i].numbers.size());
      for (const auto& [field, value] : one[i].numbers) {
        const auto& other = many[i].numbers.at(field);
        ASSERT_EQ(value.has_value(), other.has_value()) << field << " of feature " << i;
        if (value) {
          ASSERT_EQ(std::bit_cast<std::uint64_t>(*value), std::bit_cast<std::uint64_t>(*other))
              << field << " of feature " << i;
        }
      }
    }
  }
  EXPECT_TRUE(Reports().empty());
}

// ---- the measuring frame -------------------------------------------------------------------

// The run facts and options SpheroidSetting reads: the layer's system and kind, the axes and
// the planetocentric flag.
SpheroidSetting FrameOf(const platform::SpatialReferencePtr& system, CoordinateSystemKind kind,
                        double a, double b, bool planetocentric) {
  ShapeRun run;
  run.SpatialReference = system;
  run.Kind = kind;
  GeometryOptions options;
  options.SemiMajorAxis = a;
  options.SemiMinorAxis = b;
  options.IsPlanetocentric = planetocentric;
  return SpheroidSetting(run, options);
}

// In a projected layer the frame is the layer's geographic system: a copy of the shape is
// projected there (a line or polygon simplified, every point of a multipoint kept, repeated
// ones too, as each weighs in the centroid) and a point found there is projected back.
TEST(MeasuringFrame, AProjectedLayersShapesAreProjectedIntoItsGeographicSystemAndBack) {
  const auto utm = platform::SpatialReference::FromEpsg(32633);
  SpheroidSetting spheroid = FrameOf(utm, K::Projected, kWgsA, kWgsB, false);
  const std::vector<platform::Coordinate> stored = {
      {500000, 4650000}, {500000, 4650000}, {510000, 4660000}};
  const auto expected = [&](std::size_t i) {
    return ProjTransform("EPSG:32633", "EPSG:4326", stored[i].X, stored[i].Y);
  };

  auto multipoint = std::make_shared<platform::Multipoint>();
  for (const platform::Coordinate& c : stored) multipoint->AddPoint(c);
  multipoint->SetSpatialReference(utm);
  const platform::GeometryPtr points = spheroid.ToMeasuringFrame(multipoint);
  ASSERT_NE(points, nullptr);
  EXPECT_NE(points, multipoint);
  EXPECT_EQ(multipoint->Coordinates()[0].X, 500000);  // the shape itself is left as stored
  const auto& inFrame = static_cast<const platform::Multipoint&>(*points);
  ASSERT_EQ(inFrame.PointCount(), 3);
  EXPECT_TRUE(inFrame.SpatialReference()->IsGeographic());
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(inFrame.PointAt(i).X(), expected(static_cast<std::size_t>(i))[0], 1e-9) << i;
    EXPECT_NEAR(inFrame.PointAt(i).Y(), expected(static_cast<std::size_t>(i))[1], 1e-9) << i;
  }

  auto line = std::make_shared<platform::Polyline>();
  line->AddPath(platform::Path::FromPoints(stored));
  line->SetSpatialReference(utm);
  const platform::GeometryPtr lineInFrame = spheroid.ToMeasuringFrame(line);
  ASSERT_NE(lineInFrame, nullptr);
  EXPECT_EQ(static_cast<const platform::Polyline&>(*lineInFrame).PointCount(), 2);  // simplified
  EXPECT_EQ(line->PointCount(), 3);

  const auto back = std::make_shared<platform::Point>(expected(2)[0], expected(2)[1]);
  const platform::GeometryPtr written = spheroid.ToLayerCoordinates(back);
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->SpatialReference(), utm);
  EXPECT_NEAR(static_cast<const platform::Point&>(*written).X(), 510000, 1e-6);
  EXPECT_NEAR(static_cast<const platform::Point&>(*written).Y(), 4660000, 1e-6);
}

// Taking a shape into the frame instead of copying it: in a projected layer the shape itself is
// projected and simplified, to the very coordinates the copy gets; elsewhere the same result as
// ToMeasuringFrame.
TEST(MeasuringFrame, TakingAShapeProjectsTheShapeItselfToTheCopysCoordinates) {
  const auto utm = platform::SpatialReference::FromEpsg(32633);
  SpheroidSetting spheroid = FrameOf(utm, K::Projected, kWgsA, kWgsB, false);
  auto polygon = std::make_shared<platform::Polygon>();
  // Stored counter-clockwise with a repeated vertex, so that Simplify has work to do; a second
  // part makes a multipart polygon.
  polygon->AddRing(platform::Ring::FromPoints({{500000, 4650000},
                                               {501000, 4650000},
                                               {501000, 4650000},
                                               {501000, 4651000},
                                               {500000, 4651000}}));
  polygon->AddRing(platform::Ring::FromPoints(
      {{503000, 4650000}, {503000, 4651500}, {504000, 4651500}, {504000, 4650000}}));
  polygon->SetSpatialReference(utm);
  const platform::GeometryPtr copy = spheroid.ToMeasuringFrame(polygon);
  const platform::GeometryPtr taken = spheroid.TakeToMeasuringFrame(polygon);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(taken, polygon);
  EXPECT_TRUE(taken->SpatialReference()->IsGeographic());
  const auto& expected = static_cast<const platform::Polygon&>(*copy);
  const auto& got = static_cast<const platform::Polygon&>(*taken);
  ASSERT_EQ(got.RingCount(), expected.RingCount());
  ASSERT_EQ(got.PointCount(), expected.PointCount());
  for (std::int32_t i = 0; i < got.PointCount(); ++i) {
    EXPECT_EQ(got.PointAt(i).X, expected.PointAt(i).X) << i;
    EXPECT_EQ(got.PointAt(i).Y, expected.PointAt(i).Y) << i;
  }

  const auto mars = platform::SpatialReference::GeographicOnSpheroid("Mars_2000", kMarsA, kMarsB);
  SpheroidSetting geographic = FrameOf(mars, K::Geographic, kMarsA, kMarsB, false);
  auto point = std::make_shared<platform::Point>(137, 30);
  point->SetSpatialReference(mars);
  EXPECT_EQ(geographic.TakeToMeasuringFrame(point), point);
}

// Planetocentric data are measured on planetographic latitudes and written back planetocentric;
// plain geographic data are measured as they are stored.
TEST(MeasuringFrame, GeographicLayersConvertLatitudesOnlyForPlanetocentricData) {
  const auto mars = platform::SpatialReference::GeographicOnSpheroid("Mars_2000", kMarsA, kMarsB);
  const struct {
    bool planetocentric;
    double frameLatitude;
  } cases[] = {{true, ToGraphic(30, kMarsA, kMarsB)}, {false, 30}};
  for (const auto& c : cases) {
    SpheroidSetting spheroid = FrameOf(mars, K::Geographic, kMarsA, kMarsB, c.planetocentric);
    auto point = std::make_shared<platform::Point>(137, 30);
    point->SetSpatialReference(mars);
    const platform::GeometryPtr inFrame = spheroid.ToMeasuringFrame(point);
    ASSERT_NE(inFrame, nullptr);
    EXPECT_EQ(inFrame == point, !c.planetocentric);
    const auto& framePoint = static_cast<const platform::Point&>(*inFrame);
    EXPECT_EQ(framePoint.X(), 137);
    EXPECT_NEAR(framePoint.Y(), c.frameLatitude, 1e-12) << c.planetocentric;

    const auto found = std::make_shared<platform::Point>(framePoint.X(), framePoint.Y());
    found->SetSpatialReference(mars);
    const platform::GeometryPtr written = spheroid.ToLayerCoordinates(found);
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written == found, !c.planetocentric);
    EXPECT_NEAR(static_cast<const platform::Point&>(*written).Y(), 30, 1e-12) << c.planetocentric;
  }
}

}  // namespace
}  // namespace quillon::test

namespace quillon::test {
namespace {

// The read-ahead hands out every item once, in reading order, each prepared exactly once before
// its turn, with no two preparations of one slice at a time; with one slice it never leaves the
// calling thread. A read that fails is raised from Next, the items handed out before it in
// order; a loop left early leaves nothing running when the read-ahead goes.
TEST(PreparedAhead, HandsOutEveryItemPreparedAndInOrder) {
  struct Item {
    int number = -1;
    int prepared = 0;
    std::thread::id thread;
  };
  const std::size_t pool = MeasureThreadCount(0);
  for (const std::size_t slices : {std::size_t{1}, pool}) {
    SCOPED_TRACE(slices);
    std::vector<std::atomic<int>> busy(slices);
    std::atomic<bool> overlapped{false};
    int read = 0;
    PreparedAhead<Item> items(
        slices, 3, 50,
        [&read](Item& item) {
          if (read == 1000) return false;
          item.number = read++;
          return true;
        },
        [&](std::size_t slice, Item& item) {
          if (busy[slice].fetch_add(1) != 0) overlapped = true;
          ++item.prepared;
          item.thread = std::this_thread::get_id();
          busy[slice].fetch_sub(1);
        });
    int expected = 0;
    while (Item* item = items.Next()) {
      ASSERT_EQ(item->number, expected++);
      EXPECT_EQ(item->prepared, 1);
      if (slices == 1) {
        EXPECT_EQ(item->thread, std::this_thread::get_id());
      }
    }
    EXPECT_EQ(expected, 1000);
    EXPECT_EQ(items.Next(), nullptr);
    EXPECT_FALSE(overlapped);
  }

  // A source that fails at its 501st item.
  const auto failingSource = [](int& read) {
    return [&read](Item& item) {
      if (read == 500) throw std::runtime_error("the source fails");
      item.number = read++;
      return true;
    };
  };
  const auto prepare = [](std::size_t, Item& item) { ++item.prepared; };
  int read = 0;
  int handedOut = 0;
  {
    PreparedAhead<Item> items(pool, 8, 64, failingSource(read), prepare);
    while (Item* item = items.Next()) {
      ASSERT_EQ(item->number, handedOut++);
      if (handedOut == 250) break;  // left early: the destructor waits for the workers
    }
  }
  EXPECT_EQ(handedOut, 250);
  read = 0;
  handedOut = 0;
  PreparedAhead<Item> items(pool, 8, 64, failingSource(read), prepare);
  EXPECT_THROW(
      {
        while (Item* item = items.Next()) EXPECT_EQ(item->number, handedOut++);
      },
      std::runtime_error);
  EXPECT_LT(handedOut, 500);
}

// The thread count is the run's: 1 keeps the loop thread alone, 0 takes the whole pool, and a
// request is never more than the pool has.
TEST(MeasureThreadCount, IsWhatTheRunAsksForWithinThePool) {
  const std::size_t pool = MeasureWorkers::Instance().Size();
  EXPECT_GE(pool, 1u);
  EXPECT_EQ(MeasureThreadCount(1), 1u);
  EXPECT_EQ(MeasureThreadCount(0), pool);
  EXPECT_EQ(MeasureThreadCount(pool + 5), pool);
  EXPECT_EQ(MeasureThreadCount(2), std::min<std::size_t>(2, pool));
}

}  // namespace
}  // namespace quillon::test
