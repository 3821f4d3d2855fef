// Polygons: measures against GEOS (straight rings) and closed forms (true curves), ring roles
// and connected components, label points, Simplify (repair, orientation, order, repeated
// points, curves kept when valid) and IsSimple.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Error.h"
#include "platform/geometry/Geometry.h"
#include "platform/spatialref/SpatialReference.h"
#include "tests/platform/geometry/GeometryTestSupport.h"

namespace {

using platform::CircularArc;
using platform::Coordinate;
using platform::EllipticArc;
using platform::Path;
using platform::Polygon;
using platform::Ring;
using namespace geometry_test;

using RingPoints = std::vector<Coordinate>;

// Axis-aligned square ring, clockwise (exterior) or counter-clockwise (interior).
RingPoints Square(double x0, double y0, double x1, double y1, bool clockwise) {
  if (clockwise) return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

Polygon FromRings(const std::vector<RingPoints>& rings) {
  Polygon polygon;
  for (const RingPoints& ring : rings) polygon.AddRing(Ring::FromPoints(ring));
  return polygon;
}

Ring CircleRing(Coordinate center, double r, bool clockwise) {
  Ring ring;
  ring.AddSegment(std::make_unique<CircularArc>(CircularArc::Circle(center, r, !clockwise)));
  return ring;
}

void ExpectError(const std::function<void()>& f, std::int32_t number) {
  try {
    f();
    ADD_FAILURE() << "no error raised";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.Number(), number) << e.Description();
  }
}

// ---------------------------------------------------------------------------------------------

struct StraightCase {
  std::string name;
  std::vector<RingPoints> rings;  // one polygon: shell then holes
};

class PolygonMeasures : public ::testing::TestWithParam<StraightCase> {};

TEST_P(PolygonMeasures, AreaCentroidAndPerimeterMatchGeos) {
  const Polygon polygon = FromRings(GetParam().rings);
  const GeosOracle oracle(WktPolygon(GetParam().rings));
  const double scale = std::sqrt(oracle.Area());
  EXPECT_NEAR(polygon.Area(), oracle.Area(), 1e-9 * oracle.Area());
  EXPECT_NEAR(polygon.Length(), oracle.Length(), 1e-12 * oracle.Length());
  const platform::Point centroid = polygon.Centroid();
  const Coordinate expected = oracle.Centroid();
  EXPECT_NEAR(centroid.X(), expected.X, 1e-9 * scale);
  EXPECT_NEAR(centroid.Y(), expected.Y, 1e-9 * scale);
  const platform::Point label = polygon.LabelPoint();
  EXPECT_TRUE(oracle.Contains(label.X(), label.Y()));
}

INSTANTIATE_TEST_SUITE_P(
    Straight, PolygonMeasures,
    ::testing::Values(
        StraightCase{"Square", {Square(0, 0, 4, 4, true)}},
        StraightCase{"SquareWithHole", {Square(0, 0, 10, 10, true), Square(2, 3, 5, 7, false)}},
        StraightCase{"CShape",  // its centroid lies outside it
                     {{{0, 0}, {0, 10}, {10, 10}, {10, 8}, {2, 8}, {2, 2}, {10, 2}, {10, 0}}}},
        StraightCase{"FarFromOrigin",
                     {{{500000, 4000000}, {500010, 4000300}, {500400, 4000310}, {500390, 3999990}},
                      {{500100, 4000100}, {500200, 4000100}, {500150, 4000200}}}}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST(PolygonMeasures, CurvedRingsMatchClosedForms) {
  const double r = 2.5, a = 6, b = 1.5;
  {
    Polygon disc;
    disc.AddRing(CircleRing({10, 20}, r, true));
    EXPECT_NEAR(disc.Area(), kPi * r * r, 1e-13 * r * r);
    EXPECT_NEAR(disc.Length(), 2 * kPi * r, 1e-13 * r);
    EXPECT_NEAR(disc.Centroid().X(), 10, 1e-12);
    EXPECT_NEAR(disc.Centroid().Y(), 20, 1e-12);
    const platform::Point label = disc.LabelPoint();
    EXPECT_LT(std::hypot(label.X() - 10, label.Y() - 20), r);
  }
  {
    // Half disc over the diameter from (-r, 5) to (r, 5): centroid 4r/(3 Pi) above it.
    Ring ring;
    ring.AddSegment(
        std::make_unique<CircularArc>(CircularArc::FromCenter({0, 5}, {-r, 5}, {r, 5}, false)));
    ring.Close();
    Polygon half;
    half.AddRing(ring);
    EXPECT_NEAR(half.Area(), kPi * r * r / 2, 1e-13 * r * r);
    EXPECT_NEAR(half.Centroid().X(), 0, 1e-12);
    EXPECT_NEAR(half.Centroid().Y(), 5 + 4 * r / (3 * kPi), 1e-12);
    EXPECT_NEAR(half.Length(), kPi * r + 2 * r, 1e-13);
  }
  {
    Polygon ellipse;
    Ring ring;
    ring.AddSegment(
        std::make_unique<EllipticArc>(EllipticArc::Ellipse({-3, 4}, a, b / a, 1.1, false)));
    ellipse.AddRing(ring);
    EXPECT_NEAR(ellipse.Area(), kPi * a * b, 1e-12 * a * b);
    EXPECT_NEAR(ellipse.Centroid().X(), -3, 1e-11);
    EXPECT_NEAR(ellipse.Centroid().Y(), 4, 1e-11);
  }
  {
    // Annulus with an off-centre hole: centroid = (A1 c1 - A2 c2) / (A1 - A2).
    Polygon annulus;
    annulus.AddRing(CircleRing({0, 0}, 4, true));
    annulus.AddRing(CircleRing({1.5, -1}, 1, false));
    const double a1 = 16 * kPi, a2 = kPi;
    EXPECT_NEAR(annulus.Area(), a1 - a2, 1e-12);
    EXPECT_NEAR(annulus.Centroid().X(), -a2 * 1.5 / (a1 - a2), 1e-12);
    EXPECT_NEAR(annulus.Centroid().Y(), a2 * 1.0 / (a1 - a2), 1e-12);
  }
}

TEST(PolygonMeasures, ZeroAreaHasNoCentroid) {
  ExpectError([] { Polygon().Centroid(); }, platform::ErrorNumber::InvalidArgument);
  const Polygon flat = FromRings({{{0, 0}, {1, 1}, {2, 2}}});
  ExpectError([&] { flat.Centroid(); }, platform::ErrorNumber::InvalidArgument);
  EXPECT_TRUE(Polygon().LabelPoint().IsEmpty());
}

// The one-pass centroid gives nothing exactly when Area() is 0, and otherwise the very values
// Centroid() gives: straight and curved rings, far from the origin, a ring left unclosed.
TEST(PolygonMeasures, CentroidUnlessArealessIsAreaCheckThenCentroid) {
  Polygon annulus;
  annulus.AddRing(CircleRing({0, 0}, 4, true));
  annulus.AddRing(CircleRing({1.5, -1}, 1, false));
  Polygon unclosed;
  unclosed.AddRing(Ring(Path::FromPoints({{0, 0}, {0, 3}, {3, 3}, {3, 1}})));
  const struct {
    const char* name;
    Polygon polygon;
    bool hasArea;
  } cases[] = {
      {"square with hole", FromRings({Square(0, 0, 10, 10, true), Square(2, 3, 5, 7, false)}),
       true},
      {"far from the origin",
       FromRings({{{500000.25, 4000000}, {500010, 4000300.5}, {500400, 4000310}, {500390, 3999990}},
                  {{500100, 4000100}, {500200, 4000100}, {500150, 4000200}}}),
       true},
      {"curved annulus", annulus, true},
      {"unclosed ring", unclosed, true},
      {"no rings", Polygon(), false},
      {"flat ring", FromRings({{{0, 0}, {1, 1}, {2, 2}}}), false},
      {"rings that cancel", FromRings({Square(0, 0, 4, 4, true), Square(0, 0, 4, 4, false)}),
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<platform::Point> centroid = c.polygon.CentroidUnlessArealess();
    EXPECT_EQ(centroid.has_value(), c.polygon.Area() != 0);
    ASSERT_EQ(centroid.has_value(), c.hasArea);
    if (!c.hasArea) continue;
    const platform::Point expected = c.polygon.Centroid();
    EXPECT_EQ(centroid->X(), expected.X());
    EXPECT_EQ(centroid->Y(), expected.Y());
  }
}

// The centroid of one ring of a polygon is, bit for bit, the centroid of a polygon holding only
// that ring, with the polygon's spatial reference; a ring without area has none.
TEST(PolygonMeasures, RingCentroidIsTheCentroidOfThatRingAlone) {
  Polygon polygon = FromRings({Square(0, 0, 10, 10, true),
                               {{500000.25, 4000000}, {500010, 4000300.5}, {500400, 4000310}},
                               Square(2, 3, 5, 7, false)});
  polygon.AddRing(CircleRing({-7.5, 3.25}, 2, true));
  polygon.AddRing(Ring(Path::FromPoints({{0, 0}, {0, 3}, {3, 3}, {3, 1}})));  // left unclosed
  polygon.AddRing(Ring::FromPoints({{0, 0}, {1, 1}, {2, 2}}));                // flat
  const auto system = platform::SpatialReference::FromEpsg(4326);
  polygon.SetSpatialReference(system);
  for (std::int32_t r = 0; r + 1 < polygon.RingCount(); ++r) {
    SCOPED_TRACE(r);
    Polygon alone;
    alone.AddRing(polygon.RingAt(r));
    const platform::Point expected = alone.Centroid();
    const platform::Point centroid = polygon.RingCentroid(r);
    EXPECT_EQ(centroid.X(), expected.X());
    EXPECT_EQ(centroid.Y(), expected.Y());
    EXPECT_EQ(centroid.SpatialReference(), system);
  }
  ExpectError([&] { polygon.RingCentroid(polygon.RingCount() - 1); },
              platform::ErrorNumber::InvalidArgument);
  ExpectError([&] { polygon.RingCentroid(polygon.RingCount()); },
              platform::ErrorNumber::SubscriptOutOfRange);
}

// A polygon of several rings gets exactly GEOS's point on the surface of the rings as they
// nest, whatever their orientation and order; rings without area are left out.
TEST(PolygonLabelPoint, IsGeosPointOnSurfaceOfTheRingsAsTheyNest) {
  const struct {
    const char* name;
    std::vector<RingPoints> rings;
    std::vector<std::vector<int>> polygons;  // ring indices, shell first
  } cases[] = {
      {"hole stored clockwise", {Square(0, 0, 10, 10, true), Square(3, 3, 7, 7, true)}, {{0, 1}}},
      {"hole stored before its shell",
       {Square(3, 3, 7, 7, false), Square(0, 0, 10, 10, true)},
       {{1, 0}}},
      {"island in a hole",
       {Square(0, 0, 20, 20, true), Square(2, 2, 18, 18, false), Square(5, 5, 15, 15, true)},
       {{0, 1}, {2}}},
      {"part in the notch of another",
       {{{0, 0}, {0, 10}, {4, 10}, {4, 4}, {10, 4}, {10, 0}}, Square(6, 6, 9, 9, true)},
       {{0}, {1}}},
      {"flat ring left out",
       {Square(0, 0, 10, 10, true), {{1, 1}, {2, 2}, {3, 3}}, Square(3, 3, 7, 7, false)},
       {{0, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string wkt = "MULTIPOLYGON (";
    for (std::size_t k = 0; k < c.polygons.size(); ++k) {
      wkt += k ? ", (" : "(";
      for (std::size_t r = 0; r < c.polygons[k].size(); ++r) {
        wkt += (r ? ", (" : "(") +
               WktPoints(c.rings[static_cast<std::size_t>(c.polygons[k][r])], true) + ")";
      }
      wkt += ")";
    }
    wkt += ")";
    const Coordinate expected = GeosOracle(wkt).PointOnSurface();
    const platform::Point label = FromRings(c.rings).LabelPoint();
    EXPECT_EQ(label.X(), expected.X) << wkt;
    EXPECT_EQ(label.Y(), expected.Y) << wkt;
  }
}

TEST(PolygonMeasures, OutOfRangeRingsRaise) {
  const Polygon polygon = FromRings({Square(0, 0, 1, 1, true)});
  ExpectError([&] { polygon.RingAt(1); }, platform::ErrorNumber::SubscriptOutOfRange);
  ExpectError([&] { polygon.RingAt(-1); }, platform::ErrorNumber::SubscriptOutOfRange);
  ExpectError([&] { polygon.InteriorRingIndices(4); }, platform::ErrorNumber::SubscriptOutOfRange);
  ExpectError([&] { polygon.SegmentAt(4); }, platform::ErrorNumber::SubscriptOutOfRange);
}

// ---------------------------------------------------------------------------------------------
// Ring roles. Stored order: D, A, E, B, C, F where A (0..100) holds hole B (10..90), B holds
// island C (20..80), C holds hole D (30..70); E (200..210) stands apart; F is a hole that lies
// in no exterior ring.

class PolygonComponents : public ::testing::Test {
 protected:
  Polygon nested = FromRings({Square(30, 30, 70, 70, false),        // 0 D
                              Square(0, 0, 100, 100, true),         // 1 A
                              Square(200, 0, 210, 10, true),        // 2 E
                              Square(10, 10, 90, 90, false),        // 3 B
                              Square(20, 20, 80, 80, true),         // 4 C
                              Square(500, 500, 501, 501, false)});  // 5 F
};

TEST_F(PolygonComponents, HolesBelongToTheInnermostExterior) {
  EXPECT_EQ(nested.ExteriorRingIndices(), (std::vector<std::int32_t>{1, 2, 4}));
  EXPECT_EQ(nested.ExteriorRingCount(), 3);
  EXPECT_EQ(nested.InteriorRingIndices(1), (std::vector<std::int32_t>{3}));
  EXPECT_EQ(nested.InteriorRingIndices(2), (std::vector<std::int32_t>{}));
  EXPECT_EQ(nested.InteriorRingIndices(4), (std::vector<std::int32_t>{0}));
  ExpectError([&] { nested.InteriorRingIndices(0); }, platform::ErrorNumber::InvalidArgument);
}

TEST_F(PolygonComponents, ComponentsFollowTheExteriorRingsAndDropOrphanHoles) {
  nested.SetSpatialReference(platform::SpatialReference::Unknown());
  const auto components = nested.ConnectedComponents();
  ASSERT_EQ(components.size(), 3u);
  const std::vector<double> areas{100 * 100 - 80 * 80, 10 * 10, 60 * 60 - 40 * 40};
  const std::vector<int> ringCounts{2, 1, 2};
  for (std::size_t i = 0; i < components.size(); ++i) {
    EXPECT_EQ(components[i]->RingCount(), ringCounts[i]) << i;
    EXPECT_DOUBLE_EQ(components[i]->Area(), areas[i]) << i;
    EXPECT_EQ(components[i]->SpatialReference(), nested.SpatialReference());
  }
  EXPECT_EQ(components[0]->RingAt(0).From().X, 0);
  EXPECT_EQ(components[2]->RingAt(1).From().X, 30);
}

TEST(PolygonComponentsTouching, HoleWithVerticesOnTheExteriorStillBelongs) {
  // The hole shares two vertices with the exterior; its third vertex decides.
  const Polygon polygon = FromRings({Square(0, 0, 10, 10, true), {{0, 0}, {5, 5}, {0, 10}}});
  EXPECT_EQ(polygon.InteriorRingIndices(0), (std::vector<std::int32_t>{1}));
  // A circle hole touching a circle exterior from inside at one point.
  Polygon circles;
  circles.AddRing(CircleRing({0, 0}, 2, true));
  Ring hole;
  hole.AddSegment(
      std::make_unique<CircularArc>(CircularArc::FromCenter({1, 0}, {2, 0}, {2, 0}, true)));
  circles.AddRing(hole);
  EXPECT_EQ(circles.InteriorRingIndices(0), (std::vector<std::int32_t>{1}));
}

// ---------------------------------------------------------------------------------------------
// Simplify

// The rings' signed areas, in stored order.
std::vector<double> RingAreas(const Polygon& polygon) {
  std::vector<double> areas;
  for (std::int32_t i = 0; i < polygon.RingCount(); ++i) areas.push_back(polygon.RingAt(i).Area());
  return areas;
}

struct SimplifyCase {
  std::string name;
  std::vector<RingPoints> rings;
  std::vector<double> areasAfter;  // signed, in order
};

class PolygonSimplify : public ::testing::TestWithParam<SimplifyCase> {};

TEST_P(PolygonSimplify, RepairsOrientsAndOrders) {
  Polygon polygon = FromRings(GetParam().rings);
  polygon.Simplify();
  // Roles in order (exterior +, hole -); the areas themselves in any order, since GEOS decides
  // the order of the pieces it repairs.
  const std::vector<double> areas = RingAreas(polygon);
  std::vector<double> expected = GetParam().areasAfter;
  ASSERT_EQ(areas.size(), expected.size());
  for (std::size_t i = 0; i < areas.size(); ++i) EXPECT_EQ(areas[i] > 0, expected[i] > 0) << i;
  std::vector<double> sorted = areas;
  std::sort(sorted.begin(), sorted.end());
  std::sort(expected.begin(), expected.end());
  for (std::size_t i = 0; i < areas.size(); ++i) EXPECT_NEAR(sorted[i], expected[i], 1e-9) << i;
  EXPECT_TRUE(polygon.IsSimple());
  // Repeated points are gone.
  for (std::int32_t i = 0; i < polygon.SegmentCount(); ++i) {
    EXPECT_GT(polygon.SegmentAt(i).Length(), 0);
  }
  Polygon again = polygon;
  again.Simplify();
  EXPECT_EQ(RingAreas(again), areas);  // idempotent
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PolygonSimplify,
    ::testing::Values(
        SimplifyCase{"AlreadyValid", {Square(0, 0, 2, 2, true)}, {4}},
        SimplifyCase{"BowTie", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, {1, 1}},
        SimplifyCase{"LopsidedBowTie", {{{0, 0}, {4, 4}, {4, 0}, {0, 2}}}, {16.0 / 3, 4.0 / 3}},
        SimplifyCase{"CounterClockwiseExterior", {Square(0, 0, 3, 3, false)}, {9}},
        SimplifyCase{
            "HoleStoredFirst", {Square(1, 1, 2, 2, false), Square(0, 0, 3, 3, true)}, {9, -1}},
        SimplifyCase{"RepeatedPoints",
                     {{{0, 0}, {0, 0}, {0, 2}, {0, 2}, {0, 2}, {2, 2}, {2, 0}, {2, 0}}},
                     {4}},
        SimplifyCase{
            "DegenerateRingsDropped",
            {Square(0, 0, 2, 2, true), {{5, 5}, {6, 6}, {7, 7}}, {{9, 9}, {9, 9}, {9, 10}}},
            {4}},
        SimplifyCase{
            "AllRingsReversed", {Square(0, 0, 3, 3, false), Square(1, 1, 2, 2, true)}, {9, -1}},
        SimplifyCase{
            "OverlappingExteriorsMerge", {Square(0, 0, 2, 2, true), Square(1, 0, 3, 2, true)}, {6}},
        SimplifyCase{"Empty", {}, {}}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST(PolygonSimplify, ValidCirclePolygonKeepsItsArcs) {
  Polygon polygon;
  polygon.AddRing(CircleRing({0, 0}, 5, false));  // wrong way round
  polygon.AddRing(CircleRing({1, 1}, 1, true));   // hole, wrong way round
  polygon.Simplify();
  ASSERT_EQ(polygon.RingCount(), 2);
  ASSERT_EQ(polygon.RingAt(0).SegmentCount(), 1);
  EXPECT_EQ(polygon.RingAt(0).SegmentAt(0).Type(), platform::GeometryType::CircularArc);
  EXPECT_NEAR(polygon.RingAt(0).Area(), 25 * kPi, 1e-12);
  EXPECT_NEAR(polygon.RingAt(1).Area(), -kPi, 1e-12);
  EXPECT_EQ(polygon.RingAt(1).SegmentAt(0).Type(), platform::GeometryType::CircularArc);
}

TEST(PolygonSimplify, SelfCrossingCurvedRingIsRepairedAsLines) {
  // A figure of eight made of two half circles joined by crossing lines.
  Ring ring;
  ring.AddSegment(
      std::make_unique<CircularArc>(CircularArc::FromCenter({0, 1}, {0, 0}, {0, 2}, false)));
  ring.AddPoint({4, 0});
  ring.AddSegment(
      std::make_unique<CircularArc>(CircularArc::FromCenter({4, 1}, {4, 0}, {4, 2}, false)));
  ring.Close();
  Polygon polygon;
  polygon.AddRing(ring);
  EXPECT_FALSE(polygon.IsSimple());
  polygon.Simplify();
  EXPECT_TRUE(polygon.IsSimple());
  EXPECT_FALSE(polygon.HasTrueCurves());
  EXPECT_EQ(polygon.ExteriorRingCount(), polygon.RingCount());
}

// Simplify decides exactly whether a polygon needs repair and leaves a clean one as it is
// (oriented and ordered) without GEOS. The same polygon with one vertex given twice must take
// the repairing way (it has a repeated point to drop) and, once the repeat is gone, come out
// identical, vertex for vertex and bit for bit.

// Every ring's vertices, as "x y" texts that keep every bit (hexadecimal floating point).
std::vector<std::vector<std::string>> RingTexts(const Polygon& polygon) {
  std::vector<std::vector<std::string>> rings;
  for (std::int32_t r = 0; r < polygon.RingCount(); ++r) {
    std::vector<std::string> ring;
    for (const Coordinate& c : polygon.RingAt(r).Vertices()) {
      char text[96];
      std::snprintf(text, sizeof text, "%a %a", c.X, c.Y);
      ring.emplace_back(text);
    }
    rings.push_back(std::move(ring));
  }
  return rings;
}

// Taking the components moves the rings out and gives what ConnectedComponents gives, also
// for a hole that two overlapping exterior rings both hold (copied for the first, moved into
// the second).
TEST_F(PolygonComponents, TakenComponentsEqualTheCopiedOnes) {
  Polygon shared = FromRings({Square(0, 0, 10, 10, true), Square(2, 2, 12, 12, true),
                              Square(4, 4, 6, 6, false)});
  ASSERT_EQ(shared.ComponentRingIndices(),
            (std::vector<std::vector<std::int32_t>>{{0, 2}, {1, 2}}));
  for (Polygon* polygon : {&nested, &shared}) {
    const auto copied = polygon->ConnectedComponents();
    const auto taken = polygon->TakeComponents(polygon->ComponentRingIndices());
    ASSERT_EQ(taken.size(), copied.size());
    for (std::size_t i = 0; i < copied.size(); ++i)
      EXPECT_EQ(RingTexts(*taken[i]), RingTexts(*copied[i])) << i;
    EXPECT_EQ(polygon->RingCount(), 0);
  }
}

// Simplify's outcome: the rings, or the error it raised.
std::string SimplifiedText(Polygon polygon) {
  try {
    polygon.Simplify();
  } catch (const platform::Error& e) {
    return "error: " + e.Description();
  }
  std::string text;
  for (const auto& ring : RingTexts(polygon)) {
    for (const std::string& vertex : ring) text += vertex + ", ";
    text += "| ";
  }
  return text;
}

// The polygon Simplify repairs through GEOS: the first vertex of the first ring repeated.
Polygon WithRepeatedVertex(std::vector<RingPoints> rings) {
  if (!rings.empty() && !rings.front().empty()) {
    rings.front().insert(rings.front().begin(), rings.front().front());
  }
  return FromRings(rings);
}

TEST(PolygonSimplify, CleanPolygonsComeOutAsTheRepairLeavesThem) {
  const double up = std::nextafter(4.0, 5.0);
  const double down = std::nextafter(4.0, 3.0);
  // A clockwise triangle above the diagonal y = x, and a small hole near that diagonal.
  const RingPoints wedge = {{0, 0}, {0, 10}, {10, 10}};
  const Coordinate sliverA{0.7215400323407826, 0.22876222127045265};
  const Coordinate sliverB{28.905413911078448, 28.028549152229672};
  struct Case {
    std::string name;
    std::vector<RingPoints> rings;
    std::size_t ringsAfter;  // how many rings the clean-up keeps
  };
  const std::vector<Case> cases = {
      {"Square", {Square(0, 0, 2, 2, true)}, 1},
      {"SquareCounterClockwise", {Square(0, 0, 2, 2, false)}, 1},
      {"Holed", {Square(0, 0, 6, 6, true), Square(1, 1, 2, 2, false)}, 2},
      {"HoleFirstAllReversed", {Square(1, 1, 2, 2, true), Square(0, 0, 6, 6, false)}, 2},
      {"TwoHolesAndAnIslandAndAnotherShell",
       {Square(0, 0, 10, 10, true), Square(1, 1, 6, 6, false), Square(7, 7, 8, 8, false),
        Square(2, 2, 3, 3, true), Square(20, 0, 22, 2, true)},
       5},
      {"NestedShellsBecomeShellAndHole", {Square(0, 0, 6, 6, true), Square(2, 2, 3, 3, true)}, 2},
      {"CollinearVerticesAlongAnEdge", {{{0, 0}, {0, 1}, {0, 2}, {2, 2}, {2, 1}, {2, 0}}}, 1},
      {"HoleTouchingTheShellAtAVertex", {Square(0, 0, 4, 4, true), {{0, 0}, {2, 1}, {1, 2}}}, 2},
      {"HoleOneUlpInsideTheDiagonal", {wedge, {{1, 5}, {4, up}, {2, 8}}}, 2},
      {"HoleOnTheDiagonal", {wedge, {{1, 5}, {4, 4}, {2, 8}}}, 2},
      {"HoleOneUlpAcrossTheDiagonal", {wedge, {{1, 5}, {4, down}, {2, 8}}}, 1},
      {"RingTouchingItself", {{{0, 0}, {0, 2}, {1, 1}, {2, 2}, {2, 0}, {1, 1}}}, 2},
      {"BowTie", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, 2},
      {"SpikeFoldingBack", {{{0, 0}, {0, 2}, {2, 2}, {2, 0}, {3, 0}, {2, 0}}}, 1},
      {"ClosingVertexFoldsBack", {{{3, 0}, {0, 0}, {0, 2}, {2, 2}, {2, 0}}}, 1},
      {"OverlappingShells", {Square(0, 0, 2, 2, true), Square(1, 0, 3, 2, true)}, 1},
      {"HoleCrossingTheShell", {Square(0, 0, 4, 4, true), Square(3, 1, 5, 2, false)}, 1},
      {"ShellsSharingAnEdge", {Square(0, 0, 2, 2, true), Square(2, 0, 4, 2, true)}, 1},
      {"RepeatedPointsInAHole",
       {Square(0, 0, 6, 6, true), {{1, 1}, {2, 1}, {2, 1}, {2, 2}, {1, 2}}},
       2},
      {"DegenerateRingBesideASquare", {Square(0, 0, 2, 2, true), {{5, 5}, {6, 6}, {7, 7}}}, 1},
      {"Triangle", {{{0, 0}, {0, 1}, {1, 0}}}, 1},
      // Plain floating point puts the hole's first vertex on the wrong side of the shell's
      // diagonal: only the exact test sees it cross.
      {"HoleCrossingByRoundingOnly",
       {{sliverA, sliverB, {sliverB.X, sliverA.Y}},
        {{9.521559885470237, 8.908856304779993}, {20, 5}, {15, 3}}},
       1},
      // Every vertex of the hole lies within the nesting tolerance of the shell: the GEOS way
      // takes it for a second shell (and merges the two), and so must the check.
      {"HoleHuggingTheShell",
       {Square(0, 0, 1000, 1000, true), {{1e-4, 100}, {2e-4, 200}, {1e-4, 300}}},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Polygon quick = FromRings(c.rings);
    quick.Simplify();
    EXPECT_EQ(static_cast<std::size_t>(quick.RingCount()), c.ringsAfter);
    EXPECT_TRUE(quick.IsSimple());
    Polygon repaired = WithRepeatedVertex(c.rings);
    repaired.Simplify();
    EXPECT_EQ(RingTexts(quick), RingTexts(repaired));
  }
}

TEST(PolygonSimplify, RandomPolygonsComeOutAsTheRepairLeavesThem) {
  // Small integer grids give every kind of touch, overlap and collinearity; random stars with
  // holes at fractional coordinates give mostly clean polygons (the exact predicates at work).
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> grid(0, 4), vertexCount(3, 7), ringCount(1, 3);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int clean = 0;
  for (int trial = 0; trial < 1500; ++trial) {
    std::vector<RingPoints> rings;
    if (trial % 2 == 0) {
      for (int r = ringCount(random); r > 0; --r) {
        RingPoints ring;
        for (int v = vertexCount(random); v > 0; --v)
          ring.push_back({1.0 * grid(random), 1.0 * grid(random)});
        rings.push_back(ring);
      }
    } else {
      const double cx = 300000 + 1000 * unit(random), cy = 5e6 + 1000 * unit(random);
      for (int r = ringCount(random); r > 0; --r) {
        const double radius = r == 1 ? 50 : 10 + 5 * unit(random);
        const double ox = r == 1 ? 0 : 60 * (unit(random) - 0.5),
                     oy = r == 1 ? 0 : 60 * (unit(random) - 0.5);
        const int n = r == 1 ? 50 : 8;
        RingPoints ring;
        for (int v = 0; v < n; ++v) {
          const double a = (trial % 3 == 0 ? 2 : -2) * kPi * v / n;
          const double reach = radius * (0.7 + 0.3 * unit(random));
          ring.push_back({cx + ox + reach * std::cos(a), cy + oy + reach * std::sin(a)});
        }
        rings.push_back(ring);
      }
    }
    const std::string quick = SimplifiedText(FromRings(rings));
    EXPECT_EQ(quick, SimplifiedText(WithRepeatedVertex(rings))) << "trial " << trial;
    if (trial % 2 == 1 && FromRings(rings).IsSimple()) ++clean;
  }
  EXPECT_GT(clean, 100);  // the clean kind was well represented
}

// Simplify reports whether it kept the rings as stored; callers then skip cleaning up the
// connected components, so every component of such a polygon must already be clean: a
// further Simplify leaves it unchanged, bit for bit. A polygon needing repair reports it.
TEST(PolygonSimplify, KeptPolygonsHaveCleanComponents) {
  auto expectCleanComponents = [](const std::vector<RingPoints>& rings, const std::string& what) {
    SCOPED_TRACE(what);
    Polygon polygon = FromRings(rings);
    if (!polygon.Simplify()) return false;
    for (const auto& component : polygon.ConnectedComponents()) {
      const auto before = RingTexts(*component);
      EXPECT_TRUE(component->Simplify());
      EXPECT_EQ(RingTexts(*component), before);
    }
    EXPECT_FALSE(WithRepeatedVertex(rings).Simplify());
    return true;
  };
  EXPECT_TRUE(expectCleanComponents(
      {Square(0, 0, 10, 10, true), Square(1, 1, 6, 6, false), Square(7, 7, 8, 8, false),
       Square(2, 2, 3, 3, true), Square(20, 0, 22, 2, true), Square(8.5, 1, 9.5, 2, false)},
      "HolesIslandsAndShellsStoredInMixedOrder"));
  EXPECT_TRUE(expectCleanComponents({Square(1, 1, 2, 2, true), Square(0, 0, 6, 6, false)},
                                    "HoleFirstAllReversed"));
  EXPECT_FALSE(FromRings({{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}).Simplify());
  std::mt19937 random(20261215);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> ringCount(1, 5);
  int kept = 0;
  for (int trial = 0; trial < 500; ++trial) {
    // Stars of random size and place: nested, disjoint or crossing, stored either way round.
    std::vector<RingPoints> rings;
    for (int r = ringCount(random); r > 0; --r) {
      const double cx = 100 * unit(random), cy = 100 * unit(random);
      const double radius = 5 + 60 * unit(random);
      const double turn = unit(random) < 0.5 ? 2 : -2;
      RingPoints ring;
      for (int v = 0; v < 12; ++v) {
        const double a = turn * kPi * v / 12;
        const double reach = radius * (0.8 + 0.2 * unit(random));
        ring.push_back({cx + reach * std::cos(a), cy + reach * std::sin(a)});
      }
      rings.push_back(ring);
    }
    if (expectCleanComponents(rings, "trial " + std::to_string(trial))) ++kept;
  }
  EXPECT_GT(kept, 50);  // polygons kept as stored were well represented
}

TEST(PolygonIsSimple, JudgesRolesOrientationAndCrossings) {
  struct Case {
    std::string name;
    std::vector<RingPoints> rings;
    bool simple;
  };
  for (const Case& c : std::vector<Case>{
           {"Square", {Square(0, 0, 1, 1, true)}, true},
           {"SquareWithHole", {Square(0, 0, 4, 4, true), Square(1, 1, 2, 2, false)}, true},
           {"CounterClockwise", {Square(0, 0, 1, 1, false)}, false},
           {"HoleOutside", {Square(0, 0, 1, 1, true), Square(5, 5, 6, 6, false)}, false},
           {"BowTie", {{{0, 0}, {2, 2}, {2, 0}, {0, 2}}}, false},
           {"Overlapping", {Square(0, 0, 2, 2, true), Square(1, 0, 3, 2, true)}, false},
           {"Empty", {}, true}}) {
    EXPECT_EQ(FromRings(c.rings).IsSimple(), c.simple) << c.name;
  }
}

// ---------------------------------------------------------------------------------------------

TEST(PolygonClone, IsDeepAndSharesTheSpatialReference) {
  Polygon polygon;
  polygon.AddRing(CircleRing({0, 0}, 1, true));
  const auto clone = std::static_pointer_cast<Polygon>(polygon.Clone());
  clone->Densify(0);
  clone->TransformCoordinates([](Coordinate& c) { c.X += 5; });
  EXPECT_TRUE(polygon.HasTrueCurves());
  EXPECT_EQ(polygon.Extent().XMin(), -1);
  EXPECT_FALSE(clone->HasTrueCurves());
  EXPECT_EQ(clone->Extent().XMin(), 4);
}

TEST(PolygonNaN, MeasuresComeOutNaNAndGeosOperationsRefuse) {
  Polygon polygon = FromRings({{{0, 0}, {0, std::nan("")}, {1, 1}, {1, 0}}});
  EXPECT_TRUE(std::isnan(polygon.Area()));
  EXPECT_TRUE(std::isnan(polygon.Length()));
  polygon.Extent();
  polygon.ExteriorRingIndices();
  polygon.PointAtRatio(0.5);
  for (const auto& operation :
       std::vector<std::function<void()>>{[&] { polygon.Simplify(); }, [&] { polygon.IsSimple(); },
                                          [&] { polygon.LabelPoint(); }}) {
    try {
      operation();
      ADD_FAILURE() << "accepted a NaN coordinate";
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.Description(), "Geometry has a coordinate that is not a finite number");
    }
  }
}

}  // namespace
