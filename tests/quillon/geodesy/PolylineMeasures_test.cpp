// Tests of the spheroidal polyline length and the point along a polyline.
//
// Oracles: GeographicLib's geodesic inverse summed per segment for the lengths (1 mm), and
// GeographicLib's GeodesicLine walked from the chosen segment's start for the point along the
// polyline (1e-8 degrees, about 1 mm).
#include "quillon/geodesy/PolylineMeasures.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/GeodesicLine.hpp>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry/Geometry.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/geodesy/Angles.h"
#include "quillon/geodesy/Vincenty.h"
#include "support/GeometryBuilders.h"
#include "support/RecordingReports.h"

namespace {

using namespace quillon::MyGeometricOperations;
using platform::Coordinate;
using platform::Path;
using platform::Point;
using platform::Polyline;
using ::testing::HasSubstr;

// The WGS 1984 semi-major and semi-minor axes in metres. The tests pass them to the two-axis
// operations and expect the same results as the fixed WGS 1984 forms.
constexpr double kA = 6378137.0;
constexpr double kB = 6356752.31424518;
// A second spheroid with a different size and flattening, so a result that ignored the given axes
// would miss the Mars oracle by far more than 1 mm.
constexpr double kMarsA = 3396190.0;
constexpr double kMarsB = 3376200.0;

using Parts = std::vector<std::vector<std::array<double, 2>>>;

// Reports() and dialog_ come from the base fixture. Tests that count reports clear dialog_ first,
// so each count covers only the calls that follow.
class PolylineMeasures : public quillon::test::RecordingReportsTest {
 protected:
  // The function-local static builds the EPSG 4326 reference on the first call, and every later
  // call returns that same pointer.
  static platform::SpatialReferencePtr Wgs84() {
    static const platform::SpatialReferencePtr wgs84 = platform::SpatialReference::FromEpsg(4326);
    return wgs84;
  }
};

// Each inner vector becomes its own path, so separate parts stay separate. The gap between one
// part's last vertex and the next part's first is not a segment and is never measured. A null
// spatial reference is passed on as it is.
std::shared_ptr<Polyline> MakePolyline(const Parts& parts,
                                       platform::SpatialReferencePtr spatialReference) {
  auto polyline = std::make_shared<Polyline>();
  for (const auto& part : parts)
    polyline->AddPath(Path::FromPoints(quillon::test::ToCoordinates(part)));
  polyline->SetSpatialReference(std::move(spatialReference));
  return polyline;
}

// GeographicLib takes the semi-major axis and the flattening f = (a - b) / a. For Mars that is
// (3396190 - 3376200) / 3396190, about 0.005886.
GeographicLib::Geodesic Ellipsoid(double a, double b) {
  return GeographicLib::Geodesic(a, (a - b) / a);
}

// Holds one segment's start longitude and latitude, its geodesic length, its start azimuth, and
// the running total up to and including this segment.
struct OracleSegment {
  double lon1, lat1, length, azimuth, runningTotal;
};

// The segments run through all parts in order. Only each segment's end points are read, so a
// circular arc is measured as the geodesic between its ends. GeographicLib's Inverse takes
// latitude before longitude, hence the Y, X order.
std::vector<OracleSegment> OracleSegments(const Polyline& polyline,
                                          const GeographicLib::Geodesic& geodesic) {
  std::vector<OracleSegment> segments;
  double total = 0;
  for (std::int32_t i = 0; i < polyline.SegmentCount(); ++i) {
    const Coordinate f = polyline.SegmentAt(i).From(), t = polyline.SegmentAt(i).To();
    double s12 = 0, azi1 = 0, azi2 = 0;
    geodesic.Inverse(f.Y, f.X, t.Y, t.X, s12, azi1, azi2);
    total += s12;
    segments.push_back({f.X, f.Y, s12, azi1, total});
  }
  return segments;
}

double OracleLength(const Polyline& polyline, const GeographicLib::Geodesic& geodesic) {
  const auto segments = OracleSegments(polyline, geodesic);
  // With no segments the length is 0 rather than a read of back() on an empty vector.
  return segments.empty() ? 0 : segments.back().runningTotal;
}

// The point at target metres along the polyline: the first segment whose running total
// exceeds the target (else the last), walked from its start along its geodesic.
std::array<double, 2> OraclePointAt(const Polyline& polyline,
                                    const GeographicLib::Geodesic& geodesic, double target) {
  const auto segments = OracleSegments(polyline, geodesic);
  // Starting from the last segment means a target at or beyond the total is walked along the last
  // geodesic, past its end. The strict comparison sends a target that falls exactly on a segment's
  // end to the following segment. With running totals 100 and 250, a target of 100 picks the
  // second segment at offset 0, which is its start.
  const OracleSegment* chosen = &segments.back();
  for (const auto& s : segments) {
    if (s.runningTotal > target) {
      chosen = &s;
      break;
    }
  }
  const GeographicLib::GeodesicLine line(geodesic, chosen->lat1, chosen->lon1, chosen->azimuth);
  double lat = 0, lon = 0;
  // The offset is the target minus the total before the chosen segment. With a running total of
  // 250, a length of 150 and a target of 180, the walk goes 80 m from the segment's start. The
  // offset may exceed the segment's length, which extrapolates along the same geodesic.
  line.Position(target - (chosen->runningTotal - chosen->length), lat, lon);
  return {lon, lat};
}

// std::remainder maps the difference into [-180, 180], so 179.95 and -179.95 differ by 0.1 rather
// than 359.9. Points across the antimeridian can then be compared with a plain tolerance.
double LongitudeDifference(double a, double b) { return std::remainder(a - b, 360.0); }

// ---------------------------------------------------------------------------------------------
// Lengths.

TEST_F(PolylineMeasures, LengthMatchesGeographicLibInverseSummedPerSegment) {
  struct Case {
    const char* name;
    Parts parts;
  };
  const std::vector<Case> cases = {
      {"two degrees of the equator", {{{0, 0}, {2, 0}}}},
      {"meridian", {{{10, -30}, {10, 60}}}},
      {"zigzag", {{{-5, 50}, {3, 51}, {8, 47}, {15, 52.5}, {24, 49}}}},
      {"two parts, the gap not measured", {{{0, 0}, {1, 1}}, {{50, 50}, {51, 50}}}},
      {"transcontinental", {{{-74, 40.7}, {-0.1, 51.5}, {139.7, 35.7}}}},
      {"across the antimeridian", {{{179, -1}, {-179, 1}, {-178, 3}}}},
      {"high latitudes", {{{0, 89}, {120, 89.5}, {-100, 88}}}},
      {"nearly antipodal (no convergence, solved by the fallback)", {{{0, 0}, {179.7, 0}}}},
      {"repeated vertex", {{{5, 5}, {5, 5}, {6, 6}}}},
  };
  // The first two checks compare the fixed WGS 1984 form and the two-axis form given WGS 1984
  // axes. The third gives Mars axes to data whose coordinate system names WGS 1984. All three must
  // agree with the oracle on the axes actually used, within 1 mm.
  const GeographicLib::Geodesic& wgs84 = GeographicLib::Geodesic::WGS84();
  const GeographicLib::Geodesic mars = Ellipsoid(kMarsA, kMarsB);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto polyline = MakePolyline(c.parts, Wgs84());
    EXPECT_NEAR(SpheroidalPolylineLength(polyline.get()), OracleLength(*polyline, wgs84), 1e-3);
    EXPECT_NEAR(SpheroidalPolylineLength2(polyline.get(), kA, kB), OracleLength(*polyline, wgs84),
                1e-3);
    EXPECT_NEAR(SpheroidalPolylineLength2(polyline.get(), kMarsA, kMarsB),
                OracleLength(*polyline, mars), 1e-3);
  }
  // None of these inputs, not even the nearly antipodal pair, may produce a report.
  EXPECT_TRUE(Reports().empty());
}

TEST_F(PolylineMeasures, TwoDegreesOfTheEquatorOnBothWgs1984Forms) {
  auto polyline = MakePolyline({{{0, 0}, {2, 0}}}, Wgs84());
  const double fixed = SpheroidalPolylineLength(polyline.get());
  // The equator is a circle of radius a, so two degrees of it measure a times two degrees in
  // radians: 6378137 * 0.0349066, about 222638.98 m.
  EXPECT_NEAR(fixed, kA * 2 * 3.14159265358979323846 / 180, 1e-6);
  EXPECT_NEAR(SpheroidalPolylineLength2(polyline.get(), kA, kB), fixed, 1e-6);
}

TEST_F(PolylineMeasures, TrueCurveCountsAsTheGeodesicBetweenItsEnds) {
  // The path holds one circular arc from (0, 0) through (1, 0.5) to (2, 0). Neither polyline has a
  // spatial reference, so the only difference between them is the arc. Exact equality means the
  // bulge through (1, 0.5) adds nothing to the length.
  auto withArc = std::make_shared<Polyline>();
  Path path;
  path.AddSegment(std::make_unique<platform::CircularArc>(
      platform::CircularArc::FromThreePoints({0, 0}, {1, 0.5}, {2, 0})));
  withArc->AddPath(std::move(path));
  auto chord = MakePolyline({{{0, 0}, {2, 0}}}, nullptr);
  EXPECT_EQ(SpheroidalPolylineLength(withArc.get()), SpheroidalPolylineLength(chord.get()));
}

TEST_F(PolylineMeasures, PolylineWithoutSegmentsHasLengthZero) {
  Polyline empty;
  EXPECT_EQ(SpheroidalPolylineLength(&empty), 0.0);
  EXPECT_EQ(SpheroidalPolylineLength2(&empty, kA, kB), 0.0);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(PolylineMeasures, LengthBadInputIsReportedAndGivesZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto withNaN = MakePolyline({{{0, 0}, {1, nan}, {2, 2}}}, Wgs84());
  auto withInfinity =
      MakePolyline({{{0, 0}, {std::numeric_limits<double>::infinity(), 1}}}, Wgs84());
  auto good = MakePolyline({{{0, 0}, {1, 1}}}, Wgs84());
  struct Case {
    const char* name;
    const Polyline* polyline;
    double a, b;
    const char* expected;
  };
  // Each case must give 0 and exactly one report. That report names the two-axis operation and
  // contains the case's description text. The last case swaps the axes so that b exceeds a.
  const Case cases[] = {
      {"null polyline", nullptr, kA, kB, "Error Number \r\n\t91"},
      {"NaN vertex", withNaN.get(), kA, kB, "NaN or infinite coordinate"},
      {"infinite vertex", withInfinity.get(), kA, kB, "NaN or infinite coordinate"},
      {"zero semi-major axis", good.get(), 0, kB, "semi-major axis"},
      {"negative semi-minor axis", good.get(), kA, -1, "semi-minor axis"},
      {"semi-minor above semi-major", good.get(), kB, kA, "larger than the semi-major axis"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog_->Clear();
    EXPECT_EQ(SpheroidalPolylineLength2(c.polyline, c.a, c.b), 0.0);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0],
                HasSubstr("\tSpheroidalPolylineLength2 MyGeometricOperations Line : "));
    EXPECT_THAT(Reports()[0], HasSubstr(c.expected));
  }
  // The fixed form reports a failure under its own name, not under the two-axis operation's name.
  dialog_->Clear();
  EXPECT_EQ(SpheroidalPolylineLength(withNaN.get()), 0.0);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_THAT(Reports()[0], HasSubstr("\tSpheroidalPolylineLength MyGeometricOperations Line : "));
}

// The length loop runs the inverse iteration segment after segment without the reporting
// machinery and computes a vertex's reduced latitude once for the two segments that share it.
// That may change no bit: on polylines where the sharing starts, stops and restarts (repeated
// vertices, 0 and -0 latitudes, a part that starts at the latitude where the last one ended,
// a true curve, a pair that needs the fallback, a pair that fails) the length is exactly the
// sum, in segment order, of the distance operation's results for the segments' end points on
// both WGS 1984 forms and on Mars, the point along the polyline reports the same total, and a
// failing segment is reported by the distance operation just as a direct call reports it.
TEST_F(PolylineMeasures, LengthGivesTheBitsOfTheSegmentBySegmentDistances) {
  // The path runs line, circular arc, line, line. The arc starts at the line's last vertex and
  // sits between ordinary segments, so any sharing of a vertex's values across segments is
  // interrupted and then resumes.
  auto withArc = std::make_shared<Polyline>();
  {
    Path path = Path::FromPoints(quillon::test::ToCoordinates({{-3, 40}, {-1, 41}}));
    path.AddSegment(std::make_unique<platform::CircularArc>(
        platform::CircularArc::FromThreePoints({-1, 41}, {0, 41.8}, {1, 41})));
    path.AddPoint({1.5, 41});
    path.AddPoint({2, 40});
    withArc->AddPath(std::move(path));
  }
  struct Case {
    const char* name;
    std::shared_ptr<Polyline> polyline;
    // The count is measured from the direct calls and asserted first, so the case fails at once if
    // the expected count is wrong for either spheroid.
    std::size_t reports;  // what measuring its segments one by one reports, per spheroid
  };
  const std::vector<Case> cases = {
      {"zigzag",
       MakePolyline({{{-5, 50}, {3, 51}, {8, 47}, {15, 52.5}, {24, 49}, {30, 49}}}, nullptr), 0},
      {"repeated vertices and a run along one parallel",
       MakePolyline({{{5, 5}, {5, 5}, {6, 6}, {7, 6}, {8, 6}, {8, 6}, {9, 7}}}, nullptr), 0},
      {"0 and -0 latitudes", MakePolyline({{{10, 0.0}, {11, -0.0}, {12, 0.0}, {13, 1}}}, nullptr),
       0},
      {"parts joined at one latitude",
       MakePolyline({{{0, 10}, {1, 12}}, {{40, 12}, {41, 13}}, {{-60, 13}, {-61, 13}}}, nullptr),
       0},
      {"true curve", withArc, 0},
      {"nearly antipodal pair between ordinary ones",
       MakePolyline({{{-1, 0.5}, {0, 0}, {179.7, 0}, {178, 1}}}, nullptr), 0},
      {"a latitude too large to convert",
       MakePolyline({{{0, 0}, {1, 1}, {2, 1e308}, {3, 2}}}, nullptr), 4},
  };
  struct Spheroid {
    const char* name;
    double a, b;
  };
  const Spheroid spheroids[] = {{"WGS 1984", kA, kB}, {"Mars", kMarsA, kMarsB}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Polyline& polyline = *c.polyline;
    for (const Spheroid& spheroid : spheroids) {
      SCOPED_TRACE(spheroid.name);
      dialog_->Clear();
      double expected = 0;
      // The expected sum is built by adding segment results in order. Floating-point addition is
      // not associative, so exact equality only holds if the operation adds the same values in the
      // same order.
      for (std::int32_t i = 0; i < polyline.SegmentCount(); ++i) {
        const Coordinate f = polyline.SegmentAt(i).From(), t = polyline.SegmentAt(i).To();
        double startAzimuth = 0, endAzimuth = 0;
        expected = expected + DistanceVincentyNumbers2(f.X, f.Y, t.X, t.Y, startAzimuth, endAzimuth,
                                                       spheroid.a, spheroid.b);
      }
      // The reports from the direct per-segment calls become the reference. The polyline operation
      // must then produce the same reports, in the same order.
      const std::vector<std::string> direct = Reports();
      ASSERT_EQ(direct.size(), c.reports);
      dialog_->Clear();

      EXPECT_EQ(SpheroidalPolylineLength2(&polyline, spheroid.a, spheroid.b), expected);
      EXPECT_EQ(Reports(), direct);
      dialog_->Clear();
      // The point-along call writes the total it measured. That total must equal the length bit
      // for bit, and its reports must begin with the per-segment reports.
      double fraction = 0.5, total = 0;
      SpheroidalPolylineMidpoint2(&polyline, fraction, true, total, spheroid.a, spheroid.b);
      EXPECT_EQ(total, expected);
      // The segments' own reports come first; the walk may add its own.
      ASSERT_GE(Reports().size(), direct.size());
      EXPECT_EQ(
          std::vector<std::string>(Reports().begin(),
                                   Reports().begin() + static_cast<std::ptrdiff_t>(direct.size())),
          direct);
    }
    // The same comparison runs for the fixed WGS 1984 form against the fixed distance operation.
    dialog_->Clear();
    double expected = 0;
    for (std::int32_t i = 0; i < polyline.SegmentCount(); ++i) {
      const Coordinate f = polyline.SegmentAt(i).From(), t = polyline.SegmentAt(i).To();
      double startAzimuth = 0, endAzimuth = 0;
      expected = expected + DistanceVincentyNumbers(f.X, f.Y, t.X, t.Y, startAzimuth, endAzimuth);
    }
    const std::vector<std::string> direct = Reports();
    dialog_->Clear();
    EXPECT_EQ(SpheroidalPolylineLength(&polyline), expected);
    EXPECT_EQ(Reports(), direct);
  }
}

// ---------------------------------------------------------------------------------------------
// The point along the polyline: worked cases.

TEST_F(PolylineMeasures, HalfOfTwoEquatorDegreesIsLongitudeOne) {
  auto polyline = MakePolyline({{{0, 0}, {2, 0}}}, Wgs84());
  // total starts at -1 so that the check against the length shows the call actually wrote it.
  double position = 0.5, total = -1;
  auto point = SpheroidalPolylineMidpoint2(polyline.get(), position, true, total, kA, kB);
  ASSERT_NE(point, nullptr);
  EXPECT_NEAR(point->X(), 1, 1e-9);
  EXPECT_NEAR(point->Y(), 0, 1e-9);
  EXPECT_EQ(total, SpheroidalPolylineLength2(polyline.get(), kA, kB));
  // A fraction inside [0, 1] is left in the caller's variable unchanged.
  EXPECT_EQ(position, 0.5);
  ASSERT_NE(point->SpatialReference(), nullptr);
  // The point carries the polyline's spatial reference.
  EXPECT_TRUE(point->SpatialReference()->IsSame(*Wgs84()));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(PolylineMeasures, HalfOfAnEquatorAndAMeridianDegreeLiesJustShortOfTheCorner) {
  // One equator degree is about 111319 m and one meridian degree near the equator about 110574 m.
  // Half the total, about 110947 m, falls short of the first segment's 111319 m. The point
  // therefore lies on the equator at a longitude of about 0.9967, inside (0.99, 1).
  auto polyline = MakePolyline({{{0, 0}, {1, 0}, {1, 1}}}, Wgs84());
  double position = 0.5, total = 0;
  auto point = SpheroidalPolylineMidpoint2(polyline.get(), position, true, total, kA, kB);
  ASSERT_NE(point, nullptr);
  EXPECT_NEAR(point->Y(), 0, 1e-12);
  EXPECT_LT(point->X(), 1);
  EXPECT_GT(point->X(), 0.99);
}

TEST_F(PolylineMeasures, FractionsAreClampedInTheCallersVariable) {
  auto polyline = MakePolyline({{{0, 0}, {1, 0}, {1, 1}}, {{3, 3}, {4, 5}}}, Wgs84());
  struct Case {
    double fraction;
    double clamped;
    double x, y;  // expected point: the first or the last vertex
  };
  // The fraction is clamped into [0, 1] in the caller's variable, with NaN and negative infinity
  // going to 0. At 0 the point is the first vertex, (0, 0). At 1 it is the last vertex of the last
  // part, (4, 5), not the end of the first part.
  const Case cases[] = {
      {0, 0, 0, 0},
      {-0.2, 0, 0, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0, 0, 0},
      {-std::numeric_limits<double>::infinity(), 0, 0, 0},
      {1, 1, 4, 5},
      {1.5, 1, 4, 5},
      {std::numeric_limits<double>::infinity(), 1, 4, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fraction);
    double position = c.fraction, total = 0;
    auto point = SpheroidalPolylineMidpoint2(polyline.get(), position, true, total, kA, kB);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(position, c.clamped);
    EXPECT_NEAR(point->X(), c.x, 1e-9);
    EXPECT_NEAR(point->Y(), c.y, 1e-9);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(PolylineMeasures, TargetAtTheEndOfAPartGivesTheStartOfTheNextPart) {
  auto polyline = MakePolyline({{{0, 0}, {1, 1}}, {{10, 10}, {11, 10}}}, Wgs84());
  const Point from(0, 0), to(1, 1);
  double azimuth1 = 0, azimuth2 = 0;
  // The position is a distance exactly equal to the first part's length, as given by the distance
  // operation on the same axes. The point lands on the second part's start, (10, 10), not on the
  // first part's end, (1, 1). The oracle's strict comparison makes the same choice.
  double position = DistanceVincentyPoints2(&from, &to, azimuth1, azimuth2, kA, kB);
  double total = 0;
  auto point = SpheroidalPolylineMidpoint2(polyline.get(), position, false, total, kA, kB);
  ASSERT_NE(point, nullptr);
  EXPECT_NEAR(point->X(), 10, 1e-12);
  EXPECT_NEAR(point->Y(), 10, 1e-12);
}

TEST_F(PolylineMeasures, DistanceBeyondTheEndContinuesTheLastGeodesic) {
  auto polyline = MakePolyline({{{0, 0}, {1, 1}, {3, 2}}}, Wgs84());
  double total = 0, position = 0.5;
  // The first call serves only to obtain the total, which is then used to build a distance 50 km
  // beyond the end.
  SpheroidalPolylineMidpoint2(polyline.get(), position, true, total, kA, kB);
  position = total + 50000;
  auto point = SpheroidalPolylineMidpoint2(polyline.get(), position, false, total, kA, kB);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(position, total + 50000);  // a distance is not clamped
  const auto expected = OraclePointAt(*polyline, GeographicLib::Geodesic::WGS84(), position);
  EXPECT_NEAR(LongitudeDifference(point->X(), expected[0]), 0, 1e-8);
  EXPECT_NEAR(point->Y(), expected[1], 1e-8);
  // The last segment heads east from (1, 1) to (3, 2), so continuing along its geodesic takes the
  // point past longitude 3.
  EXPECT_GT(point->X(), 3);
}

TEST_F(PolylineMeasures, ZeroLengthSegmentsGiveTheLastFromPoint) {
  // Both parts have zero length. With a total of 0, the fraction gives the start of the last
  // segment, (7, 8), exactly.
  auto polyline = MakePolyline({{{5, 5}, {5, 5}}, {{7, 8}, {7, 8}}}, Wgs84());
  double position = 0.5, total = -1;
  auto point = SpheroidalPolylineMidpoint2(polyline.get(), position, true, total, kA, kB);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(total, 0.0);
  EXPECT_EQ(point->X(), 7.0);
  EXPECT_EQ(point->Y(), 8.0);
}

TEST_F(PolylineMeasures, PolylineWithoutSegmentsGivesAnEmptyPointWithoutReport) {
  Polyline empty;
  empty.SetSpatialReference(Wgs84());
  double position = 1.5, total = -1;
  // A polyline with no segments gives an empty point, not a null one, and no report. The total is
  // written as 0, and the fraction 1.5 is still clamped to 1.
  auto point = SpheroidalPolylineMidpoint2(&empty, position, true, total, kA, kB);
  ASSERT_NE(point, nullptr);
  EXPECT_TRUE(point->IsEmpty());
  EXPECT_EQ(total, 0.0);
  EXPECT_EQ(position, 1.0);
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------------------------------------
// The point along the polyline against GeographicLib's walk.

TEST_F(PolylineMeasures, PointAlongMatchesGeodesicLineWalk) {
  struct Case {
    const char* name;
    Parts parts;
    double position;
    bool isFraction;
  };
  const std::vector<Case> cases = {
      {"zigzag, half", {{{-5, 50}, {3, 51}, {8, 47}, {15, 52.5}, {24, 49}}}, 0.5, true},
      {"zigzag, a tenth", {{{-5, 50}, {3, 51}, {8, 47}, {15, 52.5}, {24, 49}}}, 0.1, true},
      {"transcontinental, 0.77", {{{-74, 40.7}, {-0.1, 51.5}, {139.7, 35.7}}}, 0.77, true},
      {"two parts, half", {{{0, 0}, {1, 1}}, {{50, 50}, {51, 50}, {52, 53}}}, 0.5, true},
      {"across the antimeridian, half", {{{179, -1}, {-179, 1}, {-178, 3}}}, 0.5, true},
      {"southern, 300 km", {{{150, -33}, {151, -34}, {153, -30}}}, 300000, false},
      {"meridian, 1000 km", {{{10, -30}, {10, 60}}}, 1000000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto polyline = MakePolyline(c.parts, Wgs84());
    double position = c.position, total = 0;
    auto point = SpheroidalPolylineMidpoint2(polyline.get(), position, c.isFraction, total, kA, kB);
    ASSERT_NE(point, nullptr);
    const GeographicLib::Geodesic& wgs84 = GeographicLib::Geodesic::WGS84();
    const double oracleTotal = OracleLength(*polyline, wgs84);
    EXPECT_NEAR(total, oracleTotal, 1e-3);
    // A fraction becomes a distance through the oracle's own total. The oracle point is then
    // compared within 1e-8 degrees, about 1 mm.
    const auto expected =
        OraclePointAt(*polyline, wgs84, c.isFraction ? c.position * oracleTotal : c.position);
    // The longitude is compared through its wrapped difference so that the antimeridian case
    // passes whichever side of 180 the point is reported on.
    EXPECT_NEAR(LongitudeDifference(point->X(), expected[0]), 0, 1e-8);
    EXPECT_NEAR(point->Y(), expected[1], 1e-8);
  }
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------------------------------------
// Failures of the point along the polyline.

TEST_F(PolylineMeasures, PointAlongBadInputIsReportedAndGivesNoPoint) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto withNaN = MakePolyline({{{0, 0}, {nan, 1}}}, Wgs84());
  auto good = MakePolyline({{{0, 0}, {1, 1}}}, Wgs84());
  struct Case {
    const char* name;
    const Polyline* polyline;
    double position;
    bool isFraction;
    double a, b;
    const char* expected;
    // A total of -1 means the call must leave total untouched. For the NaN and infinite distances
    // the total is written before the distance is rejected, so it equals the good polyline's
    // length.
    double totalAfter;  // -1: not written
  };
  const double goodTotal = SpheroidalPolylineLength2(good.get(), kA, kB);
  const Case cases[] = {
      {"null polyline", nullptr, 0.5, true, kA, kB, "Error Number \r\n\t91", -1},
      {"NaN vertex", withNaN.get(), 0.5, true, kA, kB, "NaN or infinite coordinate", -1},
      {"zero semi-minor axis", good.get(), 0.5, true, kA, 0, "semi-minor axis", -1},
      {"NaN distance", good.get(), nan, false, kA, kB, "not a finite number", goodTotal},
      {"infinite distance", good.get(), std::numeric_limits<double>::infinity(), false, kA, kB,
       "not a finite number", goodTotal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog_->Clear();
    // The position and total are reset for every case, because the call may clamp or write them.
    double position = c.position, total = -1;
    EXPECT_EQ(SpheroidalPolylineMidpoint2(c.polyline, position, c.isFraction, total, c.a, c.b),
              nullptr);
    EXPECT_EQ(total, c.totalAfter);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0],
                HasSubstr("\tSpheroidalPolylineMidpoint2 MyGeometricOperations Line : "));
    EXPECT_THAT(Reports()[0], HasSubstr(c.expected));
  }
}

// Regression: the point along the polyline is walked on the spheroid the lengths were measured
// on, not on the spheroid the data's coordinate system names. On WGS 1984 data measured on Mars
// the half-way point must be half the Mars length from the start, measured on Mars.
TEST_F(PolylineMeasures, PointAlongIsWalkedOnTheGivenSpheroid) {
  auto polyline = MakePolyline({{{0, 10}, {30, 40}}}, Wgs84());
  double position = 0.5, total = 0;
  auto point = SpheroidalPolylineMidpoint2(polyline.get(), position, true, total, kMarsA, kMarsB);
  ASSERT_NE(point, nullptr);
  ASSERT_FALSE(point->IsEmpty());
  double startAzimuth = 0, endAzimuth = 0;
  // The distance from the start to the returned point is measured on Mars. It must be half the
  // Mars total within 0.1 mm.
  const double fromStart = quillon::MyGeometricOperations::DistanceVincentyNumbers2(
      0, 10, point->X(), point->Y(), startAzimuth, endAzimuth, kMarsA, kMarsB);
  EXPECT_NEAR(fromStart, total / 2, 1e-4);  // walked on WGS 1984 it would be kilometres off
  EXPECT_TRUE(point->SpatialReference() && point->SpatialReference()->IsGeographic());
  EXPECT_TRUE(Reports().empty());
}

// Without a spatial reference the point is still walked on the given axes (no report) and
// carries no spatial reference.
TEST_F(PolylineMeasures, PolylineWithoutSpatialReferenceIsWalkedOnTheGivenAxes) {
  // The polyline has no spatial reference, yet the point is still found on the given axes. The
  // total is two equator degrees of WGS 1984, about 222638.98 m.
  auto polyline = MakePolyline({{{0, 0}, {2, 0}}}, nullptr);
  double position = 0.5, total = 0;
  auto point = SpheroidalPolylineMidpoint2(polyline.get(), position, true, total, kA, kB);
  ASSERT_NE(point, nullptr);
  EXPECT_NEAR(point->X(), 1.0, 1e-9);
  EXPECT_NEAR(point->Y(), 0.0, 1e-9);
  EXPECT_EQ(point->SpatialReference(), nullptr);
  EXPECT_NEAR(total, kA * 2 * 3.14159265358979323846 / 180, 1e-6);
  EXPECT_TRUE(Reports().empty());
}

}  // namespace
