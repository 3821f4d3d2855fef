// Tests of the longitude shift and the boundary wrap: the point rule against the plain loop,
// polygons and polylines cut at the seams (exact seam coordinates, densified cut edges, area
// kept, valid pieces), Z and M through cuts and unions, zero-width shapes on tile edges,
// multipoints on a seam, and the refusals that keep the wrap from looping without end.
#include "quillon/planetary/BoundaryWrap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "platform/geometry/TopologicalOperations.h"
#include "platform/spatialref/SpatialReference.h"
#include "support/GeometryBuilders.h"
#include "support/RecordingReports.h"

namespace quillon::MyGeometricOperations {
namespace {

using platform::Coordinate;
using platform::GeometryPtr;
using quillon::test::MakePolygon;
using quillon::test::XYs;

// Used to give a non-finite coordinate and a non-finite shift to the refusal checks.
constexpr double kInf = std::numeric_limits<double>::infinity();

// The point rule as a plain loop.
double LoopWrap(double v, double low, double high) {
  // Steps by the width one turn at a time, and a value equal to low or high stays where it is: 190
  // in [-180, 180] gives 190 - 360 = -170, while 180 stays 180. Stepping is slow for distant
  // values, which is why the comparison test limits each box's reach.
  const double w = high - low;
  while (v > high) v -= w;
  while (v < low) v += w;
  return v;
}

std::vector<Coordinate> Vertices(const platform::Geometry& shape) {
  std::vector<Coordinate> out;
  // The vertices are collected from a clone because the callback gets mutable coordinates, so the
  // shape passed in is left unchanged.
  GeometryPtr copy = shape.Clone();
  copy->TransformCoordinates([&out](Coordinate& c) { out.push_back(c); });
  return out;
}

class BoundaryWrap : public quillon::test::RecordingReportsTest {
 protected:
  // When reports exist, the first one is shown as the failure message.
  void ExpectNothingShown() { EXPECT_TRUE(Reports().empty()) << Reports().front(); }
};

// X follows LoopWrap's rule: 540 - 360 = 180 is not greater than 180, so it stays 180. For 1e7 +
// 0.5, subtracting 27778 turns of 360 (10000080) gives -79.5. Y uses its own box: 95 - 180 = -85.
// Z and M must pass through unchanged.
TEST_F(BoundaryWrap, PointsFollowTheStatedCases) {
  struct Case {
    double x, y, west, east, south, north, wantX, wantY;
  };
  const Case cases[] = {
      {190, 0, -180, 180, -90, 90, -170, 0},   {180, 0, -180, 180, -90, 90, 180, 0},
      {-180, 0, -180, 180, -90, 90, -180, 0},  {540, 0, -180, 180, -90, 90, 180, 0},
      {-540, 0, -180, 180, -90, 90, -180, 0},  {10, 95, -180, 180, -90, 90, 10, -85},
      {-10, 0, 0, 360, -90, 90, 350, 0},       {360, 0, 0, 360, -90, 90, 360, 0},
      {720, 0, 0, 360, -90, 90, 360, 0},       {1e7 + 0.5, 0, -180, 180, -90, 90, -79.5, 0},
  };
  for (const Case& c : cases) {
    auto point = std::make_shared<platform::Point>(c.x, c.y);
    point->SetZ(7);
    point->SetM(9);
    const GeometryPtr result = WrapToBoundary(point, c.west, c.east, c.south, c.north);
    ASSERT_NE(result, nullptr) << c.x;
    const auto& wrapped = static_cast<const platform::Point&>(*result);
    EXPECT_EQ(wrapped.X(), c.wantX) << c.x;
    EXPECT_EQ(wrapped.Y(), c.wantY) << c.y;
    EXPECT_EQ(wrapped.Z(), 7);
    EXPECT_EQ(wrapped.M(), 9);
  }
  ExpectNothingShown();
}

TEST_F(BoundaryWrap, PointRuleEqualsThePlainLoop) {
  // The fixed seed makes every run draw the same values.
  std::mt19937_64 random(15);
  // Whole-number boxes far out (every step exact), fractional ones within the stepped range.
  const struct {
    double low, high, reach;
  } boxes[] = {{-180, 180, 1e6}, {0, 360, 1e6}, {-90, 90, 1e5}, {-0.3, 0.4, 2000}, {10.25, 12.5, 5000}};
  for (const auto& box : boxes) {
    std::uniform_real_distribution<double> value(-box.reach, box.reach);
    for (int i = 0; i < 2000; ++i) {
      const double v = value(random);
      EXPECT_EQ(WrapValue(v, box.low, box.high), LoopWrap(v, box.low, box.high)) << v;
    }
  }
  // These values are far beyond what LoopWrap could step through quickly, so only the result is
  // checked. 360e9 + 10 is exact in double, and the wrap must bring it back to exactly 10.
  EXPECT_EQ(WrapValue(360.0 * 1e9 + 10, -180, 180), 10);
  EXPECT_EQ(WrapValue(-360.0 * 1e9 + 10, -180, 180), 10);
}

// Each refusal returns null and writes exactly one report that names WrapToBoundary and contains
// the reason text. The cases cover a non-finite coordinate, a value too far out, a shape that
// would need too many tiles, a west bound not below the east, a single distant vertex and an empty
// polygon.
TEST_F(BoundaryWrap, RefusesWhatCannotBeWrapped) {
  struct Case {
    GeometryPtr shape;
    double west, east;
    const char* reason;
  };
  const Case cases[] = {
      {std::make_shared<platform::Point>(kInf, 0), -180, 180, "not a finite number"},
      {std::make_shared<platform::Point>(1e300, 0), -180, 180, "too far"},
      {quillon::test::Square(0, 0, 1e9), -180, 180, "tiles"},
      {quillon::test::Square(0, 0, 1), 10, 10, "west < east"},
      {quillon::test::Square(0, 0, 1), 20, 10, "west < east"},
      {MakePolygon({{{0, 0}, {0, 1}, {1e300, 1}, {1, 0}}}), -180, 180, "too far"},
      {std::make_shared<platform::Polygon>(), -180, 180, "empty"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WrapToBoundary(c.shape, c.west, c.east, -90, 90), nullptr) << c.reason;
    ExpectOneReport("WrapToBoundary MyGeometricOperations ", std::nullopt,
                    ::testing::HasSubstr(c.reason));
  }
}

// The square from 170 to 190 is cut at 180. The part from 180 to 190 moves to the range -180 to
// -170, and the 20 by 20 area of 400 is kept in two exterior rings with the same spatial
// reference.
TEST_F(BoundaryWrap, PolygonAcrossTheSeamBecomesTwoExactParts) {
  const auto polygon = MakePolygon({{{170, -10}, {170, 10}, {190, 10}, {190, -10}}});
  polygon->SetSpatialReference(platform::SpatialReference::FromEpsg(4326));
  const GeometryPtr result = WrapToBoundary(polygon, -180, 180, -90, 90);
  ASSERT_NE(result, nullptr);
  const auto& wrapped = static_cast<const platform::Polygon&>(*result);
  EXPECT_EQ(wrapped.ExteriorRingCount(), 2);
  EXPECT_DOUBLE_EQ(wrapped.Area(), 400);
  EXPECT_TRUE(wrapped.IsSimple());
  EXPECT_EQ(wrapped.SpatialReference(), polygon->SpatialReference());
  const platform::Envelope extent = wrapped.Extent();
  EXPECT_EQ(extent.XMin(), -180);
  EXPECT_EQ(extent.XMax(), 180);
  // Seam vertices: exactly on the seam, at most 0.1 apart along it.
  for (const double seam : {-180.0, 180.0}) {
    std::vector<double> ys;
    for (const Coordinate& c : Vertices(wrapped))
      if (c.X == seam) ys.push_back(c.Y);
    std::sort(ys.begin(), ys.end());
    // Duplicate Y values, such as a ring's closing vertex, are removed before the gaps are
    // measured.
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    ASSERT_GE(ys.size(), 2u);
    EXPECT_EQ(ys.front(), -10);
    EXPECT_EQ(ys.back(), 10);
    for (std::size_t i = 1; i < ys.size(); ++i) EXPECT_LE(ys[i] - ys[i - 1], 0.1 + 1e-12);
  }
  // No vertex may fall outside the two strips next to the seam.
  for (const Coordinate& c : Vertices(wrapped)) {
    EXPECT_TRUE((c.X >= 170 && c.X <= 180) || (c.X >= -180 && c.X <= -170)) << c.X;
  }
}

// The segment from (170, 0, Z 100, M 1) to (190, 10, Z 300, M 3) meets x = 180 halfway, so the cut
// vertex on each side gets Y 5, Z 200 and M 2. The end at 190 moves to -170 and keeps Z 300 and M
// 3, which gives two paths of two vertices each.
TEST_F(BoundaryWrap, PolylineKeepsZAndMAndInterpolatesThemAtTheCut) {
  auto line = std::make_shared<platform::Polyline>();
  line->AddPoint({170, 0, 100, 1});
  line->AddPoint({190, 10, 300, 3});
  const GeometryPtr result = WrapToBoundary(line, -180, 180, -90, 90);
  ASSERT_NE(result, nullptr);
  const auto& wrapped = static_cast<const platform::Polyline&>(*result);
  ASSERT_EQ(wrapped.PathCount(), 2);
  std::vector<Coordinate> all = Vertices(wrapped);
  ASSERT_EQ(all.size(), 4u);
  bool sawEast = false, sawWest = false;
  for (const Coordinate& c : all) {
    if (c.X == 180) {
      sawEast = true;
      EXPECT_DOUBLE_EQ(c.Y, 5);
      EXPECT_DOUBLE_EQ(c.Z, 200);
      EXPECT_DOUBLE_EQ(c.M, 2);
    }
    if (c.X == -180) {
      sawWest = true;
      EXPECT_DOUBLE_EQ(c.Z, 200);
    }
    if (c.X == -170) {
      EXPECT_EQ(c.Z, 300);
      EXPECT_EQ(c.M, 3);
    }
  }
  EXPECT_TRUE(sawEast && sawWest);
}

TEST_F(BoundaryWrap, WideShapesAreUnitedAndKeepTheirVertexValues) {
  // Spans the whole box after a quarter turn: two pieces that share the seam edge at -90.
  auto polygon = MakePolygon({{{-90, -10}, {-90, 10}, {270, 10}, {270, -10}}});
  // Z copies X and M copies Y, so any value lost during the union would show up as NaN.
  polygon->TransformCoordinates([](Coordinate& c) {
    c.Z = c.X;
    c.M = c.Y;
  });
  // The pieces from -90 to 180 and from 180 to 270, the second moved to -180 to -90, are united
  // into one ring that covers the box, with an area of 360 × 20.
  const GeometryPtr result = WrapToBoundary(polygon, -180, 180, -90, 90);
  ASSERT_NE(result, nullptr);
  const auto& wrapped = static_cast<const platform::Polygon&>(*result);
  EXPECT_TRUE(wrapped.IsSimple());
  EXPECT_DOUBLE_EQ(wrapped.Area(), 360 * 20);
  EXPECT_EQ(wrapped.ExteriorRingCount(), 1);
  for (const Coordinate& c : Vertices(wrapped)) {
    if (c.X == -90 && std::fabs(c.Y) == 10) {
      EXPECT_FALSE(std::isnan(c.M)) << c.Y;
    }
  }
}

// The part from 90 to 100 moves by the box height of 180 to the range -90 to -80. The 10 by 20
// area of 200 is kept, and the extent spans the whole latitude range.
TEST_F(BoundaryWrap, ShapesNorthOfTheBoxAreCutAndMovedSouth) {
  const auto polygon = MakePolygon({{{0, 80}, {0, 100}, {10, 100}, {10, 80}}});
  const GeometryPtr result = WrapToBoundary(polygon, -180, 180, -90, 90);
  ASSERT_NE(result, nullptr);
  const platform::Envelope extent = result->Extent();
  EXPECT_EQ(extent.YMin(), -90);
  EXPECT_EQ(extent.YMax(), 90);
  EXPECT_DOUBLE_EQ(static_cast<const platform::Polygon&>(*result).Area(), 200);
}

TEST_F(BoundaryWrap, ShapesInsideOneTileComeBackMovedWhole) {
  const auto inside = MakePolygon({{{10, 0}, {10, 5}, {20, 5}, {20, 0}}, {{12, 1}, {13, 2}, {14, 1}}});
  const GeometryPtr same = WrapToBoundary(inside, -180, 180, -90, 90);
  ASSERT_NE(same, nullptr);
  EXPECT_EQ(static_cast<const platform::Polygon&>(*same).RingCount(), 2);
  // The exterior is 10 × 5 = 50, and the triangular hole with base 2 and height 1 has an area of
  // 1.
  EXPECT_DOUBLE_EQ(static_cast<const platform::Polygon&>(*same).Area(), 50 - 1);  // the hole
  // One full turn east: moved back by 360, the input untouched.
  const auto east = quillon::test::Square(370, 0, 5);
  // The square lies in a single tile one turn east, so it moves by -360 to XMin 10 without being
  // cut. The unchanged extent of the input shows that the result is a new geometry.
  const GeometryPtr moved = WrapToBoundary(east, -180, 180, -90, 90);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->Extent().XMin(), 10);
  EXPECT_EQ(east->Extent().XMin(), 370);
}

TEST_F(BoundaryWrap, ZeroWidthShapesOnTileEdgesAreKept) {
  struct Case {
    double x;
    double wantX;
  };
  // Vertical lines of zero width lie on tile edges and must not be dropped. Their X follows the
  // point rule, so 540 gives 180 and -540 gives -180.
  for (const Case c : {Case{-180, -180}, Case{180, 180}, Case{540, 180}, Case{-540, -180}}) {
    auto line = std::make_shared<platform::Polyline>();
    line->AddPoint({c.x, -10});
    line->AddPoint({c.x, 10});
    const GeometryPtr result = WrapToBoundary(line, -180, 180, -90, 90);
    ASSERT_NE(result, nullptr);
    ASSERT_FALSE(result->IsEmpty()) << c.x;
    EXPECT_EQ(result->Extent().XMin(), c.wantX) << c.x;
    EXPECT_EQ(result->Extent().XMax(), c.wantX) << c.x;
  }
  auto flat = std::make_shared<platform::Polyline>();  // zero height on the south edge
  flat->AddPoint({0, -90});
  flat->AddPoint({10, -90});
  const GeometryPtr result = WrapToBoundary(flat, -180, 180, -90, 90);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->Extent().YMin(), -90);
}

TEST_F(BoundaryWrap, MultipointsWrapEachPointOnce) {
  auto points = std::make_shared<platform::Multipoint>();
  points->AddPoint({10, 0, 1, 2});
  points->AddPoint({370, 0, 3, 4});  // lands on the first
  // 370 wraps to 10, which repeats the first point, so only the first occurrence is kept, together
  // with its Z of 1. -190 wraps to 170 and keeps M 8, and the output keeps the input's order.
  points->AddPoint({180, 5, 5, 6});  // on the seam: written once, where a point stays
  points->AddPoint({-190, 5, 7, 8});
  const GeometryPtr result = WrapToBoundary(points, -180, 180, -90, 90);
  ASSERT_NE(result, nullptr);
  const auto& wrapped = static_cast<const platform::Multipoint&>(*result);
  ASSERT_EQ(wrapped.PointCount(), 3);
  EXPECT_EQ(wrapped.Coordinates()[0].X, 10);
  EXPECT_EQ(wrapped.Coordinates()[0].Z, 1);
  EXPECT_EQ(wrapped.Coordinates()[1].X, 180);
  EXPECT_EQ(wrapped.Coordinates()[2].X, 170);
  EXPECT_EQ(wrapped.Coordinates()[2].M, 8);
}

// Wrapping an already wrapped shape must not change its area, and the first wrap must keep the
// input's area, both within 1e-9.
TEST_F(BoundaryWrap, WrappingIsIdempotentAndTinyBoxesAreBounded) {
  const auto polygon = MakePolygon({{{150, -20}, {160, 30}, {230, 25}, {200, -40}}});
  const GeometryPtr once = WrapToBoundary(polygon, -180, 180, -90, 90);
  ASSERT_NE(once, nullptr);
  const GeometryPtr twice = WrapToBoundary(once, -180, 180, -90, 90);
  ASSERT_NE(twice, nullptr);
  EXPECT_NEAR(static_cast<const platform::Polygon&>(*twice).Area(),
              static_cast<const platform::Polygon&>(*once).Area(), 1e-9);
  EXPECT_NEAR(static_cast<const platform::Polygon&>(*once).Area(), polygon->Area(), 1e-9);
  // A box far smaller than the shape: more tiles than allowed, refused at once.
  EXPECT_EQ(WrapToBoundary(polygon, 0, 0.1, 0, 0.1), nullptr);
  ExpectOneReport("WrapToBoundary MyGeometricOperations ", std::nullopt,
                  ::testing::HasSubstr("tiles"));
}

// The shift is added to every X with no wrapping (350 + 20 = 370 and 340 + 20 = 360), while Y, Z
// and M stay unchanged and the input is left alone.
TEST_F(BoundaryWrap, LongitudeShiftMovesEveryXOnly) {
  auto line = std::make_shared<platform::Polyline>();
  line->AddPoint({350, 10, 1, 2});
  line->AddPoint({340, -10, 3, 4});
  const GeometryPtr shifted = FeatureLongitudeShift(line, 20);
  ASSERT_NE(shifted, nullptr);
  const auto vertices = Vertices(*shifted);
  EXPECT_EQ(vertices[0].X, 370);
  EXPECT_EQ(vertices[0].Y, 10);
  EXPECT_EQ(vertices[0].M, 2);
  EXPECT_EQ(vertices[1].X, 360);
  EXPECT_EQ(Vertices(*line)[0].X, 350);  // the input is left alone
  auto point = std::make_shared<platform::Point>(350, 10);
  point->SetZ(5);
  const GeometryPtr moved = FeatureLongitudeShift(point, 20);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(static_cast<const platform::Point&>(*moved).X(), 370);
  EXPECT_EQ(static_cast<const platform::Point&>(*moved).Z(), 5);
  ExpectNothingShown();

  EXPECT_EQ(FeatureLongitudeShift(point, kInf), nullptr);
  ExpectOneReport("FeatureLongitudeShift MyGeometricOperations ", std::nullopt,
                  ::testing::HasSubstr("not a finite number"));
  // An envelope is not among the accepted geometry types, so it is refused with a report naming
  // the unexpected type.
  EXPECT_EQ(FeatureLongitudeShift(std::make_shared<platform::Envelope>(0, 0, 1, 1), 1), nullptr);
  ExpectOneReport("FeatureLongitudeShift MyGeometricOperations ", std::nullopt,
                  ::testing::HasSubstr("Unexpected Geometry Type:"));
}

}  // namespace
}  // namespace quillon::MyGeometricOperations
