// Tests of the latitude conversions: the pair routines against stated values and a direct
// evaluation of tan(lat_g) = (a^2 / b^2) tan(lat_c); round trips, spheres and untouched
// longitudes as invariants; the geometry routines per kind (copies, closed rings, Z handling,
// axes read from the geometry's spheroid), their messages, and the failure reports.
#include "quillon/planetary/LatitudeConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/spatialref/SpatialReference.h"
#include "support/GeometryBuilders.h"
#include "support/RecordingReports.h"

namespace quillon::MyGeometricOperations {
namespace {

using platform::Coordinate;
using platform::GeometryPtr;

// NaN and infinity feed the failure cases; NaN also starts output variables, so an output the
// routine never writes fails an exact comparison.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// WGS 1984 axes in metres: (a/b)^2 is about 1.0067395, the factor applied to tan(latitude), so 45
// planetocentric becomes about 45.1924232 planetographic.
constexpr double kWgsA = 6378137.0;
constexpr double kWgsB = 6356752.31424518;
// Mars 2000 axes in metres, the same pair Mars() gives its spheroid; (a/b)^2 is about 1.0118769,
// so 45 planetographic becomes about 44.6617680 planetocentric.
constexpr double kMarsA = 3396190.0;
constexpr double kMarsB = 3376200.0;

// ToCentric selects the planetographic-to-planetocentric routines and ToGraphic the
// planetocentric-to-planetographic ones, in Pair, Feature and OracleLatitude alike.
enum class Dir { ToCentric, ToGraphic };

// Passes every argument unchanged to the pair routine for dir, so one table of cases can drive
// both directions.
void Pair(Dir dir, double x, double y, double a, double b, double shift, double& outX,
          double& outY) {
  if (dir == Dir::ToCentric) {
    XYOGraphicToOCentric(x, y, a, b, shift, outX, outY);
  } else {
    XYOCentricToOGraphic(x, y, a, b, shift, outX, outY);
  }
}

// The axes go by reference because the geometry routines may overwrite them with the spheroid's
// axes; several tests check the caller's variables afterwards.
GeometryPtr Feature(Dir dir, const GeometryPtr& geometry, double& a, double& b, double shift) {
  return dir == Dir::ToCentric ? FeaturePlanetOGraphicToPlanetOCentric(geometry, a, b, shift)
                               : FeaturePlanetOCentricToPlanetOGraphic(geometry, a, b, shift);
}

// Independent evaluation with the full-precision pi and the squared axes (not their ratio).
double OracleLatitude(Dir dir, double latitude, double a, double b) {
  const double t = std::tan(latitude * M_PI / 180.0);
  // k is a^2 / b^2; ToGraphic multiplies the tangent by it and ToCentric divides. For 45 on WGS
  // 1984, t = 1 and atan(1.0067395) is about 45.1924232 degrees.
  const double k = (a * a) / (b * b);
  return std::atan(dir == Dir::ToGraphic ? k * t : t / k) * 180.0 / M_PI;
}

// Tests run against recorded reports instead of shown dialogs; most tests end by checking that
// none was recorded.
class LatitudeConversion : public quillon::test::RecordingReportsTest {
 protected:
  // The one failure report shown, from `routine` at a line of its own source, with `number`
  // and a description holding `text`.
  void ExpectOneReport(const std::string& routine, int number, const std::string& text) {
    // The expected source text is the routine name followed by " MyGeometricOperations Line : ";
    // the number and the description fragment are matched by the base fixture.
    RecordingReportsTest::ExpectOneReport(routine + " MyGeometricOperations Line : ", number,
                                          ::testing::HasSubstr(text));
  }
  // The text after << is evaluated only when the expectation fails, so front() is only read from a
  // list that has an entry.
  void ExpectNothingShown() { EXPECT_TRUE(Reports().empty()) << Reports().front(); }
};

// ---------------------------------------------------------------------------------------------
// Pair routines

TEST_F(LatitudeConversion, PairEdgeCases) {
  // One row per check: the input pair, axes and shift, the exact expected longitude, and the
  // expected latitude within a tolerance.
  struct Case {
    const char* name;
    Dir dir;
    double x, y, a, b, shift;
    double expectedX, expectedY, tolerance;
  };
  // Worked numbers: "beyond the pole" has tan(100°) = tan(-80°) ≈ -5.671, divided by k ≈ 1.0067395
  // gives ≈ -5.633, whose arctangent is -79.9339788, so a latitude past 90 comes back folded into
  // -90..90; "shift not wrapped" expects 179 + 2 = 181 exactly; "prolate" swaps the WGS axes, k
  // becomes 1 / 1.0067395 and 45 moves to 44.8075768, the planetocentric value of the second row.
  const Case cases[] = {
      {"centric 45", Dir::ToGraphic, 10, 45, kWgsA, kWgsB, 0, 10, 45.1924232, 5e-8},
      {"graphic 45", Dir::ToCentric, 10, 45, kWgsA, kWgsB, 0, 10, 44.8075768, 5e-8},
      {"centric 30", Dir::ToGraphic, 10, 30, kWgsA, kWgsB, 0, 10, 30.1669238, 5e-8},
      {"centric -45", Dir::ToGraphic, 10, -45, kWgsA, kWgsB, 0, 10, -45.1924232, 5e-8},
      {"centric 0", Dir::ToGraphic, 10, 0, kWgsA, kWgsB, 0, 10, 0, 0},
      {"graphic 0", Dir::ToCentric, 10, 0, kWgsA, kWgsB, 0, 10, 0, 0},
      {"centric 90", Dir::ToGraphic, 0, 90, kWgsA, kWgsB, 0, 0, 90, 1e-12},
      {"graphic 90", Dir::ToCentric, 0, 90, kWgsA, kWgsB, 0, 0, 90, 1e-12},
      {"centric -90", Dir::ToGraphic, 0, -90, kWgsA, kWgsB, 0, 0, -90, 1e-12},
      {"graphic -90", Dir::ToCentric, 0, -90, kWgsA, kWgsB, 0, 0, -90, 1e-12},
      {"sphere", Dir::ToGraphic, 0, 37.5, kMarsA, kMarsA, 0, 0, 37.5, 1e-12},
      {"beyond the pole", Dir::ToCentric, 0, 100, kWgsA, kWgsB, 0, 0, -79.9339788, 5e-8},
      {"shift not wrapped", Dir::ToCentric, 179, 0, kWgsA, kWgsB, 2, 181, 0, 0},
      {"negative shift", Dir::ToGraphic, -179, 0, kWgsA, kWgsB, -2, -181, 0, 0},
      // Only the squared ratio counts: negative axes give the positive axes' result.
      {"negative axes", Dir::ToGraphic, 0, 45, -kWgsA, -kWgsB, 0, 0, 45.1924232, 5e-8},
      // The semi-minor axis may be the longer one (a prolate body): latitudes move the other way.
      {"prolate", Dir::ToGraphic, 0, 45, kWgsB, kWgsA, 0, 0, 44.8075768, 5e-8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double outX = kNaN;
    double outY = kNaN;
    Pair(c.dir, c.x, c.y, c.a, c.b, c.shift, outX, outY);
    // Longitudes are compared exactly: all that happens to them is the shift being added, with no
    // wrap into any range.
    EXPECT_EQ(outX, c.expectedX);
    EXPECT_NEAR(outY, c.expectedY, c.tolerance);
  }
  // No row, valid or odd, may show a report.
  ExpectNothingShown();
}

// tan(lat_g) = (a^2 / b^2) tan(lat_c), evaluated directly, on Mars 2000 and WGS 1984.
TEST_F(LatitudeConversion, PairMatchesDirectTangentFormula) {
  // Rows are {semi-major, semi-minor} in metres.
  const double axes[][2] = {{kMarsA, kMarsB}, {kWgsA, kWgsB}};
  for (const auto& ab : axes) {
    // Steps of 0.5 from -89.75 are exact in binary, so no drift builds up; the loop stops a
    // quarter degree short of each pole, where the tangent has no bound.
    for (double lat = -89.75; lat <= 89.75; lat += 0.5) {
      for (Dir dir : {Dir::ToGraphic, Dir::ToCentric}) {
        double outX = 0;
        double outY = 0;
        // Longitude 0 and shift 0: only the latitude is checked here.
        Pair(dir, 0, lat, ab[0], ab[1], 0, outX, outY);
        // The library's 15-digit Pi differs from pi by 3e-15 (relative 1e-15).
        EXPECT_NEAR(outY, OracleLatitude(dir, lat, ab[0], ab[1]), 1e-11)
            << "a " << ab[0] << " lat " << lat;
      }
    }
  }
  ExpectNothingShown();
}

// Round trips in both orders to 1e-12 degrees across -90..90 (poles included); longitudes
// come back shifted by exactly the shift and, with shift 0, bit for bit.
TEST_F(LatitudeConversion, PairRoundTripsAndKeepsLongitudes) {
  const double axes[][2] = {{kMarsA, kMarsB}, {kWgsA, kWgsB}};
  for (const auto& ab : axes) {
    // 721 steps: lat = i * 0.25 covers -90..90 exactly with both poles, and lon = i * 0.5 - 0.125
    // runs from -180.125 to 179.875, so no longitude is a round value.
    for (int i = -360; i <= 360; ++i) {
      const double lat = i * 0.25;
      const double lon = i * 0.5 - 0.125;
      double gx = 0, gy = 0, cx = 0, cy = 0;
      // First order: planetocentric to planetographic and back, with shift 0.
      XYOCentricToOGraphic(lon, lat, ab[0], ab[1], 0, gx, gy);
      XYOGraphicToOCentric(gx, gy, ab[0], ab[1], 0, cx, cy);
      EXPECT_NEAR(cy, lat, 1e-12) << "a " << ab[0] << " centric " << lat;
      // With shift 0 the longitude must be the same double after each leg.
      EXPECT_EQ(gx, lon);
      EXPECT_EQ(cx, lon);
      // Even beside the poles the intermediate planetographic latitude may pass 90 by no more than
      // rounding.
      EXPECT_LE(std::abs(gy), 90 + 1e-12);

      // Second order: planetographic to planetocentric with a shift of 7.5, then back with -7.5.
      XYOGraphicToOCentric(lon, lat, ab[0], ab[1], 7.5, cx, cy);
      XYOCentricToOGraphic(cx, cy, ab[0], ab[1], -7.5, gx, gy);
      EXPECT_NEAR(gy, lat, 1e-12) << "a " << ab[0] << " graphic " << lat;
      EXPECT_EQ(cx, lon + 7.5);
      // lon + 7.5 - 7.5 is evaluated in the same double arithmetic as the two routines, so it need
      // not equal lon itself.
      EXPECT_EQ(gx, lon + 7.5 - 7.5);
      // On an oblate body the planetocentric latitude is the nearer to the equator.
      if (std::abs(lat) > 0.1 && std::abs(lat) < 89.9) {
        // The band leaves out latitudes near 0 and near the poles, where the difference can round
        // away to nothing.
        EXPECT_LT(std::abs(cy), std::abs(lat));
      }
    }
  }
  ExpectNothingShown();
}

TEST_F(LatitudeConversion, SphereLeavesLatitudesUnchanged) {
  // A radius of 1.0 shows that only the ratio of the axes counts, not their size.
  for (double radius : {kMarsA, 1.0, 6371008.8}) {
    for (int i = -360; i <= 360; ++i) {
      const double lat = i * 0.25;
      for (Dir dir : {Dir::ToGraphic, Dir::ToCentric}) {
        double outX = 0, outY = 0;
        // Equal axes make the factor exactly 1, so the latitude only passes through tan and atan;
        // the tolerance covers their rounding.
        Pair(dir, 3, lat, radius, radius, 0, outX, outY);
        EXPECT_NEAR(outY, lat, 1e-12) << radius << " " << lat;
      }
    }
  }
  ExpectNothingShown();
}

// Bad input: one report naming the pair routine, outX written all the same, outY untouched.
// Regression: with b = 0 the ratio is infinite and, unreported, every latitude would silently
// turn into +-90 (planetographic) or 0 (planetocentric); a = 0 flattened every latitude to 0.
TEST_F(LatitudeConversion, PairFailuresAreReportedAndLeaveOutYUnchanged) {
  // number and text are matched against the single report each row must produce.
  struct Case {
    const char* name;
    Dir dir;
    double x, y, a, b, shift;
    int number;
    const char* text;
  };
  // "both zero" expects the semi-minor message, so b = 0 is reported ahead of a = 0; "tiny b" has
  // two finite non-zero axes whose ratio 1e300 / 1e-300 overflows, reported with the infinite-axis
  // words; "shift overflow" makes 1.7e308 + 1.7e308 infinite.
  const Case cases[] = {
      {"b zero", Dir::ToGraphic, 5, 45, kWgsA, 0, 1, 11, "semi-minor axis is 0"},
      {"b zero graphic", Dir::ToCentric, 5, 45, kWgsA, 0, 1, 11, "semi-minor axis is 0"},
      {"a zero", Dir::ToGraphic, 5, 45, 0, kWgsB, 1, 5, "finite numbers other than 0"},
      {"a zero graphic", Dir::ToCentric, 5, 45, 0, kWgsB, 1, 5, "finite numbers other than 0"},
      {"both zero", Dir::ToCentric, 5, 45, 0, 0, 1, 11, "semi-minor axis is 0"},
      {"a NaN", Dir::ToGraphic, 5, 45, kNaN, kWgsB, 1, 5, "semi-major axis NaN"},
      {"a infinite", Dir::ToGraphic, 5, 45, kInf, kWgsB, 1, 5, "finite numbers other than 0"},
      {"b infinite", Dir::ToCentric, 5, 45, kWgsA, kInf, 1, 5, "finite numbers other than 0"},
      {"tiny b", Dir::ToGraphic, 5, 45, 1e300, 1e-300, 1, 5, "finite numbers other than 0"},
      {"latitude NaN", Dir::ToGraphic, 5, kNaN, kWgsA, kWgsB, 1, 5, "latitude is not a finite"},
      {"latitude inf", Dir::ToCentric, 5, -kInf, kWgsA, kWgsB, 1, 5, "latitude is not a finite"},
      {"longitude NaN", Dir::ToGraphic, kNaN, 45, kWgsA, kWgsB, 1, 5, "longitude is not a"},
      {"shift NaN", Dir::ToCentric, 5, 45, kWgsA, kWgsB, kNaN, 5, "shift is not a finite"},
      {"shift overflow", Dir::ToCentric, 1.7e308, 45, kWgsA, kWgsB, 1.7e308, 6, "Overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sentinels: outX must be overwritten, outY must keep -12345.
    double outX = -1;
    double outY = -12345;
    Pair(c.dir, c.x, c.y, c.a, c.b, c.shift, outX, outY);
    // The longitude is written even on failure: x + shift is NaN when either is NaN, tested with
    // isnan because NaN never equals itself, and infinite for "shift overflow".
    const double expectedX = c.x + c.shift;
    if (std::isnan(expectedX)) {
      EXPECT_TRUE(std::isnan(outX));
    } else {
      EXPECT_EQ(outX, expectedX);
    }
    EXPECT_EQ(outY, -12345);
    // The report is named after the pair routine of the row's direction.
    ExpectOneReport(c.dir == Dir::ToCentric ? "XYOGraphicToOCentric" : "XYOCentricToOGraphic",
                    c.number, c.text);
  }
}

// The outputs may be the inputs' own variables, as a by-reference call allows.
TEST_F(LatitudeConversion, PairOutputsMayAliasInputs) {
  double x = 179;
  double y = 45;
  // x and y are passed as inputs and outputs at once; the expected results are those of separate
  // variables, 181 and about 45.1924232.
  XYOCentricToOGraphic(x, y, kWgsA, kWgsB, 2, x, y);
  EXPECT_EQ(x, 181);
  EXPECT_NEAR(y, 45.1924232, 5e-8);
  ExpectNothingShown();
}

// ---------------------------------------------------------------------------------------------
// Geometry routines

std::vector<Coordinate> Vertices(const platform::Geometry& geometry) {
  // out is only filled for polycurves; a multipoint returns its own coordinate list.
  std::vector<Coordinate> out;
  // Callers pass only multipoints, polylines and polygons; every other kind reaches the Polycurve
  // cast.
  if (geometry.Type() == platform::GeometryType::Multipoint) {
    return static_cast<const platform::Multipoint&>(geometry).Coordinates();
  }
  const auto& curve = static_cast<const platform::Polycurve&>(geometry);
  // Vertices come in part order with no part boundaries, which is what the vertex-by-vertex
  // comparisons need.
  for (std::int32_t i = 0; i < curve.PointCount(); ++i) out.push_back(curve.PointAt(i));
  return out;
}

platform::SpatialReferencePtr Mars() {
  // A geographic system on the Mars 2000 axes; the geometry routines read a and b from it when the
  // given axes are not both above 0.
  return platform::SpatialReference::GeographicOnSpheroid("Mars_2000", kMarsA, kMarsB);
}

TEST_F(LatitudeConversion, PointGetsConvertedCoordinatesAndKeepsZAndM) {
  const auto mars = Mars();
  auto point = std::make_shared<platform::Point>(179.5, 30);
  // Z and M are set so that the conversion can be seen to leave them alone.
  point->SetZ(12);
  point->SetM(3);
  point->SetSpatialReference(mars);
  for (Dir dir : {Dir::ToGraphic, Dir::ToCentric}) {
    double a = kMarsA, b = kMarsB;
    // Shift 1 takes 179.5 to 180.5, past 180, with no wrap.
    const GeometryPtr result = Feature(dir, point, a, b, 1);
    ASSERT_NE(result, nullptr);
    // The result is a new geometry, not the input handed back.
    ASSERT_NE(result, point);
    ASSERT_EQ(result->Type(), platform::GeometryType::Point);
    const auto& converted = static_cast<const platform::Point&>(*result);
    double outX = 0, outY = 0;
    // The geometry's latitude must be exactly the pair routine's for the same axes and shift.
    Pair(dir, 179.5, 30, kMarsA, kMarsB, 1, outX, outY);
    EXPECT_EQ(converted.X(), 180.5);
    EXPECT_EQ(converted.Y(), outY);
    EXPECT_EQ(converted.Z(), 12);  // Z and M survive the conversion
    EXPECT_EQ(converted.M(), 3);
    EXPECT_EQ(converted.SpatialReference(), mars);
  }
  // After both directions the input still holds its own values.
  EXPECT_EQ(point->X(), 179.5);  // the input is left alone
  EXPECT_EQ(point->Y(), 30);
  EXPECT_EQ(point->Z(), 12);
  ExpectNothingShown();
}

// Every vertex of every part is converted in a copy that keeps parts, Z, M and the spatial
// reference; rings stay closed; the input is not changed.
TEST_F(LatitudeConversion, MultipartGeometriesConvertEveryVertex) {
  const auto mars = Mars();
  // Two exteriors and one hole; the second exterior is a triangle of three vertices.
  auto polygon = quillon::test::MakePolygon({
      {{0, 0}, {0, 40}, {40, 40}, {40, 0}},      // exterior, clockwise
      {{10, 10}, {30, 10}, {30, 30}, {10, 30}},  // hole
      {{100, -60}, {100, -20}, {140, -20}},      // second exterior
  });
  auto polyline = std::make_shared<platform::Polyline>();
  // The first path comes within half a degree of each pole and carries Z and M on every vertex.
  polyline->AddPath(platform::Path::FromPoints(
      {Coordinate{-170, -89.5, 7, 1}, Coordinate{-150, 0, 8, 2}, Coordinate{-120, 89.5, 9, 3}}));
  polyline->AddPath(platform::Path::FromPoints({Coordinate{5, 5, 1}, Coordinate{6, 66, 2}}));
  // Longitude 359 is kept as given, and -85 lies near the south pole.
  auto multipoint = std::make_shared<platform::Multipoint>(
      quillon::test::MakeMultipoint({{1, 2}, {3, -85}, {359, 45}}));
  const std::vector<GeometryPtr> inputs{polygon, polyline, multipoint};

  for (const GeometryPtr& input : inputs) {
    // Every input gets the same Mars spatial reference, which every result must carry.
    input->SetSpatialReference(mars);
    const std::vector<Coordinate> before = Vertices(*input);
    for (Dir dir : {Dir::ToGraphic, Dir::ToCentric}) {
      // type * 10 + dir gives each geometry and direction its own trace number.
      SCOPED_TRACE(static_cast<int>(input->Type()) * 10 + static_cast<int>(dir));
      double a = kMarsA, b = kMarsB;
      // Shift -3 for every vertex of every part.
      const GeometryPtr result = Feature(dir, input, a, b, -3);
      ASSERT_NE(result, nullptr);
      ASSERT_NE(result.get(), input.get());
      ASSERT_EQ(result->Type(), input->Type());
      EXPECT_EQ(result->SpatialReference(), mars);
      const std::vector<Coordinate> after = Vertices(*result);
      // Conversion neither adds nor drops vertices, so closing vertices stay in the count.
      ASSERT_EQ(after.size(), before.size());
      for (std::size_t i = 0; i < before.size(); ++i) {
        double outX = 0, outY = 0;
        Pair(dir, before[i].X, before[i].Y, kMarsA, kMarsB, -3, outX, outY);
        EXPECT_EQ(after[i].X, outX) << i;
        EXPECT_EQ(after[i].Y, outY) << i;
        // Z must be missing in the result exactly where it was missing in the input.
        EXPECT_EQ(std::isnan(after[i].Z), std::isnan(before[i].Z)) << i;
        if (!std::isnan(before[i].Z)) {
          EXPECT_EQ(after[i].Z, before[i].Z) << i;
        }
        if (!std::isnan(before[i].M)) {
          EXPECT_EQ(after[i].M, before[i].M) << i;
        }
      }
      // Multipoints have no parts; for polylines and polygons each part keeps its vertex count and
      // whether it is closed.
      if (result->Type() != platform::GeometryType::Multipoint) {
        const auto& in = static_cast<const platform::Polycurve&>(*input);
        const auto& out = static_cast<const platform::Polycurve&>(*result);
        ASSERT_EQ(out.PartCount(), in.PartCount());
        for (std::int32_t p = 0; p < in.PartCount(); ++p) {
          EXPECT_EQ(out.PartAt(p).PointCount(), in.PartAt(p).PointCount());
          EXPECT_EQ(out.PartAt(p).IsClosed(), in.PartAt(p).IsClosed());
        }
      }
    }
    // Neither run changed the input's coordinates.
    const std::vector<Coordinate> unchanged = Vertices(*input);
    for (std::size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(unchanged[i].X, before[i].X);
      EXPECT_EQ(unchanged[i].Y, before[i].Y);
    }
  }
  double a = kMarsA, b = kMarsB;
  // With shift 0 each ring of the result must still be closed and keep the input ring's exterior
  // flag.
  const GeometryPtr converted = FeaturePlanetOCentricToPlanetOGraphic(polygon, a, b, 0);
  ASSERT_NE(converted, nullptr);
  const auto& polygonResult = static_cast<const platform::Polygon&>(*converted);
  for (std::int32_t r = 0; r < polygonResult.RingCount(); ++r) {
    EXPECT_TRUE(polygonResult.RingAt(r).IsClosed()) << r;
    EXPECT_EQ(polygonResult.RingAt(r).IsExterior(), polygon->RingAt(r).IsExterior()) << r;
  }
  ExpectNothingShown();
}

// Axes not both greater than 0 come from the geometry's own spheroid and stay in the caller's
// variables; the geometry is converted with them.
TEST_F(LatitudeConversion, NonPositiveAxesAreReadFromTheGeometrysSpheroid) {
  struct Case {
    platform::SpatialReferencePtr spatialReference;
    double a, b;
  };
  const auto wgs = platform::SpatialReference::FromEpsg(4326);
  // Rows: both axes 0; a negative semi-major axis; a NaN semi-minor axis, which is not greater
  // than 0; and WGS 1984 from EPSG code 4326 with both axes 0.
  const Case cases[] = {{Mars(), 0, 0}, {Mars(), -1, kMarsB}, {Mars(), kMarsA, kNaN}, {wgs, 0, 0}};
  for (const Case& c : cases) {
    for (Dir dir : {Dir::ToGraphic, Dir::ToCentric}) {
      auto point = std::make_shared<platform::Point>(10, 45);
      point->SetSpatialReference(c.spatialReference);
      double a = c.a, b = c.b;
      const GeometryPtr result = Feature(dir, point, a, b, 0);
      // The spheroid's axes are written back into the caller's variables, replacing both given
      // values.
      EXPECT_EQ(a, c.spatialReference->SemiMajorAxis());
      EXPECT_EQ(b, c.spatialReference->SemiMinorAxis());
      ASSERT_NE(result, nullptr);
      double outX = 0, outY = 0;
      // The conversion ran with exactly those axes, so the pair routine given them must produce
      // the same latitude.
      Pair(dir, 10, 45, a, b, 0, outX, outY);
      EXPECT_EQ(static_cast<const platform::Point&>(*result).Y(), outY);
    }
  }
  // The write-back happens even when the result is thrown away.
  double a = 0, b = 0;
  auto point = std::make_shared<platform::Point>(10, 45);
  point->SetSpatialReference(Mars());
  (void)FeaturePlanetOCentricToPlanetOGraphic(point, a, b, 0);
  EXPECT_EQ(a, kMarsA);
  EXPECT_EQ(b, kMarsB);
  ExpectNothingShown();
}

TEST_F(LatitudeConversion, ZeroAxesOnProjectedGeometryReportTheSpatialReference) {
  // A projected system, whose name the report must quote.
  const auto utm = platform::SpatialReference::FromEpsg(32633);
  auto point = std::make_shared<platform::Point>(500000, 45);
  point->SetSpatialReference(utm);
  struct Case {
    Dir dir;
    const char* name;
  };
  // Each expected name is spelled as the message spells it, which for ToCentric differs in letter
  // case from the routine's own name.
  const Case cases[] = {{Dir::ToCentric, "FeaturePlanetOgraphicToPlanetOcentric"},
                        {Dir::ToGraphic, "FeaturePlanetOCentricToPlanetOGraphic"}};
  for (const Case& c : cases) {
    double a = 0, b = 0;
    // A projected system gives no spheroid to read, so the result is nullptr and the caller's axes
    // stay 0.
    EXPECT_EQ(Feature(c.dir, point, a, b, 0), nullptr);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    // Exactly one report, carrying the routine name and the start of the spatial reference's name.
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_NE(
        Reports()[0].find(std::string("Unexpected Spatial Reference:\r\nThe function '") + c.name +
                          "' only accepts geometries with geographic projections.\r\n"
                          "This geometry has spatial reference 'WGS_1984_UTM_Zone_33N..."),
        std::string::npos);
    // Clearing between rows keeps the count at one per row.
    dialog_->Clear();
  }
  // An unknown system is not geographic either.
  auto unknown = std::make_shared<platform::Point>(1, 2);
  unknown->SetSpatialReference(platform::SpatialReference::Unknown());
  double a = 0, b = 0;
  // The same refusal for a system marked unknown.
  EXPECT_EQ(FeaturePlanetOCentricToPlanetOGraphic(unknown, a, b, 0), nullptr);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("spatial reference 'Unknown..."), std::string::npos);
}

// With both axes given the spatial reference is not examined: projected Y values are taken as
// latitudes, and a geometry with no spatial reference at all is converted.
TEST_F(LatitudeConversion, PositiveAxesConvertAnyGeometry) {
  auto projected = std::make_shared<platform::Point>(500000, 45);
  // A projected point here, and below a point with no spatial reference at all.
  projected->SetSpatialReference(platform::SpatialReference::FromEpsg(32633));
  auto bare = std::make_shared<platform::Point>(20, 45);
  for (const GeometryPtr& point : std::vector<GeometryPtr>{projected, bare}) {
    double a = kWgsA, b = kWgsB;
    // The Y of 45 is converted as if it were a latitude: about 45.1924232 on the WGS axes.
    const GeometryPtr result = FeaturePlanetOCentricToPlanetOGraphic(point, a, b, 0);
    ASSERT_NE(result, nullptr);
    EXPECT_NEAR(static_cast<const platform::Point&>(*result).Y(), 45.1924232, 5e-8);
    // The result keeps whatever spatial reference the input had, none included.
    EXPECT_EQ(result->SpatialReference(), point->SpatialReference());
  }
  ExpectNothingShown();
}

TEST_F(LatitudeConversion, OtherKindsReportTheGeometryKind) {
  const auto mars = Mars();
  // An envelope, a geometry bag and a bare path, each refused by both routines.
  std::vector<GeometryPtr> others{
      std::make_shared<platform::Envelope>(0, 0, 10, 10), std::make_shared<platform::GeometryBag>(),
      std::make_shared<platform::Path>(platform::Path::FromPoints({{0, 0}, {1, 1}}))};
  struct Case {
    Dir dir;
    const char* name;
  };
  // The message names the routine without its Feature prefix.
  const Case cases[] = {{Dir::ToCentric, "PlanetOGraphicToPlanetOCentric"},
                        {Dir::ToGraphic, "PlanetOCentricToPlanetOGraphic"}};
  for (const GeometryPtr& other : others) {
    other->SetSpatialReference(mars);
    for (const Case& c : cases) {
      double a = 0, b = 0;
      EXPECT_EQ(Feature(c.dir, other, a, b, 0), nullptr);
      // The kind is tested after the axis check, so the axes stay replaced.
      EXPECT_EQ(a, kMarsA);
      EXPECT_EQ(b, kMarsB);
      ASSERT_EQ(Reports().size(), 1u);
      EXPECT_NE(
          Reports()[0].find(std::string("Unexpected Geometry Type:\r\nThe function '") + c.name +
                            "' only accepts points, polylines, polygons or multipoints."),
          std::string::npos);
      // Clearing keeps one report per kind and direction.
      dialog_->Clear();
    }
  }
}

// Empty geometries give empty results of the same kind, with the spatial reference.
TEST_F(LatitudeConversion, EmptyGeometriesGiveEmptyResults) {
  const auto mars = Mars();
  // A default point and a point with a NaN X both count as empty.
  const std::vector<GeometryPtr> empties{
      std::make_shared<platform::Point>(), std::make_shared<platform::Point>(kNaN, 10),
      std::make_shared<platform::Polyline>(), std::make_shared<platform::Polygon>(),
      std::make_shared<platform::Multipoint>()};
  for (const GeometryPtr& empty : empties) {
    empty->SetSpatialReference(mars);
    for (Dir dir : {Dir::ToGraphic, Dir::ToCentric}) {
      double a = 0, b = 0;
      // Axes 0 are read from the Mars spheroid; the shift of 5 has no vertex to move.
      const GeometryPtr result = Feature(dir, empty, a, b, 5);
      ASSERT_NE(result, nullptr);
      EXPECT_EQ(result->Type(), empty->Type());
      // An empty input gives a new empty result, not nullptr.
      EXPECT_TRUE(result->IsEmpty());
      EXPECT_EQ(result->SpatialReference(), mars);
    }
  }
  ExpectNothingShown();
}

// Failures inside a geometry routine: one report naming the routine, no geometry, the input
// unchanged, no crash.
TEST_F(LatitudeConversion, GeometryFailuresAreReportedWithNoGeometry) {
  auto nanVertex = std::make_shared<platform::Polyline>();
  // The second vertex has a NaN latitude after a first vertex that converts.
  nanVertex->AddPath(platform::Path::FromPoints({{0, 0}, {1, kNaN}, {2, 2}}));
  auto infVertex =
      std::make_shared<platform::Multipoint>(quillon::test::MakeMultipoint({{0, 10}, {kInf, 20}}));
  // With no spatial reference, axes 0 cannot be read from anything.
  auto noSpatialReference = std::make_shared<platform::Point>(1, 2);
  struct Case {
    const char* name;
    GeometryPtr geometry;
    double a, b;
    int number;
    const char* text;
  };
  // Rows: no geometry; no spatial reference with axes 0; a NaN latitude; an infinite longitude;
  // and an infinite semi-major axis, taken as given because infinity is greater than 0, then
  // refused as not finite.
  const Case cases[] = {
      {"no geometry", nullptr, kWgsA, kWgsB, 91, "the geometry to convert"},
      {"no spatial reference", noSpatialReference, 0, 0, 91, "no spatial reference"},
      {"NaN vertex", nanVertex, kWgsA, kWgsB, 5, "latitude is not a finite number"},
      {"infinite vertex", infVertex, kWgsA, kWgsB, 5, "longitude is not a finite number"},
      {"infinite axis", noSpatialReference, kInf, kWgsB, 5, "finite numbers other than 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (Dir dir : {Dir::ToGraphic, Dir::ToCentric}) {
      double a = c.a, b = c.b;
      EXPECT_EQ(Feature(dir, c.geometry, a, b, 0), nullptr);
      // The caller's semi-major axis keeps its value on every failure, 0 included.
      EXPECT_EQ(a, c.a);
      ExpectOneReport(dir == Dir::ToCentric ? "FeaturePlanetOGraphicToPlanetOCentric"
                                            : "FeaturePlanetOCentricToPlanetOGraphic",
                      c.number, c.text);
    }
  }
  // The first vertex of each input still holds its value, though it is one that converts.
  EXPECT_EQ(nanVertex->PointAt(0).Y, 0);
  EXPECT_EQ(infVertex->Coordinates()[0].Y, 10);
}

// ---------------------------------------------------------------------------------------------
// Bare vertex arrays

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST_F(LatitudeConversion, ArraysGiveThePairRoutinesBitsForEveryVertex) {
  // Poles, signed zeros, latitudes past the poles, tiny and near-pole values, far longitudes,
  // then a dense sweep of latitudes and longitudes whose every last bit matters.
  std::vector<double> xs = {0, -0.0, 10, -179.5, 180, 1e15, -3.25, 0.1, 45, 7};
  // Latitudes include both signed zeros, both poles, 100 and -100 past the poles, a value as small
  // as 1e-300 and one just under 90.
  std::vector<double> ys = {0, -0.0, 45, -45, 90, -90, 100, -100, 1e-300, 89.9999999};
  // 2000 more pairs with steps of many digits so no vertex falls on a round value; latitudes run
  // from -100 to about 100.6 and longitudes from -180 to about 182.3.
  for (int i = 0; i < 2000; ++i) {
    xs.push_back(-180 + i * 0.1812345678901);
    ys.push_back(-100 + i * 0.1003456789012);
  }
  struct Spheroid {
    double a, b, shift;
  };
  // The WGS axes; the Mars axes with shift 2.5; the WGS axes swapped, semi-minor the longer, with
  // a whole-turn shift of -360; and a unit sphere with shift 0.1.
  for (const Spheroid& s : {Spheroid{kWgsA, kWgsB, 0}, Spheroid{kMarsA, kMarsB, 2.5},
                            Spheroid{kWgsB, kWgsA, -360}, Spheroid{1, 1, 0.1}}) {
    for (Dir dir : {Dir::ToGraphic, Dir::ToCentric}) {
      // Fresh copies for each run, since the routine converts the arrays in place.
      std::vector<double> x = xs, y = ys;
      // The first argument is true for the same direction as Pair's ToCentric.
      ASSERT_TRUE(ConvertLatitudeArrays(dir == Dir::ToCentric, x.data(), y.data(), x.size(), s.a,
                                        s.b, s.shift));
      int differing = 0;
      for (std::size_t i = 0; i < xs.size(); ++i) {
        double outX = 0, outY = 0;
        Pair(dir, xs[i], ys[i], s.a, s.b, s.shift, outX, outY);
        // Bits, not values, are compared, so 0.0 against -0.0 counts as a difference; only the
        // first five differences are printed.
        if (!SameBits(x[i], outX) || !SameBits(y[i], outY)) {
          if (++differing <= 5)
            ADD_FAILURE() << "vertex " << i << " (" << xs[i] << ", " << ys[i] << "): arrays give "
                          << x[i] << ", " << y[i] << ", the pair routine " << outX << ", "
                          << outY;
        }
      }
      EXPECT_EQ(differing, 0);
    }
  }
  ExpectNothingShown();
}

TEST_F(LatitudeConversion, ArraysRefuseWhatTheRoutinesReportAndChangeNothing) {
  struct Case {
    const char* name;
    double x, y, a, b, shift;
  };
  // Each row makes the second pair one the pair routines refuse: a bad coordinate, a shift whose
  // sum with the longitude overflows, an infinite shift, axes 0 that only a spheroid could supply,
  // a negative or infinite axis, and finite axes whose ratio overflows.
  const Case cases[] = {
      {"NaN latitude", 10, kNaN, kWgsA, kWgsB, 0},
      {"infinite longitude", kInf, 10, kWgsA, kWgsB, 0},
      {"shift overflows the longitude", 1e308, 10, kWgsA, kWgsB, 1e308},
      {"infinite shift", 10, 10, kWgsA, kWgsB, kInf},
      {"axes to read from a spheroid", 10, 10, 0, 0, 0},
      {"negative axis", 10, 10, -kWgsA, kWgsB, 0},
      {"infinite axis", 10, 10, kInf, kWgsB, 0},
      {"ratio overflows", 10, 10, 1e300, 1e-300, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool toCentric : {true, false}) {
      // The refused pair comes last, after one that converts.
      std::vector<double> x = {5, c.x}, y = {20, c.y};
      // The routine answers false for every row in both directions.
      EXPECT_FALSE(ConvertLatitudeArrays(toCentric, x.data(), y.data(), 2, c.a, c.b, c.shift));
      // The first pair, valid on its own, is not converted either: both arrays come back with
      // every bit as they went in.
      EXPECT_TRUE(SameBits(x[0], 5) && SameBits(y[0], 20));
      EXPECT_TRUE(SameBits(x[1], c.x) && SameBits(y[1], c.y));
    }
  }
  // Refusals by the array routine show no report, unlike the same inputs given to the pair
  // routines.
  ExpectNothingShown();
}

}  // namespace
}  // namespace quillon::MyGeometricOperations
