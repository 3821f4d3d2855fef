// Union of a set of shapes: dissolving polygons, noding and merging lines, distinct points; the
// kind and spatial reference of the result, what happens to Z and M, and the errors.
#include "platform/geometry/TopologicalOperations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Error.h"
#include "platform/spatialref/SpatialReference.h"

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

TEST(GeometryUnion, PolygonsDissolveOverlapsSharedEdgesAndNesting) {
  struct Case {
    const char* name;
    std::vector<std::vector<Ring>> shapes;
    double area;
    int rings;
    int exteriorRings;
  };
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
    for (const auto& rings : c.shapes) shapes.push_back(PolygonOf(rings));
    const GeometryPtr combined = platform::ConstructUnion(shapes);
    const Polygon& result = AsPolygon(combined);
    EXPECT_NEAR(result.Area(), c.area, 1e-12);
    EXPECT_EQ(result.RingCount(), c.rings);
    EXPECT_EQ(result.ExteriorRingCount(), c.exteriorRings);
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
  EXPECT_EQ(noded.PathCount(), 4);
  EXPECT_NEAR(noded.Length(), 4 * std::sqrt(2.0), 1e-12);

  // Lines joined end to end become one path; a two-point path of one place adds nothing.
  const auto chained = platform::ConstructUnion(
      {LineOf({{0, 0}, {1, 0}}), LineOf({{1, 0}, {1, 1}}), LineOf({{5, 5}, {5, 5}})});
  const auto& chain = static_cast<const Polyline&>(*chained);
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
  EXPECT_EQ(distinct.PointAt(0).X() + distinct.PointAt(1).X(), 3);
}

TEST(GeometryUnion, EmptyInputsGiveAnEmptyShapeOfTheFirstKindWithItsReference) {
  const auto reference = platform::SpatialReference::FromEpsg(4326);
  auto emptyPolygon = std::make_shared<Polygon>();
  emptyPolygon->SetSpatialReference(reference);
  const auto polygons = platform::ConstructUnion({emptyPolygon, std::make_shared<Polygon>()});
  EXPECT_EQ(polygons->Type(), GeometryType::Polygon);
  EXPECT_TRUE(polygons->IsEmpty());
  EXPECT_EQ(polygons->SpatialReference(), reference);

  auto point = std::make_shared<Point>();
  point->SetSpatialReference(reference);
  const auto points = platform::ConstructUnion({point});
  EXPECT_EQ(points->Type(), GeometryType::Multipoint);
  EXPECT_TRUE(points->IsEmpty());

  const auto nothing = platform::ConstructUnion({});
  EXPECT_EQ(nothing->Type(), GeometryType::Bag);
  EXPECT_TRUE(nothing->IsEmpty());

  // The first shape's reference, even when a later shape holds another.
  auto other = PolygonOf({Square(0, 0, 1, 1)});
  other->SetSpatialReference(platform::SpatialReference::FromEpsg(3857));
  const auto mixed = platform::ConstructUnion({emptyPolygon, other});
  EXPECT_EQ(mixed->SpatialReference(), reference);
  EXPECT_DOUBLE_EQ(AsPolygon(mixed).Area(), 1);
}

TEST(GeometryUnion, RefusesMixedDimensionsOtherKindsAndNonFiniteCoordinates) {
  EXPECT_THROW(
      platform::ConstructUnion({PolygonOf({Square(0, 0, 1, 1)}), LineOf({{0, 0}, {1, 1}})}),
      platform::Error);
  EXPECT_THROW(platform::ConstructUnion({std::make_shared<Point>(0, 0), LineOf({{0, 0}, {1, 1}})}),
               platform::Error);
  EXPECT_THROW(platform::ConstructUnion({std::make_shared<platform::Envelope>(0, 0, 1, 1)}),
               platform::Error);
  EXPECT_THROW(platform::ConstructUnion({LineOf({{0, 0}, {platform::kNaN, 1}, {2, 2}})}),
               platform::Error);
  // An empty shape of another kind is skipped, not refused.
  EXPECT_NO_THROW(
      platform::ConstructUnion({PolygonOf({Square(0, 0, 1, 1)}), std::make_shared<Polyline>()}));
}

TEST(GeometryUnion, KeepsZAndDropsM) {
  Ring ring = Ring::FromPoints({{0, 0, 5, 1}, {0, 2, 5, 2}, {2, 2, 5, 3}, {2, 0, 5, 4}});
  const GeometryPtr combined = platform::ConstructUnion({PolygonOf({ring})});
  const Polygon& result = AsPolygon(combined);
  ASSERT_EQ(result.RingCount(), 1);
  for (std::int32_t i = 0; i < result.PointCount(); ++i) {
    EXPECT_EQ(result.PointAt(i).Z, 5);
    EXPECT_TRUE(std::isnan(result.PointAt(i).M));
  }
  const auto line = platform::ConstructUnion({LineOf({{0, 0, 1, 7}, {1, 0, 2, 8}})});
  const auto& path = static_cast<const Polyline&>(*line);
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
  EXPECT_NEAR(result.Area(), densified.Area(), 1e-12);
  EXPECT_NEAR(result.Area(), M_PI, 2e-2);
}

TEST(GeometryUnion, TenThousandSquaresInAGridQuickly) {
  std::vector<GeometryPtr> shapes;
  for (int i = 0; i < 100; ++i) {
    for (int j = 0; j < 100; ++j) shapes.push_back(PolygonOf({Square(i, j, i + 1, j + 1)}));
  }
  const auto start = std::chrono::steady_clock::now();
  const auto result = platform::ConstructUnion(shapes);
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_NEAR(AsPolygon(result).Area(), 10000, 1e-6);
  EXPECT_EQ(AsPolygon(result).RingCount(), 1);
  EXPECT_LT(elapsed.count(), 1.0);
}

}  // namespace
