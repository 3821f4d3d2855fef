// Topological operations: union of a set of shapes (dissolving polygons, noding and merging
// lines, distinct points; the kind and spatial reference of the result, Z and M, errors), what
// Simplify and union do with awkward rings, coincident points in a multipoint on both sides of
// the tolerance, the disjoint test, clipping to an envelope (exact cuts, densified cut edges,
// interpolated Z and M) and envelopes grown about their centre.
#include "platform/geometry/TopologicalOperations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Error.h"
#include "platform/spatialref/SpatialReference.h"
#include "support/ThreadCpuTime.h"

namespace {

using platform::Coordinate;
using platform::GeometryPtr;
using platform::GeometryType;
using platform::Multipoint;
using platform::Point;
using platform::Polygon;
using platform::Polyline;
using platform::Ring;

// A clockwise square ring from (x0, y0) to (x1, y1).
Ring Square(double x0, double y0, double x1, double y1) {
  return Ring::FromPoints({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
}

Ring Reversed(Ring ring) {
  ring.Reverse();
  return ring;
}

std::shared_ptr<Polygon> PolygonOf(std::vector<Ring> rings) {
  auto polygon = std::make_shared<Polygon>();
  for (Ring& ring : rings) polygon->AddRing(std::move(ring));
  return polygon;
}

std::shared_ptr<Polyline> LineOf(std::vector<Coordinate> points) {
  auto line = std::make_shared<Polyline>();
  line->AddPath(platform::Path::FromPoints(points));
  return line;
}

const Polygon& AsPolygon(const GeometryPtr& g) {
  EXPECT_EQ(g->Type(), GeometryType::Polygon);
  return static_cast<const Polygon&>(*g);
}

// Exterior rings clockwise, each followed by its counter-clockwise holes: what IsSimple checks.
void ExpectWellFormed(const Polygon& polygon) {
  EXPECT_TRUE(polygon.IsSimple());
  if (polygon.RingCount() > 0) {
    EXPECT_GT(polygon.RingAt(0).Area(), 0);
  }
}

// Each case lists its shapes as ring lists, one ring list per shape, with the expected area, ring
// count and exterior ring count of the union.
TEST(GeometryUnion, PolygonsDissolveOverlapsSharedEdgesAndNesting) {
  struct Case {
    const char* name;
    std::vector<std::vector<Ring>> shapes;
    double area;
    int rings;
    int exteriorRings;
  };
  // Areas follow from overlap: overlapping 2×2 squares share a 1×1 corner, so 4 + 4 − 1 = 7. The
  // partly covered 2×2 hole keeps a 1×2 strip open, so 16 − 2 = 14, with one exterior and one
  // hole. Squares meeting at one corner stay two exteriors. The last two cases show a lone
  // counter-clockwise ring still gives area 4, and a ring nested in another within one shape
  // becomes a hole.
  const std::vector<Case> cases = {
      {"overlapping squares", {{Square(0, 0, 2, 2)}, {Square(1, 1, 3, 3)}}, 7, 1, 1},
      {"adjoining squares", {{Square(0, 0, 1, 1)}, {Square(1, 0, 2, 1)}}, 2, 1, 1},
      {"square nested in a square", {{Square(0, 0, 4, 4)}, {Square(1, 1, 2, 2)}}, 16, 1, 1},
      {"squares touching at a corner", {{Square(0, 0, 1, 1)}, {Square(1, 1, 2, 2)}}, 2, 2, 2},
      {"disjoint squares", {{Square(0, 0, 1, 1)}, {Square(3, 3, 4, 4)}}, 2, 2, 2},
      {"a hole filled by another shape",
       {{Square(0, 0, 4, 4), Square(1, 1, 3, 3)}, {Square(1, 1, 3, 3)}},
       16,
       1,
       1},
      {"a hole partly covered",
       {{Square(0, 0, 4, 4), Square(1, 1, 3, 3)}, {Square(1, 1, 2, 3)}},
       14,
       2,
       1},
      {"a ring stored the wrong way round", {{Reversed(Square(0, 0, 2, 2))}}, 4, 1, 1},
      {"a clockwise ring inside another in one shape: a hole",
       {{Square(0, 0, 4, 4), Square(1, 1, 3, 3)}},
       12,
       2,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GeometryPtr> shapes;
    // Each inner ring list becomes one shape, so rings in the same list share a polygon and rings
    // in different lists are separate inputs.
    for (const auto& rings : c.shapes) shapes.push_back(PolygonOf(rings));
    const GeometryPtr combined = platform::ConstructUnion(shapes);
    const Polygon& result = AsPolygon(combined);
    // Every expected area is a small integer, so 1e-12 only allows for rounding.
    EXPECT_NEAR(result.Area(), c.area, 1e-12);
    EXPECT_EQ(result.RingCount(), c.rings);
    EXPECT_EQ(result.ExteriorRingCount(), c.exteriorRings);
    // Each result must also meet the orientation and nesting rules, not just have the right
    // numbers.
    ExpectWellFormed(result);
  }
}

TEST(GeometryUnion, LinesAreNodedAndMerged) {
  const auto collinear =
      platform::ConstructUnion({LineOf({{0, 0}, {2, 0}}), LineOf({{1, 0}, {3, 0}})});
  ASSERT_EQ(collinear->Type(), GeometryType::Polyline);
  const auto& merged = static_cast<const Polyline&>(*collinear);
  EXPECT_EQ(merged.PathCount(), 1);
  EXPECT_DOUBLE_EQ(merged.Length(), 3);

  // Crossing lines are cut where they cross: four paths meet at (1, 1).
  const auto crossing =
      platform::ConstructUnion({LineOf({{0, 0}, {2, 2}}), LineOf({{0, 2}, {2, 0}})});
  const auto& noded = static_cast<const Polyline&>(*crossing);
  // Each diagonal is 2√2 long and is split at (1, 1) into two halves of √2, giving four paths with
  // a total of 4√2.
  EXPECT_EQ(noded.PathCount(), 4);
  EXPECT_NEAR(noded.Length(), 4 * std::sqrt(2.0), 1e-12);

  // Lines joined end to end become one path; a two-point path of one place adds nothing.
  const auto chained = platform::ConstructUnion(
      {LineOf({{0, 0}, {1, 0}}), LineOf({{1, 0}, {1, 1}}), LineOf({{5, 5}, {5, 5}})});
  const auto& chain = static_cast<const Polyline&>(*chained);
  // (0,0)–(1,0) and (1,0)–(1,1) chain into one path of length 2, and the zero-length path at (5,
  // 5) adds neither a path nor length.
  EXPECT_EQ(chain.PathCount(), 1);
  EXPECT_DOUBLE_EQ(chain.Length(), 2);
}

TEST(GeometryUnion, PointsAndMultipointsKeepEachPlaceOnce) {
  auto points = std::make_shared<Multipoint>();
  points->AddPoint(Coordinate{1, 1});
  points->AddPoint(Coordinate{});  // an empty point: skipped
  points->AddPoint(Coordinate{2, 2});
  const auto result = platform::ConstructUnion(
      {std::make_shared<Point>(1, 1), points, std::make_shared<Point>(), nullptr});
  ASSERT_EQ(result->Type(), GeometryType::Multipoint);
  const auto& distinct = static_cast<const Multipoint&>(*result);
  ASSERT_EQ(distinct.PointCount(), 2);
  // The order of the two points is not asserted; the X sum 1 + 2 = 3 holds either way, and the (1,
  // 1) given by both the Point and the multipoint appears once.
  EXPECT_EQ(distinct.PointAt(0).X() + distinct.PointAt(1).X(), 3);
}

TEST(GeometryUnion, EmptyInputsGiveAnEmptyShapeOfTheFirstKindWithItsReference) {
  const auto reference = platform::SpatialReference::FromEpsg(4326);
  auto emptyPolygon = std::make_shared<Polygon>();
  emptyPolygon->SetSpatialReference(reference);
  const auto polygons = platform::ConstructUnion({emptyPolygon, std::make_shared<Polygon>()});
  EXPECT_EQ(polygons->Type(), GeometryType::Polygon);
  EXPECT_TRUE(polygons->IsEmpty());
  // EXPECT_EQ compares pointers, so the result carries the very reference object of the input.
  EXPECT_EQ(polygons->SpatialReference(), reference);

  auto point = std::make_shared<Point>();
  point->SetSpatialReference(reference);
  const auto points = platform::ConstructUnion({point});
  // Points always give a Multipoint, even when the only input is one empty Point.
  EXPECT_EQ(points->Type(), GeometryType::Multipoint);
  EXPECT_TRUE(points->IsEmpty());

  const auto nothing = platform::ConstructUnion({});
  // With no input there is no first kind, so the result is an empty Bag.
  EXPECT_EQ(nothing->Type(), GeometryType::Bag);
  EXPECT_TRUE(nothing->IsEmpty());

  // The first shape's reference, even when a later shape holds another.
  auto other = PolygonOf({Square(0, 0, 1, 1)});
  other->SetSpatialReference(platform::SpatialReference::FromEpsg(3857));
  const auto mixed = platform::ConstructUnion({emptyPolygon, other});
  EXPECT_EQ(mixed->SpatialReference(), reference);
  // Mixed references are not refused; the unit square's area survives under the first shape's
  // reference.
  EXPECT_DOUBLE_EQ(AsPolygon(mixed).Area(), 1);
}

TEST(GeometryUnion, RefusesMixedDimensionsOtherKindsAndNonFiniteCoordinates) {
  // A polygon with a line mixes dimensions and is refused.
  EXPECT_THROW(
      platform::ConstructUnion({PolygonOf({Square(0, 0, 1, 1)}), LineOf({{0, 0}, {1, 1}})}),
      platform::Error);
  EXPECT_THROW(platform::ConstructUnion({std::make_shared<Point>(0, 0), LineOf({{0, 0}, {1, 1}})}),
               platform::Error);
  // An Envelope is not a kind that union accepts.
  EXPECT_THROW(platform::ConstructUnion({std::make_shared<platform::Envelope>(0, 0, 1, 1)}),
               platform::Error);
  // A NaN vertex anywhere refuses the whole union.
  EXPECT_THROW(platform::ConstructUnion({LineOf({{0, 0}, {platform::kNaN, 1}, {2, 2}})}),
               platform::Error);
  // An empty shape of another kind is skipped, not refused.
  EXPECT_NO_THROW(
      platform::ConstructUnion({PolygonOf({Square(0, 0, 1, 1)}), std::make_shared<Polyline>()}));
}

TEST(GeometryUnion, KeepsZAndDropsM) {
  // Coordinates are listed as X, Y, Z, M: Z is 5 at every vertex and M differs at each one.
  Ring ring = Ring::FromPoints({{0, 0, 5, 1}, {0, 2, 5, 2}, {2, 2, 5, 3}, {2, 0, 5, 4}});
  const GeometryPtr combined = platform::ConstructUnion({PolygonOf({ring})});
  const Polygon& result = AsPolygon(combined);
  ASSERT_EQ(result.RingCount(), 1);
  for (std::int32_t i = 0; i < result.PointCount(); ++i) {
    EXPECT_EQ(result.PointAt(i).Z, 5);
    // M is dropped to NaN at every vertex of the result.
    EXPECT_TRUE(std::isnan(result.PointAt(i).M));
  }
  const auto line = platform::ConstructUnion({LineOf({{0, 0, 1, 7}, {1, 0, 2, 8}})});
  const auto& path = static_cast<const Polyline&>(*line);
  // Z values 1 and 2 are checked by their sum, so the test holds whichever way the merged path
  // runs.
  EXPECT_EQ(path.PointAt(0).Z + path.PointAt(1).Z, 3);
  EXPECT_TRUE(std::isnan(path.PointAt(0).M));
}

TEST(GeometryUnion, TrueCurvesAreLinearised) {
  Ring circle;
  circle.AddSegment(
      std::make_unique<platform::CircularArc>(platform::CircularArc::Circle({0, 0}, 1, false)));
  const GeometryPtr combined = platform::ConstructUnion({PolygonOf({circle})});
  const Polygon& result = AsPolygon(combined);
  EXPECT_FALSE(result.HasTrueCurves());
  Polygon densified(*PolygonOf({circle}));
  densified.Densify();  // the default deviation, as union linearises
  // Both sides use the same default deviation, so the areas agree to 1e-12.
  EXPECT_NEAR(result.Area(), densified.Area(), 1e-12);
  // The linearised unit circle falls a little short of π, and 0.02 bounds that shortfall.
  EXPECT_NEAR(result.Area(), M_PI, 2e-2);
}

TEST(GeometryUnion, TenThousandSquaresInAGridQuickly) {
  std::vector<GeometryPtr> shapes;
  for (int i = 0; i < 100; ++i) {
    // This builds 100 × 100 unit squares with shared edges, which must dissolve into one ring.
    for (int j = 0; j < 100; ++j) shapes.push_back(PolygonOf({Square(i, j, i + 1, j + 1)}));
  }
  // Thread CPU time counts only this thread's work, so other load on the machine weighs less than
  // it would with wall-clock time.
  const double start = quillon::test::ThreadCpuSeconds();
  const auto result = platform::ConstructUnion(shapes);
  const double seconds = quillon::test::ThreadCpuSeconds() - start;
  EXPECT_NEAR(AsPolygon(result).Area(), 10000, 1e-6);
  // A single ring means the whole 100×100 block dissolved with no holes left at internal edges.
  EXPECT_EQ(AsPolygon(result).RingCount(), 1);
  // A cascaded union takes a few tenths; adding the squares one by one takes far longer.
  EXPECT_LT(seconds, 1.0);
}

// For each ring set, Simplify and union of the whole polygon must give the same rings, exteriors
// and area. Union of the rings as separate shapes has its own expected result.
TEST(GeometryRingRules, SimplifyAndUnionFollowTheDocumentedTable) {
  struct Case {
    const char* name;
    std::vector<Ring> rings;
    int simplifiedRings, simplifiedExteriors;
    double simplifiedArea;
    int separateRings;  // union with each ring its own shape
    double separateArea;
  };
  // Nested three deep gives shell, hole and island: 36 − 16 + 4 = 24, with 3 rings and 2
  // exteriors, while separately they dissolve to the 6×6 square, 36. The triangle
  // (0,2),(2,3),(2,1) has area 2, so 16 − 2 = 14. The bow tie splits at (1, 1) into two unit-area
  // triangles. The collinear and two-point rings enclose nothing and are dropped, leaving the unit
  // square.
  const std::vector<Case> cases = {
      {"two overlapping rings", {Square(0, 0, 2, 2), Square(1, 1, 3, 3)}, 1, 1, 3, 1, 7},
      {"overlapping, stored the other way",
       {Square(1, 1, 3, 3), Square(0, 0, 2, 2)},
       1,
       1,
       3,
       1,
       7},
      {"touching at a vertex", {Square(0, 0, 1, 1), Square(1, 1, 2, 2)}, 2, 2, 2, 2, 2},
      {"sharing an edge", {Square(0, 0, 1, 1), Square(1, 0, 2, 1)}, 1, 1, 2, 1, 2},
      {"nested", {Square(0, 0, 4, 4), Square(1, 1, 3, 3)}, 2, 1, 12, 1, 16},
      {"nested three deep",
       {Square(0, 0, 6, 6), Square(1, 1, 5, 5), Square(2, 2, 4, 4)},
       3,
       2,
       24,
       1,
       36},
      {"hole touching its shell",
       {Square(0, 0, 4, 4), Ring::FromPoints({{0, 2}, {2, 3}, {2, 1}})},
       2,
       1,
       14,
       1,
       16},
      {"self-intersecting bow tie",
       {Ring::FromPoints({{0, 0}, {2, 2}, {2, 0}, {0, 2}})},
       2,
       2,
       2,
       2,
       2},
      {"collinear ring",
       {Ring::FromPoints({{0, 0}, {1, 1}, {2, 2}}), Square(5, 5, 6, 6)},
       1,
       1,
       1,
       1,
       1},
      {"two-point ring", {Ring::FromPoints({{0, 0}, {1, 1}}), Square(5, 5, 6, 6)}, 1, 1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto polygon = PolygonOf(c.rings);
    // Simplify runs on a copy, so polygon stays as given for both unions below.
    Polygon simplified(*polygon);
    simplified.Simplify();
    const GeometryPtr unionOfOne = platform::ConstructUnion({polygon});
    std::vector<GeometryPtr> separate;
    // Each ring becomes its own one-ring shape, regardless of how it nests in the others.
    for (const Ring& ring : c.rings) separate.push_back(PolygonOf({ring}));
    const GeometryPtr unionOfSeparate = platform::ConstructUnion(separate);
    for (const Polygon* result :
         {static_cast<const Polygon*>(&simplified), &AsPolygon(unionOfOne)}) {
      EXPECT_EQ(result->RingCount(), c.simplifiedRings);
      EXPECT_EQ(result->ExteriorRingCount(), c.simplifiedExteriors);
      EXPECT_NEAR(result->Area(), c.simplifiedArea, 1e-12);
      ExpectWellFormed(*result);
    }
    EXPECT_EQ(AsPolygon(unionOfSeparate).RingCount(), c.separateRings);
    EXPECT_NEAR(AsPolygon(unionOfSeparate).Area(), c.separateArea, 1e-12);
  }
}

TEST(GeometryMultipointSimplify, RemovesPointsWithinTheToleranceOfAKeptPoint) {
  // Held in a variable so that std::nextafter below starts from the same double used as the
  // tolerance.
  const double tenth = 0.1;
  struct Case {
    const char* name;
    std::vector<Coordinate> points;
    double tolerance;
    std::vector<std::size_t> kept;  // indices into points
  };
  // A point is dropped when its distance to a kept point is at most the tolerance. The 3-4-5 pair
  // merges at tolerance 5 but stays two at the next double below 5. In the kept-points case, 0.6
  // lies within 1 of 0 and is dropped; 1.2 is only 0.6 from that dropped point but 1.2 from the
  // kept one, so it stays. −0.0 counts as equal to 0.
  const std::vector<Case> cases = {
      {"exact repeat, tolerance 0", {{1, 1}, {1, 1}, {2, 2}}, 0, {0, 2}},
      {"one ulp apart, tolerance 0", {{1, 1}, {1, std::nextafter(1.0, 2.0)}}, 0, {0, 1}},
      {"minus zero is zero", {{0, 0}, {-0.0, -0.0}}, 0, {0}},
      {"exactly the tolerance apart", {{0, 0}, {3, 4}}, 5, {0}},
      {"just over the tolerance apart", {{0, 0}, {3, 4}}, std::nextafter(5.0, 0.0), {0, 1}},
      {"along X at the tolerance", {{0, 0}, {tenth, 0}}, tenth, {0}},
      {"along X just over", {{0, 0}, {std::nextafter(tenth, 1.0), 0}}, tenth, {0, 1}},
      {"across a grid cell boundary", {{0.99, 5}, {1.01, 5}}, 0.05, {0}},
      {"compared with kept points only", {{0, 0}, {0.6, 0}, {1.2, 0}}, 1, {0, 2}},
      {"empty points removed", {{1, 1}, {}, {platform::kNaN, 3}}, 0, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Multipoint multipoint;
    for (const Coordinate& p : c.points) multipoint.AddPoint(p);
    // Simplifies in place on the multipoint itself.
    platform::SimplifyMultipoint(multipoint, c.tolerance);
    // kept holds indices into the case's points, and the survivors must appear in that same order.
    ASSERT_EQ(static_cast<std::size_t>(multipoint.PointCount()), c.kept.size());
    for (std::size_t k = 0; k < c.kept.size(); ++k) {
      EXPECT_EQ(multipoint.Coordinates()[k].X, c.points[c.kept[k]].X);
      EXPECT_EQ(multipoint.Coordinates()[k].Y, c.points[c.kept[k]].Y);
    }
  }
}

TEST(GeometryMultipointSimplify, KeepsTheFirstPointsZMAndReferenceAndRefusesBadInput) {
  Multipoint multipoint;
  // A reference is set so the test can check that it survives simplification.
  multipoint.SetSpatialReference(platform::SpatialReference::Unknown());
  multipoint.AddPoint(Coordinate{1, 1, 10, 100});
  multipoint.AddPoint(Coordinate{1, 1, 20, 200});
  // Of two coincident points the first is kept, with its Z 10 and M 100; the second's 20 and 200
  // are lost.
  platform::SimplifyMultipoint(multipoint, 0);
  ASSERT_EQ(multipoint.PointCount(), 1);
  EXPECT_EQ(multipoint.Coordinates()[0].Z, 10);
  EXPECT_EQ(multipoint.Coordinates()[0].M, 100);
  EXPECT_NE(multipoint.SpatialReference(), nullptr);
  // Negative, NaN and infinite tolerances are refused.
  for (double bad : {-1.0, platform::kNaN, HUGE_VAL}) {
    EXPECT_THROW(platform::SimplifyMultipoint(multipoint, bad), platform::Error) << bad;
  }
  // An infinite coordinate is refused even with a valid tolerance.
  multipoint.AddPoint(Coordinate{HUGE_VAL, 0});
  EXPECT_THROW(platform::SimplifyMultipoint(multipoint, 1), platform::Error);
}

TEST(GeometryDisjoint, DecidesWhetherShapesShareAPoint) {
  // The hole is reversed, so it runs the opposite way to the shell.
  auto holed = PolygonOf({Square(0, 0, 4, 4), Reversed(Square(1, 1, 3, 3))});
  auto points = std::make_shared<Multipoint>();
  points->AddPoint(Coordinate{10, 10});
  // (4, 2) lies on the shell's right edge at x = 4.
  points->AddPoint(Coordinate{4, 2});  // on the boundary
  struct Case {
    const char* name;
    GeometryPtr a, b;
    bool disjoint;
  };
  // Touching at a single corner counts as sharing a point. (2, 2) and the segment
  // (1.5,1.5)–(2.5,2.5) lie wholly inside the hole, so they are disjoint. The flat envelope from
  // (1,1) to (3,1) has zero height but still meets the line at (1, 1). An empty polygon is
  // disjoint from everything.
  const std::vector<Case> cases = {
      {"overlapping squares", PolygonOf({Square(0, 0, 2, 2)}), PolygonOf({Square(1, 1, 3, 3)}),
       false},
      {"squares touching at a corner", PolygonOf({Square(0, 0, 1, 1)}),
       PolygonOf({Square(1, 1, 2, 2)}), false},
      {"separate squares", PolygonOf({Square(0, 0, 1, 1)}), PolygonOf({Square(2, 2, 3, 3)}), true},
      {"point in the hole", holed, std::make_shared<Point>(2, 2), true},
      {"point in the polygon", holed, std::make_shared<Point>(0.5, 2), false},
      {"multipoint touching the boundary", holed, points, false},
      {"line crossing the hole only", holed, LineOf({{1.5, 1.5}, {2.5, 2.5}}), true},
      {"line crossing the polygon", holed, LineOf({{-1, 2}, {1.5, 2}}), false},
      {"envelope around the polygon", holed, std::make_shared<platform::Envelope>(-1, -1, 5, 5),
       false},
      {"flat envelope touching a line", LineOf({{0, 0}, {2, 2}}),
       std::make_shared<platform::Envelope>(1, 1, 3, 1), false},
      {"empty polygon", holed, std::make_shared<Polygon>(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::Disjoint(*c.a, *c.b), c.disjoint);
    // Disjoint must give the same answer with the arguments swapped, and Intersects must be its
    // exact negation.
    EXPECT_EQ(platform::Disjoint(*c.b, *c.a), c.disjoint);
    EXPECT_EQ(platform::Intersects(*c.a, *c.b), !c.disjoint);
  }
  // A GeometryBag argument is refused rather than answered.
  EXPECT_THROW(platform::Disjoint(*holed, platform::GeometryBag()), platform::Error);
}

TEST(GeometryClip, PolygonCutsLieExactlyOnTheEnvelopeWithDensifiedEdgesAndInterpolatedZM) {
  // Z = X and M = Y at every input vertex: linear interpolation keeps both relations.
  auto withZM = [](std::vector<Coordinate> points) {
    for (Coordinate& c : points) {
      c.Z = c.X;
      c.M = c.Y;
    }
    return Ring::FromPoints(points);
  };
  // The shell spans x 170 to 190.3 across the cut at 180. The hole covers 175..185 × −2..2, so
  // half of its area 40 falls on each side.
  const auto polygon = PolygonOf({withZM({{170, -10}, {170, 10}, {190.3, 7.1}, {189.7, -9.3}}),
                                  withZM({{175, -2}, {185, -2}, {185, 2}, {175, 2}})});
  polygon->SetSpatialReference(platform::SpatialReference::FromEpsg(4326));
  // The two envelopes share the edge x = 180, so every cut vertex lands in both parts.
  const platform::Envelope west(-180, -90, 180, 90), east(180, -90, 540, 90);
  const GeometryPtr westPart = platform::ClipToEnvelope(*polygon, west, 1);
  const GeometryPtr eastPart = platform::ClipToEnvelope(*polygon, east, 1);
  const Polygon& w = AsPolygon(westPart);
  const Polygon& e = AsPolygon(eastPart);
  EXPECT_EQ(w.SpatialReference(), polygon->SpatialReference());
  // The two pieces must add back to the whole within a relative 1e-9.
  EXPECT_NEAR(w.Area() + e.Area(), polygon->Area(), 1e-9 * polygon->Area());
  // West of 180: a trapezoid from x 170 to 180 between the cut points, less half the hole.
  const double top = 10 - 2.9 * 10 / 20.3, bottom = -10 + 0.7 * 10 / 19.7;
  // The west part is a trapezoid of width 10 with parallel sides 20 (at x 170) and top − bottom
  // (at x 180), minus half the hole, 5 × 4 = 20.
  EXPECT_NEAR(w.Area(), 10 * (20 + top - bottom) / 2 - 5 * 4, 1e-9);
  ExpectWellFormed(w);
  ExpectWellFormed(e);
  for (const Polygon* part : {&w, &e}) {
    int onCut = 0;
    double previousY = platform::kNaN;
    for (std::int32_t r = 0; r < part->RingCount(); ++r) {
      for (const Coordinate& c : part->RingAt(r).Vertices()) {
        EXPECT_NEAR(c.Z, c.X, 1e-9);
        EXPECT_NEAR(c.M, c.Y, 1e-9);
        // Exact equality: cut vertices must sit on 180.0 itself, not near it.
        if (c.X == 180.0) {
          ++onCut;
          // previousY is NaN at the first cut vertex after an off-cut vertex. So the spacing check
          // compares only consecutive vertices on the cut, each no more than 1 apart, with 1e-12
          // slack for rounding.
          if (!std::isnan(previousY)) {
            EXPECT_LE(std::abs(c.Y - previousY), 1 + 1e-12);
          }
          previousY = c.Y;
        } else {
          EXPECT_GT(std::abs(c.X - 180), 1e-6);  // never a near miss
          previousY = platform::kNaN;
        }
      }
    }
    // The cut from y -9.3.. to 7.1.. with the hole's 4 units left out, one point per unit.
    EXPECT_GE(onCut, 16);
  }
}

TEST(GeometryClip, EnvelopeCornersTakeZMAlongTheRingOrNoneWithoutValuesNearby) {
  std::vector<Coordinate> corners = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  for (Coordinate& c : corners) {
    // Z = X and M = 2X at the four corners.
    c.Z = c.X;
    c.M = 2 * c.X;
  }
  const auto polygon = PolygonOf({Ring::FromPoints(corners)});
  // Cut at (5, 10) with Z 5 and at (10, 5) with Z 10; the corner (5, 5) lies halfway along the
  // ring between them.
  const GeometryPtr clipped =
      platform::ClipToEnvelope(*polygon, platform::Envelope(5, 5, 15, 15), 0);
  const Polygon& part = AsPolygon(clipped);
  // The overlap is the 5×5 square from (5, 5) to (10, 10).
  EXPECT_DOUBLE_EQ(part.Area(), 25);
  bool sawCorner = false;
  for (const Coordinate& c : part.RingAt(0).Vertices()) {
    if (c.X == 5 && c.Y == 5) {
      sawCorner = true;
      // Z at (5, 5) is halfway between 5 and 10, giving 7.5, and M is halfway between 10 and 20,
      // giving 15, which is 2 × 7.5.
      EXPECT_DOUBLE_EQ(c.Z, 7.5);
      EXPECT_DOUBLE_EQ(c.M, 15);
    } else {
      // Every other vertex, (5,10), (10,10) and (10,5), keeps Z = X, because it lies on an input
      // edge whose Z follows X.
      EXPECT_DOUBLE_EQ(c.Z, c.X);
    }
  }
  EXPECT_TRUE(sawCorner);
  // An envelope inside the polygon: no vertex of the result has values to interpolate from.
  const GeometryPtr inner = platform::ClipToEnvelope(*polygon, platform::Envelope(2, 2, 3, 3), 0);
  EXPECT_DOUBLE_EQ(AsPolygon(inner).Area(), 1);
  // Every vertex of the inner square has Z NaN.
  for (const Coordinate& c : AsPolygon(inner).RingAt(0).Vertices()) EXPECT_TRUE(std::isnan(c.Z));
}

TEST(GeometryClip, PolylinesAreCutExactlyWithInterpolatedZM) {
  auto line = std::make_shared<Polyline>();
  // Along this segment y = 0.3x, Z = X and M = 3X, so cut values can be checked by hand.
  line->AddPath(platform::Path::FromPoints({{0, 0, 0, 0}, {10, 3, 10, 30}}));
  line->AddPath(platform::Path::FromPoints({{2.2, 5}, {2.2, 6}}));         // along the west side
  // This path touches the west side only at (2.2, 8) and contributes no path.
  line->AddPath(platform::Path::FromPoints({{0, 10}, {2.2, 8}, {0, 6}}));  // touches a side only
  line->AddPath(platform::Path::FromPoints({{3, -1}, {3, 11}, {4, 11}, {4, -1}}));
  const platform::Envelope envelope(2.2, 0, 7.9, 10);
  const GeometryPtr clipped = platform::ClipToEnvelope(*line, envelope, 0);
  ASSERT_EQ(clipped->Type(), GeometryType::Polyline);
  const auto& parts = static_cast<const Polyline&>(*clipped);
  // The four paths are the first segment's inside part, the west-side path, and two stretches of
  // the vertical zigzag.
  ASSERT_EQ(parts.PathCount(), 4);
  const Coordinate start = parts.PathAt(0).From(), end = parts.PathAt(0).To();
  // The ends must equal the envelope's X bounds exactly.
  EXPECT_EQ(start.X, 2.2);
  EXPECT_EQ(end.X, 7.9);
  // y = 0.3 × 2.2 = 0.66 and Z = 2.2 at the west side; at the east side M = 3 × 7.9 = 23.7.
  EXPECT_DOUBLE_EQ(start.Y, 0.66);
  EXPECT_DOUBLE_EQ(start.Z, 2.2);
  EXPECT_DOUBLE_EQ(end.M, 23.7);
  EXPECT_DOUBLE_EQ(parts.PathAt(1).Length(), 1);
  // The last path leaves at the top and comes back: two stretches, ends exactly on the sides.
  EXPECT_EQ(parts.PathAt(2).To().Y, 10.0);
  EXPECT_EQ(parts.PathAt(3).From().Y, 10.0);
  EXPECT_EQ(parts.PathAt(3).To().Y, 0.0);
  // The first part spans 5.7 in X and 0.3 × 5.7 in Y, plus the 1-long west-side path and two
  // 10-long verticals.
  EXPECT_DOUBLE_EQ(parts.Length(), std::hypot(5.7, 5.7 * 0.3) + 1 + 10 + 10);
}

TEST(GeometryClip, MultipointsKeepPointsInsideOrOnTheBoundary) {
  Multipoint points;
  for (const Coordinate& c : std::vector<Coordinate>{{1, 1, 5}, {3, 1}, {2, 2}, {0, 0}}) {
    points.AddPoint(c);
  }
  const GeometryPtr clipped = platform::ClipToEnvelope(points, platform::Envelope(0, 0, 2, 2), 0);
  const auto& kept = static_cast<const Multipoint&>(*clipped);
  // Only (3, 1) lies outside; (2, 2) and (0, 0) are corners of the envelope and are kept.
  ASSERT_EQ(kept.PointCount(), 3);
  // The survivors keep their input order and their Z values.
  EXPECT_EQ(kept.Coordinates()[0].Z, 5);
  EXPECT_EQ(kept.Coordinates()[1].X, 2);
  EXPECT_EQ(kept.Coordinates()[2].X, 0);
}

TEST(GeometryClip, EmptyInputsBadSpacingAndOtherKinds) {
  const auto square = PolygonOf({Square(0, 0, 2, 2)});
  // An empty envelope gives an empty result.
  EXPECT_TRUE(platform::ClipToEnvelope(*square, platform::Envelope(), 1)->IsEmpty());
  // So does an envelope disjoint from the square.
  EXPECT_TRUE(platform::ClipToEnvelope(*square, platform::Envelope(5, 5, 6, 6), 1)->IsEmpty());
  // An empty input keeps its own kind, Polyline here.
  EXPECT_EQ(platform::ClipToEnvelope(Polyline(), platform::Envelope(0, 0, 1, 1), 1)->Type(),
            GeometryType::Polyline);
  // Inside entirely: unchanged, with no points added.
  const GeometryPtr whole =
      platform::ClipToEnvelope(*square, platform::Envelope(-1, -1, 3, 3), 0.1);
  // Five points are the four corners plus the closing point; with nothing cut, the 0.1 spacing
  // adds no points.
  EXPECT_EQ(AsPolygon(whole).PointCount(), 5);
  for (double bad : {-1.0, platform::kNaN, HUGE_VAL}) {
    EXPECT_THROW(platform::ClipToEnvelope(*square, platform::Envelope(0, 0, 1, 1), bad),
                 platform::Error);
  }
  // A spacing of 1e-12 over a unit envelope is refused as well.
  EXPECT_THROW(platform::ClipToEnvelope(*square, platform::Envelope(0, 0, 1, 1), 1e-12),
               platform::Error);
  // A single Point is not accepted for clipping, although a Multipoint is.
  EXPECT_THROW(platform::ClipToEnvelope(Point(1, 1), platform::Envelope(0, 0, 2, 2), 0),
               platform::Error);
}

TEST(GeometryEnvelope, ExpandsByARatioAboutItsCentre) {
  platform::Envelope envelope(0, 0, 2, 4);
  envelope.SetSpatialReference(platform::SpatialReference::Unknown());
  // The centre is (1, 2); width 2 grows to 3 and height 4 grows to 6, so X spans 1 ± 1.5 and Y
  // spans 2 ± 3.
  const platform::Envelope grown = platform::ExpandedEnvelope(envelope, 1.5);
  EXPECT_EQ(grown.XMin(), -0.5);
  EXPECT_EQ(grown.YMin(), -1);
  EXPECT_EQ(grown.XMax(), 2.5);
  EXPECT_EQ(grown.YMax(), 5);
  EXPECT_EQ(grown.SpatialReference(), envelope.SpatialReference());
  // A ratio of 0 collapses the envelope onto its centre (1, 2).
  const platform::Envelope point = platform::ExpandedEnvelope(envelope, 0);
  EXPECT_EQ(point.XMin(), 1);
  EXPECT_EQ(point.XMax(), 1);
  EXPECT_EQ(point.YMin(), 2);
  // An empty envelope stays empty whatever the ratio.
  EXPECT_TRUE(platform::ExpandedEnvelope(platform::Envelope(), 2).IsEmpty());
  for (double bad : {-1.0, platform::kNaN, HUGE_VAL}) {
    EXPECT_THROW(platform::ExpandedEnvelope(envelope, bad), platform::Error);
  }
}

}  // namespace
