// Tests of the densification of true curves (CurveToPolygon, CurveToPolyline): how the
// requested count is shared among curves, when the input itself comes back, polyline and
// polygon conversion, and the operations' own failure message.
#include "quillon/geodesy/CurveDensify.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry/Geometry.h"
#include "platform/spatialref/SpatialReference.h"
#include "support/GeometryBuilders.h"
#include "support/RecordingReports.h"

namespace {

using namespace quillon::MyGeometricOperations;
using platform::CircularArc;
using platform::Coordinate;
using platform::GeometryPtr;
using platform::GeometryType;
using platform::Path;
using platform::Polygon;
using platform::Polyline;
using platform::Ring;
using quillon::test::Square;
using ::testing::HasSubstr;

// Used as the length π of the half circle in ArcWithShare, and for the elliptic arc's angle
// arguments.
constexpr double kPi = 3.14159265358979323846;

// Messages gives the reports recorded so far, so a test can check that nothing was reported or
// count the reports that one call added.
class CurveDensify : public quillon::test::RecordingReportsTest {
 protected:
  const std::vector<std::string>& Messages() const { return Reports(); }
};

// Counts the straight segments of the input; tests subtract this from the result's segment count
// to get the lines that replaced the curves, which assumes straight segments come through one for
// one.
std::int32_t LineCount(const platform::Polycurve& geometry) {
  std::int32_t lines = 0;
  for (std::int32_t i = 0; i < geometry.SegmentCount(); ++i)
    if (geometry.SegmentAt(i).Type() == GeometryType::Line) ++lines;
  return lines;
}

// One ring holding a single full-circle arc of the given radius about the origin, clockwise unless
// asked otherwise.
std::shared_ptr<Polygon> Circle(double radius, bool counterClockwise = false) {
  auto polygon = std::make_shared<Polygon>();
  Ring ring;
  ring.AddSegment(
      std::make_unique<CircularArc>(CircularArc::Circle({0, 0}, radius, counterClockwise)));
  polygon->AddRing(std::move(ring));
  return polygon;
}

// A clockwise ring: a half circle of radius 1 bulging west from (0, 0) to (0, 2), then three
// straight lines round a rectangle of width w back to (0, 0). w is chosen so that the arc has
// the given share of the ring's length.
std::shared_ptr<Polygon> ArcWithShare(double share) {
  const double arc = kPi;  // half circle of radius 1
  // The ring's length is π + 2w + 2 (the arc, two sides of length w and one of length 2), and
  // share = π / (π + 2w + 2) solves to this; for share 0.3025, w ≈ 2.622 and the length ≈ 10.386.
  const double width = (arc * (1 / share - 1) - 2) / 2;
  Ring ring;
  ring.AddSegment(
      std::make_unique<CircularArc>(CircularArc::FromThreePoints({0, 0}, {-1, 1}, {0, 2})));
  ring.AddSegment(std::make_unique<platform::Line>(Coordinate{0, 2}, Coordinate{width, 2}));
  ring.AddSegment(std::make_unique<platform::Line>(Coordinate{width, 2}, Coordinate{width, 0}));
  ring.AddSegment(std::make_unique<platform::Line>(Coordinate{width, 0}, Coordinate{0, 0}));
  auto polygon = std::make_shared<Polygon>();
  polygon->AddRing(std::move(ring));
  return polygon;
}

// ---------------------------------------------------------------------------------------------
// How many lines each curve gets.

TEST_F(CurveDensify, CircleGetsTheWholeRequestedCount) {
  auto circle = Circle(10);
  circle->SetSpatialReference(platform::SpatialReference::FromEpsg(3857));
  // The circle is the only curve and the only segment, so its share of the length is 1 and all 200
  // lines go to it.
  const GeometryPtr result = CurveToPolygon(circle, 200);
  ASSERT_NE(result, nullptr);
  // A curve was present, so a new geometry comes back rather than the input.
  EXPECT_NE(result, circle);
  ASSERT_EQ(result->Type(), GeometryType::Polygon);
  const auto& polygon = static_cast<const Polygon&>(*result);
  EXPECT_EQ(polygon.RingCount(), 1);
  EXPECT_FALSE(polygon.HasTrueCurves());
  EXPECT_EQ(polygon.SegmentCount(), 200);
  // The input's spatial reference is carried over to the result.
  EXPECT_EQ(polygon.SpatialReference(), circle->SpatialReference());
  EXPECT_GT(polygon.Area(), 0);  // simplified: clockwise
  // Every new vertex lies on the circle.
  for (const Coordinate& c : polygon.RingAt(0).Vertices())
    EXPECT_NEAR(std::hypot(c.X, c.Y), 10, 1e-9);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CurveDensify, EachCurveGetsItsShareOfTheCountAndAtLeastEight) {
  struct Case {
    const char* name;
    std::shared_ptr<Polygon> polygon;
    std::int32_t requested;
    std::int32_t expectedLines;  // lines that replace the arc
  };
  // The arc's lines come from its share times the request, raised to at least 8: 200 × 0.3025 =
  // 60.5 is expected as 60, 1000 × 0.3025 = 302.5 as 302, and 200 × 0.0105 = 2.1 as 2, raised to
  // 8. A request of 0, a negative one, or 7 for a whole circle also ends at 8.
  const Case cases[] = {
      {"arc of 1% of the perimeter: 2 is raised to 8", ArcWithShare(0.0105), 200, 8},
      {"arc of 30% of the perimeter: 60", ArcWithShare(0.3025), 200, 60},
      {"arc of 30%, requested 1000: 302", ArcWithShare(0.3025), 1000, 302},
      {"requested 0: still 8", ArcWithShare(0.3025), 0, 8},
      {"negative request: still 8", ArcWithShare(0.3025), -50, 8},
      {"circle, requested 0: 8", Circle(3), 0, 8},
      {"circle, requested 7: 8", Circle(3), 7, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted on the input before the call, since the result holds only lines.
    const std::int32_t straight = LineCount(*c.polygon);
    const GeometryPtr result = CurveToPolygon(c.polygon, c.requested);
    ASSERT_NE(result, nullptr);
    const auto& polygon = static_cast<const Polygon&>(*result);
    EXPECT_FALSE(polygon.HasTrueCurves());
    // Only the lines that replaced the arc are compared.
    EXPECT_EQ(polygon.SegmentCount() - straight, c.expectedLines);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CurveDensify, EllipticArcsAndBezierCurvesAreReplacedToo) {
  auto polyline = std::make_shared<Polyline>();
  Path path;
  path.AddSegment(std::make_unique<platform::BezierCurve>(Coordinate{0, 0}, Coordinate{1, 2},
                                                          Coordinate{3, 2}, Coordinate{4, 0}));
  path.AddSegment(std::make_unique<platform::EllipticArc>(Coordinate{6, 0}, 2, 0.5, 0, kPi, -kPi));
  polyline->AddPath(std::move(path));
  // The request of 100 is shared between the Bezier curve and the elliptic arc.
  const GeometryPtr result = CurveToPolyline(polyline, 100);
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->Type(), GeometryType::Polyline);
  const auto& lines = static_cast<const Polyline&>(*result);
  EXPECT_FALSE(lines.HasTrueCurves());
  // At least 16 lines: each of the two curves gets at least the minimum of 8.
  EXPECT_GE(lines.SegmentCount(), 16);
  EXPECT_NEAR(lines.FromPoint().X(), 0, 1e-12);
  EXPECT_NEAR(lines.ToPoint().X(), 8, 1e-9);
  EXPECT_TRUE(Messages().empty());
}

// ---------------------------------------------------------------------------------------------
// Which object comes back.

TEST_F(CurveDensify, AllStraightPolygonComesBackItself) {
  // A polygon of straight lines only, so there is nothing to densify.
  auto square = Square(0, 0, 1);
  square->SetSpatialReference(platform::SpatialReference::FromEpsg(4326));
  const GeometryPtr result = CurveToPolygon(square, 200);
  EXPECT_EQ(result, square);  // the same object
  EXPECT_EQ(result->SpatialReference(), square->SpatialReference());
}

TEST_F(CurveDensify, AllStraightPolylineComesBackItselfFromCurveToPolyline) {
  auto polyline = std::make_shared<Polyline>();
  polyline->AddPath(Path::FromPoints({{0, 0}, {1, 1}, {2, 0}}));
  // The same holds for CurveToPolyline given an all-straight polyline.
  EXPECT_EQ(CurveToPolyline(polyline, 200), polyline);
}

TEST_F(CurveDensify, PolylineBecomesAPolygonOfClosedRings) {
  auto polyline = std::make_shared<Polyline>();
  polyline->AddPath(Path::FromPoints({{0, 0}, {0, 1}, {1, 1}, {1, 0}}));          // open, clockwise
  polyline->AddPath(Path::FromPoints({{5, 5}, {6, 5}, {6, 6}, {5, 6}, {5, 5}}));  // closed, ccw
  polyline->SetSpatialReference(platform::SpatialReference::FromEpsg(4326));
  // A polyline given to CurveToPolygon is turned into rings even without curves, so a new polygon
  // of the other type comes back.
  const GeometryPtr result = CurveToPolygon(polyline, 200);
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->Type(), GeometryType::Polygon);
  const auto& polygon = static_cast<const Polygon&>(*result);
  ASSERT_EQ(polygon.RingCount(), 2);
  EXPECT_EQ(polygon.SpatialReference(), polyline->SpatialReference());
  for (std::int32_t r = 0; r < 2; ++r) {
    SCOPED_TRACE(r);
    EXPECT_TRUE(polygon.RingAt(r).IsClosed());
    // The open path gets a fourth segment back to (0, 0) to close it; the closed path already has
    // four.
    EXPECT_EQ(polygon.RingAt(r).SegmentCount(), 4);
    EXPECT_NEAR(polygon.RingAt(r).Area(), 1, 1e-12);  // both exterior after simplification
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CurveDensify, PolygonBecomesAPolylineOfClosedPaths) {
  auto polygon = Square(0, 0, 2);
  polygon->AddRing(Ring::FromPoints({{10, 10}, {10, 11}, {11, 11}, {11, 10}}));
  // Each ring becomes one closed path of the polyline, in ring order.
  const GeometryPtr result = CurveToPolyline(polygon, 200);
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->Type(), GeometryType::Polyline);
  const auto& polyline = static_cast<const Polyline&>(*result);
  ASSERT_EQ(polyline.PathCount(), 2);
  EXPECT_TRUE(polyline.PathAt(0).IsClosed());
  EXPECT_TRUE(polyline.PathAt(1).IsClosed());
  // The perimeters of the 2 by 2 square, 8, and of the unit square, 4.
  EXPECT_NEAR(polyline.Length(), 8 + 4, 1e-12);
}

TEST_F(CurveDensify, ZeroLengthCurveInAGeometryOfPositiveLengthIsNoFailure) {
  // The curve gets 8 lines of length 0; the final simplification drops them again.
  auto polyline = std::make_shared<Polyline>();
  Path path;
  path.AddSegment(std::make_unique<platform::Line>(Coordinate{0, 0}, Coordinate{1, 0}));
  // A cubic Bezier curve whose four control points coincide: its length is 0, while the whole
  // path's length is 2.
  path.AddSegment(std::make_unique<platform::BezierCurve>(Coordinate{1, 0}, Coordinate{1, 0},
                                                          Coordinate{1, 0}, Coordinate{1, 0}));
  path.AddSegment(std::make_unique<platform::Line>(Coordinate{1, 0}, Coordinate{2, 0}));
  polyline->AddPath(std::move(path));
  const GeometryPtr result = CurveToPolyline(polyline, 200);
  ASSERT_NE(result, nullptr);
  // Even a curve of length 0 makes the operation build a new geometry.
  EXPECT_NE(result, polyline);
  const auto& lines = static_cast<const Polyline&>(*result);
  EXPECT_FALSE(lines.HasTrueCurves());
  EXPECT_NEAR(lines.Length(), 2, 1e-12);
  EXPECT_TRUE(Messages().empty());
}

// ---------------------------------------------------------------------------------------------
// Failures go to the error reporter under the operation's name.

TEST_F(CurveDensify, FailuresAreReportedAndGiveNoGeometry) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto zeroLength = std::make_shared<Polyline>();
  {
    Path path;
    path.AddSegment(std::make_unique<platform::BezierCurve>(Coordinate{1, 1}, Coordinate{1, 1},
                                                            Coordinate{1, 1}, Coordinate{1, 1}));
    zeroLength->AddPath(std::move(path));
  }
  auto withNaN = std::make_shared<Polyline>();
  // A path whose second vertex has a NaN X coordinate.
  withNaN->AddPath(Path::FromPoints({{0, 0}, {nan, 1}}));
  struct Case {
    const char* name;
    GeometryPtr geometry;
    const char* description;
  };
  // A lone zero-length Bezier curve makes the geometry's total length 0, which is reported as a
  // division by zero. A null pointer gives the message about an unset object variable.
  const Case cases[] = {
      {"a point", std::make_shared<platform::Point>(1, 2), "neither a polygon nor a polyline"},
      {"a multipoint", std::make_shared<platform::Multipoint>(),
       "neither a polygon nor a polyline"},
      {"no geometry", nullptr, "Object variable not set"},
      {"a true curve in a geometry of length 0", zeroLength, "Division by zero"},
      {"a NaN vertex", withNaN, "NaN or infinite coordinate"},
  };
  // Both operations share one signature, so every case runs through each of them.
  const std::pair<const char*, GeometryPtr (*)(const GeometryPtr&, std::int32_t)> operations[] = {
      {"CurveToPolygon", &CurveToPolygon}, {"CurveToPolyline", &CurveToPolyline}};
  for (const auto& [name, operation] : operations) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(name) + ": " + c.name);
      // Each failing call must return nullptr and add exactly one report.
      const std::size_t before = Messages().size();
      EXPECT_EQ(operation(c.geometry, 200), nullptr);
      ASSERT_EQ(Messages().size(), before + 1);
      const std::string& shown = Messages().back();
      // The report names the operation followed by the module name.
      EXPECT_THAT(shown, HasSubstr(std::string(name) + " MyGeometricOperations "));
      EXPECT_THAT(shown, HasSubstr(c.description));
    }
  }
}

}  // namespace
