// Paths and rings: building by points, vertex access, closing, deep copies, and ring areas
// against GEOS (straight rings) and closed forms (rings with true curves).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Error.h"
#include "platform/geometry/Geometry.h"
#include "tests/platform/geometry/GeometryTestSupport.h"

namespace {

using platform::BezierCurve;
using platform::CircularArc;
using platform::Coordinate;
using platform::EllipticArc;
using platform::Line;
using platform::Path;
using platform::Ring;
using namespace geometry_test;

// A first AddPoint only sets a start point: no segment yet, so IsEmpty is true while PointCount is
// 1. Each later AddPoint adds a line, and the length is 5 for (1,1)-(4,5) plus 4 for (4,5)-(4,9),
// which gives 9.
TEST(Path, AddPointStartsThenConnects) {
  Path path;
  EXPECT_EQ(path.PointCount(), 0);
  // A path with no points reports NaN for its start.
  EXPECT_TRUE(std::isnan(path.From().X));
  path.AddPoint({1, 1, 5});
  EXPECT_TRUE(path.IsEmpty());
  EXPECT_EQ(path.PointCount(), 1);
  EXPECT_EQ(path.PointAt(0).Z, 5);
  path.AddPoint({4, 5, 6});
  path.AddPoint({4, 9});
  ASSERT_EQ(path.SegmentCount(), 2);
  EXPECT_EQ(path.PointCount(), 3);
  EXPECT_DOUBLE_EQ(path.Length(), 9);
  const std::vector<Coordinate> vertices = path.Vertices();
  ASSERT_EQ(vertices.size(), 3u);
  EXPECT_EQ(vertices[1].Z, 6);  // Z travels with the vertex
  EXPECT_EQ(path.PointAt(2).Y, 9);
  EXPECT_FALSE(path.IsClosed());
}

// ForEachVertex hands out exactly the vertices PointAt gives, in order, for every kind of path:
// empty, a lone start point, lines, and true curves (whose vertices are their end points).
TEST(Path, ForEachVertexGivesWhatPointAtGives) {
  Path lone;
  lone.AddPoint({2, 3, 4});
  Path curved = Path::FromPoints({{0, 0}, {1, 0}});
  curved.AddSegment(
      std::make_unique<CircularArc>(CircularArc::FromCenter({1, 1}, {1, 0}, {2, 1}, false)));
  curved.AddSegment(std::make_unique<Line>(Coordinate{2, 1}, Coordinate{-1, 5}));
  // Each case holds its own copy of the path, which relies on Path being copyable.
  const struct {
    const char* name;
    Path path;
  } cases[] = {{"empty", Path()},
               {"lone start point", lone},
               {"lines", Path::FromPoints({{0, 0}, {1, 0}, {1, 1}, {0, 0}})},
               {"lines and an arc", curved}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Coordinate> visited;
    c.path.ForEachVertex([&visited](const Coordinate& v) { visited.push_back(v); });
    ASSERT_EQ(visited.size(), static_cast<std::size_t>(c.path.PointCount()));
    for (std::int32_t i = 0; i < c.path.PointCount(); ++i) {
      EXPECT_EQ(visited[static_cast<std::size_t>(i)].X, c.path.PointAt(i).X);
      EXPECT_EQ(visited[static_cast<std::size_t>(i)].Y, c.path.PointAt(i).Y);
    }
  }
}

// Three points give valid point indexes 0..2 and two segments (0..1). So -1, 3 and 100 are all out
// of range, and so is SegmentAt(2).
TEST(Path, OutOfRangeIndexesRaise) {
  Path path = Path::FromPoints({{0, 0}, {1, 0}, {1, 1}});
  for (std::int32_t index : {-1, 3, 100}) {
    try {
      path.PointAt(index);
      ADD_FAILURE() << index;
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.Number(), platform::ErrorNumber::SubscriptOutOfRange);
    }
  }
  EXPECT_THROW(path.SegmentAt(2), platform::Error);
  // The cast selects the const overload of SegmentAt, which must range-check too.
  EXPECT_THROW(static_cast<const Path&>(path).SegmentAt(-1), platform::Error);
  EXPECT_THROW(path.AddSegment(nullptr), platform::Error);
}

// The arc runs from x 0 to 2 and the line from 2 to 5. Reversing the copy and shifting the clone
// must both leave the original unchanged.
TEST(Path, CopiesAreDeep) {
  Path original;
  original.AddSegment(
      std::make_unique<CircularArc>(CircularArc::FromThreePoints({0, 0}, {1, 1}, {2, 0})));
  original.AddPoint({5, 0});
  Path copy = original;
  copy.Reverse();
  const auto clone = std::static_pointer_cast<Path>(original.Clone());
  clone->TransformCoordinates([](Coordinate& c) { c.X += 10; });
  EXPECT_EQ(original.SegmentAt(0).From().X, 0);
  EXPECT_EQ(original.SegmentAt(1).To().X, 5);
  // The copy reversed: the line first (5 back to 2), then the arc back to 0.
  EXPECT_EQ(copy.SegmentAt(0).From().X, 5);
  EXPECT_EQ(copy.SegmentAt(1).Type(), platform::GeometryType::CircularArc);
  EXPECT_EQ(copy.SegmentAt(1).From().X, 2);
  EXPECT_EQ(copy.PointAt(2).X, 0);
  EXPECT_EQ(clone->SegmentAt(0).From().X, 10);
  EXPECT_EQ(clone->SegmentAt(1).To().X, 15);
  // The vertices follow the transformed arc's end points.
  EXPECT_EQ(clone->PointAt(1).X, clone->SegmentAt(0).To().X);
}

// Densified(0) on a full circle must give at least 9 points: 8 lines per turn need 9 points,
// because the first point is repeated at the end.
TEST(Path, DensifiedRepeatsTheFirstPointOfAClosedPath) {
  Ring ring;
  ring.AddSegment(std::make_unique<CircularArc>(CircularArc::Circle({0, 0}, 1, false)));
  const std::vector<Coordinate> points = ring.Densified(0);
  ASSERT_GE(points.size(), 9u);
  EXPECT_EQ(points.front().X, points.back().X);
  EXPECT_EQ(points.front().Y, points.back().Y);
  EXPECT_TRUE(ring.IsClosed());
}

// Three points give two lines. Close adds a third, and calling it again adds nothing. The area 2
// is the clockwise triangle (0,0), (0,2), (2,2), and the open ring already measured as closed.
TEST(Ring, CloseAddsTheMissingLineOnce) {
  Ring ring(Path::FromPoints({{0, 0}, {0, 2}, {2, 2}}));
  EXPECT_FALSE(ring.IsClosed());
  const double openArea = ring.Area();  // measured as if closed
  ring.Close();
  ring.Close();
  EXPECT_EQ(ring.SegmentCount(), 3);
  EXPECT_TRUE(ring.IsClosed());
  EXPECT_DOUBLE_EQ(ring.Area(), 2);
  EXPECT_DOUBLE_EQ(openArea, 2);
}

// The points are listed without repeating the first one. WktPoints(…, true) closes them for GEOS,
// and Ring::FromPoints gets them as they are.
struct StraightRingCase {
  std::string name;
  std::vector<Coordinate> points;
};

class RingArea : public ::testing::TestWithParam<StraightRingCase> {};

// GEOS gives an unsigned area, so the sign comes from the sum below. For the clockwise square the
// terms are 0, 2, 0 and 0, giving +2, so ring.Area() must be +1.
TEST_P(RingArea, MatchesGeosWithClockwisePositive) {
  const Ring ring = Ring::FromPoints(GetParam().points);
  const GeosOracle oracle("POLYGON ((" + WktPoints(GetParam().points, true) + "))");
  double twiceShoelace = 0;  // orientation: positive when counter-clockwise
  const auto& p = GetParam().points;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Coordinate& a = p[i];
    const Coordinate& b = p[(i + 1) % p.size()];
    twiceShoelace += (b.X - a.X) * (b.Y + a.Y);
  }
  const double sign = twiceShoelace > 0 ? 1 : -1;  // clockwise gives a positive sum here
  EXPECT_NEAR(ring.Area(), sign * oracle.Area(), 1e-9 * oracle.Area());
  EXPECT_NEAR(ring.Length(), oracle.Length(), 1e-12 * oracle.Length());
  Ring reversed = ring;
  reversed.Reverse();
  // Reversing a ring must flip the sign of its area and leave its size alone.
  EXPECT_NEAR(reversed.Area(), -ring.Area(), 1e-9 * oracle.Area());
}

// The lambda names each instance after its case, so failures read as, for example,
// Straight/RingArea.Concave.
INSTANTIATE_TEST_SUITE_P(
    Straight, RingArea,
    ::testing::Values(StraightRingCase{"SquareClockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}},
                      StraightRingCase{"SquareCounterClockwise", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
                      StraightRingCase{"Concave", {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 5}}},
                      StraightRingCase{"FarFromOrigin",
                                       {{500000.25, 4000000.5},
                                        {500000.25, 4000100.5},
                                        {500300.75, 4000090.5},
                                        {500250.5, 3999990.25}}},
                      StraightRingCase{"Degrees",
                                       {{-179.5, 60}, {-179.5, 61}, {-178, 61.5}, {-178.2, 60.1}}}),
    [](const auto& testInfo) { return testInfo.param.name; });

// Exact areas of rings made of true curves, checked against closed forms. A clockwise circle must
// give +πr² and a counter-clockwise one -πr², with a relative tolerance of 1e-12.
TEST(Ring, TrueCurveAreasAreExact) {
  const double r = 3, a = 5, b = 2;
  struct Case {
    std::string name;
    Ring ring;
    double area;
  };
  std::vector<Case> cases;
  {
    Ring circle;
    circle.AddSegment(std::make_unique<CircularArc>(CircularArc::Circle({7, -4}, r, false)));
    cases.push_back({"ClockwiseCircle", circle, kPi * r * r});
    Ring ccw;
    ccw.AddSegment(std::make_unique<CircularArc>(CircularArc::Circle({7, -4}, r, true)));
    cases.push_back({"CounterClockwiseCircle", ccw, -kPi * r * r});
  }
  {
    // The arc about the origin runs clockwise from (-3, 0) over the top to (3, 0). AddPoint then
    // closes the ring along the diameter, so the area is π·9/2 ≈ 14.14.
    Ring halfDisc;  // diameter along the x axis, arc over the top, clockwise
    halfDisc.AddSegment(
        std::make_unique<CircularArc>(CircularArc::FromCenter({0, 0}, {-r, 0}, {r, 0}, false)));
    halfDisc.AddPoint({-r, 0});
    cases.push_back({"HalfDisc", halfDisc, kPi * r * r / 2});
  }
  {
    Ring ellipse;
    ellipse.AddSegment(
        std::make_unique<EllipticArc>(EllipticArc::Ellipse({100, 50}, a, b / a, 0.6, false)));
    // With a = 5 and b = 2 the expected area is πab = 10π ≈ 31.42.
    cases.push_back({"Ellipse", ellipse, kPi * a * b});
  }
  {
    // A Bezier cap over a chord: x(t) = 4 t and y(t) = 3 h t (1 - t), so the area under it is
    // the integral of 12 h t (1 - t) dt over 0..1, which is 2 h.
    const double h = 2;
    Ring cap;
    cap.AddSegment(std::make_unique<BezierCurve>(Coordinate{0, 0}, Coordinate{4.0 / 3, h},
                                                 Coordinate{8.0 / 3, h}, Coordinate{4, 0}));
    // Close adds the straight chord from (4, 0) back to (0, 0), so the area enclosed is that of
    // the cap alone: 2h = 4.
    cap.Close();
    cases.push_back({"BezierCap", cap, 2 * h});
  }
  for (const Case& c : cases) {
    EXPECT_NEAR(c.ring.Area(), c.area, 1e-12 * std::abs(c.area)) << c.name;
  }
}

}  // namespace
