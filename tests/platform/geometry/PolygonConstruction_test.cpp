// Polygons built from lines within a cluster tolerance: the regions of crossing and nested
// squares, the clustering rule at its edge (ends 0.0004 apart at tolerances 0.001 and 0.0001),
// what clustering may and may not move, dangles and overshoots, undershoots closed onto a
// segment, true curves, the same polygons whether the builder shares its work out or not, and
// refused input. Areas are checked against GEOS on the expected WKT.
// Also the packed box index the builder's searches use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "GeometryTestSupport.h"
#include "platform/core/Error.h"
#include "platform/geometry/EnvelopeIndex.h"
#include "platform/geometry/TopologicalOperations.h"
#include "platform/spatialref/SpatialReference.h"

namespace {

using platform::Coordinate;
using platform::GeometryPtr;
using platform::Polygon;
using platform::Polyline;

GeometryPtr Line(std::vector<Coordinate> points) {
  auto line = std::make_shared<Polyline>();
  line->AddPath(platform::Path::FromPoints(points));
  return line;
}

// The four sides of the square (x, y) .. (x + side, y + side), one line each.
std::vector<GeometryPtr> SquareSides(double x, double y, double side) {
  return {Line({{x, y}, {x, y + side}}), Line({{x, y + side}, {x + side, y + side}}),
          Line({{x + side, y + side}, {x + side, y}}), Line({{x + side, y}, {x, y}})};
}

std::vector<double> SortedAreas(const std::vector<std::shared_ptr<Polygon>>& polygons) {
  std::vector<double> areas;
  for (const auto& polygon : polygons) areas.push_back(polygon->Area());
  std::sort(areas.begin(), areas.end());
  return areas;
}

double OracleArea(const std::string& wkt) { return geometry_test::GeosOracle(wkt).Area(); }

TEST(PolygonConstruction, RegionsOfCrossingAndNestedSquares) {
  const struct {
    const char* name;
    std::vector<GeometryPtr> lines;
    std::vector<std::string> expected;  // WKT of each region, in ascending area
  } cases[] = {
      {"crossing squares",
       [] {
         auto a = SquareSides(0, 0, 10);
         auto b = SquareSides(5, 5, 10);
         a.insert(a.end(), b.begin(), b.end());
         return a;
       }(),
       {"POLYGON((5 5,10 5,10 10,5 10,5 5))",
        "POLYGON((0 0,10 0,10 5,5 5,5 10,0 10,0 0))",
        "POLYGON((10 5,15 5,15 15,5 15,5 10,10 10,10 5))"}},
      {"square in a square",
       [] {
         auto a = SquareSides(0, 0, 10);
         auto b = SquareSides(4, 4, 2);
         a.insert(a.end(), b.begin(), b.end());
         return a;
       }(),
       {"POLYGON((4 4,6 4,6 6,4 6,4 4))",
        "POLYGON((0 0,10 0,10 10,0 10,0 0),(4 4,4 6,6 6,6 4,4 4))"}},
      {"one closed line",
       {Line({{0, 0}, {0, 3}, {4, 3}, {4, 0}, {0, 0}})},
       {"POLYGON((0 0,0 3,4 3,4 0,0 0))"}},
      {"an edge digitised twice counts once",
       [] {
         auto a = SquareSides(0, 0, 10);
         a.push_back(Line({{10, 0}, {0, 0}}));
         return a;
       }(),
       {"POLYGON((0 0,10 0,10 10,0 10,0 0))"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto polygons = platform::ConstructPolygonsFromGeometries(c.lines, 0.001);
    const auto areas = SortedAreas(polygons);
    ASSERT_EQ(areas.size(), c.expected.size());
    for (std::size_t k = 0; k < areas.size(); ++k)
      EXPECT_NEAR(areas[k], OracleArea(c.expected[k]), 1e-9);
    for (const auto& polygon : polygons) {
      EXPECT_TRUE(polygon->IsSimple());
      EXPECT_GT(polygon->RingAt(0).Area(), 0) << "exterior rings run clockwise";
    }
  }
}

TEST(PolygonConstruction, EndsWithinTheToleranceCloseAndEndsBeyondItDoNot) {
  // A square of side 10 whose four lines end 0.0004 short of the next one's start.
  const double gap = 0.0004;
  const std::vector<GeometryPtr> lines = {
      Line({{0, gap}, {0, 10}}), Line({{gap, 10}, {10, 10}}), Line({{10, 10 - gap}, {10, 0}}),
      Line({{10 - gap, 0}, {0, 0}})};
  const auto closed = platform::ConstructPolygonsFromGeometries(lines, 0.001);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_NEAR(closed[0]->Area(), 100, 0.01);
  // No vertex moved farther than the tolerance: every vertex of the result lies within it of
  // an input vertex.
  for (std::int32_t i = 0; i < closed[0]->PointCount(); ++i) {
    const Coordinate v = closed[0]->PointAt(i);
    double nearest = 1e9;
    for (const auto& line : lines) {
      const auto& polyline = static_cast<const Polyline&>(*line);
      for (std::int32_t k = 0; k < polyline.PointCount(); ++k)
        nearest = std::min(nearest, std::hypot(v.X - polyline.PointAt(k).X,
                                               v.Y - polyline.PointAt(k).Y));
    }
    EXPECT_LE(nearest, 0.001);
  }
  EXPECT_TRUE(platform::ConstructPolygonsFromGeometries(lines, 0.0001).empty());
  // Ends exactly the tolerance apart still meet (0.5 is exact in binary).
  const std::vector<GeometryPtr> halves = {
      Line({{0, 0.5}, {0, 8}}), Line({{0.5, 8}, {8, 8}}), Line({{8, 7.5}, {8, 0}}),
      Line({{7.5, 0}, {0, 0}})};
  EXPECT_EQ(platform::ConstructPolygonsFromGeometries(halves, 0.5).size(), 1u);
  EXPECT_TRUE(platform::ConstructPolygonsFromGeometries(halves, 0.4999).empty());
}

TEST(PolygonConstruction, ClusteringNeverCollapsesARegionWiderThanTheTolerance) {
  // A strip 0.003 wide: at tolerance 0.001 it stays a region of its own beside the square.
  auto lines = SquareSides(0, 0, 10);
  lines.push_back(Line({{0, 10}, {0, 10.003}, {10, 10.003}, {10, 10}}));
  auto areas = SortedAreas(platform::ConstructPolygonsFromGeometries(lines, 0.001));
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_NEAR(areas[0], 0.03, 1e-9);
  // A chain of vertices each 0.0008 from the next never merges the ends 0.0016 apart: the
  // middle vertex joins the first, the third starts its own cluster.
  lines = {Line({{0, 0}, {5, 0}, {5, 5}, {0, 5}, {0, 0.0016}})};
  lines.push_back(Line({{0, 0.0008}, {-1, 0.0008}}));
  areas = SortedAreas(platform::ConstructPolygonsFromGeometries(lines, 0.001));
  EXPECT_TRUE(areas.empty()) << "the ring stays open: its ends lie 0.0016 apart";
}

TEST(PolygonConstruction, DanglesOvershootsAndUndershootsInALineNet) {
  // Two cells of a net: overshoots past the frame, a dangle inside a cell, and a middle line
  // that stops 0.0005 short of the frame (closed onto the frame's segment, not a vertex).
  const std::vector<GeometryPtr> lines = {
      Line({{-0.5, 0}, {20.5, 0}}),                // bottom, overshooting both ends
      Line({{0, -0.5}, {0, 10.5}}),                // left, overshooting
      Line({{20, -0.5}, {20, 10.5}}),              // right, overshooting
      Line({{-0.5, 10}, {20.5, 10}}),              // top, overshooting
      Line({{10, 0.0005}, {10, 10}}),              // middle, short of the bottom
      Line({{3, 3}, {5, 5}}),                      // a dangle inside the left cell
      Line({{25, 25}, {30, 30}}),                  // a lone line elsewhere
  };
  const auto polygons = platform::ConstructPolygonsFromGeometries(lines, 0.001);
  const auto areas = SortedAreas(polygons);
  ASSERT_EQ(areas.size(), 2u);
  EXPECT_NEAR(areas[0], 100, 1e-9);
  EXPECT_NEAR(areas[1], 100, 1e-9);
}

TEST(PolygonConstruction, TrueCurvesAreLinearisedAndTheReferenceCarried) {
  auto circle = std::make_shared<Polyline>();
  platform::Path path;
  path.AddSegment(std::make_unique<platform::CircularArc>(
      platform::CircularArc::Circle({0, 0}, 10, false)));
  circle->AddPath(std::move(path));
  const auto reference = platform::SpatialReference::FromEpsg(32612);
  circle->SetSpatialReference(reference);
  const auto polygons = platform::ConstructPolygonsFromGeometries({circle}, 0.001);
  ASSERT_EQ(polygons.size(), 1u);
  // Linearised within the geometry model's default deviation (about 0.03 here).
  EXPECT_NEAR(polygons[0]->Area(), geometry_test::kPi * 100, 1.5);
  EXPECT_EQ(polygons[0]->SpatialReference(), reference);
}

// Runs the tasks from the last index down, spread over three threads, so that a builder that
// relied on one thread or on index order would show it.
void ReversedOnThreads(std::size_t count, const std::function<void(std::size_t)>& task) {
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < 3; ++t)
    threads.emplace_back([&, t] {
      for (std::size_t k = count; k-- > 0;)
        if (k % 3 == t) task(k);
    });
  for (std::thread& thread : threads) thread.join();
}

TEST(PolygonConstruction, ALoopOnOtherThreadsBuildsExactlyWhatOneThreadBuilds) {
  // A bent 64 x 64 node net with enough vertices that the builder's sort is shared out too;
  // each line's ends lie up to 0.0003 off their node, so clustering has work at every node.
  std::mt19937 random(5);
  std::uniform_real_distribution<double> jitter(-0.0003, 0.0003);
  const auto reference = platform::SpatialReference::FromEpsg(32612);
  std::vector<GeometryPtr> lines;
  const auto edge = [&](double x0, double y0, double x1, double y1) {
    std::vector<Coordinate> points;
    for (int k = 0; k <= 8; ++k) {
      const double t = k / 8.0;
      const double bend = k == 0 || k == 8 ? 0 : 0.5 * std::sin(geometry_test::kPi * t);
      points.push_back({x0 + t * (x1 - x0) - bend * (y1 - y0) / 10,
                        y0 + t * (y1 - y0) + bend * (x1 - x0) / 10});
    }
    for (Coordinate* end : {&points.front(), &points.back()}) {
      end->X += jitter(random);
      end->Y += jitter(random);
    }
    GeometryPtr line = Line(points);
    line->SetSpatialReference(reference);
    lines.push_back(line);
  };
  for (int i = 0; i < 64; ++i)
    for (int j = 0; j < 63; ++j) {
      edge(j * 10.0, i * 10.0, (j + 1) * 10.0, i * 10.0);
      edge(i * 10.0, j * 10.0, i * 10.0, (j + 1) * 10.0);
    }
  const auto alone = platform::ConstructPolygonsFromGeometries(lines, 0.001);
  const auto shared = platform::ConstructPolygonsFromGeometries(lines, 0.001, ReversedOnThreads);
  ASSERT_EQ(alone.size(), 63u * 63u);
  ASSERT_EQ(shared.size(), alone.size());
  for (std::size_t k = 0; k < alone.size(); ++k) {
    ASSERT_EQ(shared[k]->RingCount(), alone[k]->RingCount()) << "polygon " << k;
    ASSERT_EQ(shared[k]->PointCount(), alone[k]->PointCount()) << "polygon " << k;
    for (std::int32_t i = 0; i < alone[k]->PointCount(); ++i) {
      ASSERT_EQ(shared[k]->PointAt(i).X, alone[k]->PointAt(i).X) << "polygon " << k;
      ASSERT_EQ(shared[k]->PointAt(i).Y, alone[k]->PointAt(i).Y) << "polygon " << k;
    }
    EXPECT_EQ(shared[k]->SpatialReference(), reference);
  }
}

TEST(PolygonConstruction, RefusesBadToleranceOtherKindsAndNonFiniteCoordinates) {
  const auto lines = SquareSides(0, 0, 1);
  for (double tolerance : {0.0, -1.0, std::nan(""), HUGE_VAL})
    EXPECT_THROW(platform::ConstructPolygonsFromGeometries(lines, tolerance), platform::Error);
  EXPECT_THROW(platform::ConstructPolygonsFromGeometries(
                   {std::make_shared<platform::Point>(1, 1)}, 0.1),
               platform::Error);
  EXPECT_THROW(platform::ConstructPolygonsFromGeometries(
                   {Line({{0, 0}, {std::nan(""), 1}, {1, 0}, {0, 0}})}, 0.1),
               platform::Error);
  EXPECT_TRUE(platform::ConstructPolygonsFromGeometries({}, 0.1).empty());
  EXPECT_TRUE(
      platform::ConstructPolygonsFromGeometries({nullptr, std::make_shared<Polyline>()}, 0.1)
          .empty());
}

TEST(EnvelopeIndex, QueriesFindExactlyTheBoxesThatMeetTheQuery) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> place(0, 1000);
  std::vector<platform::IndexBox> boxes;
  for (int i = 0; i < 5000; ++i) {
    const double x = place(random), y = place(random);
    boxes.push_back(i % 3 == 0 ? platform::IndexBox{x, y, x, y}
                               : platform::IndexBox{x, y, x + place(random) / 50,
                                                    y + place(random) / 50});
  }
  boxes.push_back({std::nan(""), 0, 1, 1});  // never reported
  const platform::EnvelopeIndex index(boxes);
  for (int q = 0; q < 200; ++q) {
    const double x = place(random), y = place(random);
    const platform::IndexBox query{x, y, x + 40, y + 25};
    std::vector<std::int32_t> found;
    index.Query(query, found);
    std::sort(found.begin(), found.end());
    std::vector<std::int32_t> expected;
    for (std::size_t i = 0; i < boxes.size(); ++i)
      if (boxes[i].Meets(query)) expected.push_back(static_cast<std::int32_t>(i));
    ASSERT_EQ(found, expected);
  }
  std::vector<std::int32_t> found;
  index.Query({0, 0, 0, 0}, found);
  platform::EnvelopeIndex().Query({0, 0, 1, 1}, found);
  EXPECT_TRUE(std::all_of(found.begin(), found.end(), [&](std::int32_t i) {
    return boxes[static_cast<std::size_t>(i)].Meets({0, 0, 0, 0});
  }));
}

TEST(SpatialReferenceUnits, LinearUnitNamesAndTheToleranceRule) {
  EXPECT_EQ(platform::SpatialReference::FromEpsg(32612)->LinearUnitName(), "Meter");
  EXPECT_EQ(platform::SpatialReference::FromEpsg(2264)->LinearUnitName(), "Foot_US");
  EXPECT_EQ(platform::SpatialReference::FromEpsg(4326)->LinearUnitName(), "");
  for (int code : {4326, 32612})
    EXPECT_EQ(platform::SpatialReference::FromEpsg(code)->XYToleranceValid(),
              platform::SpatialReference::kToleranceValid);
}

}  // namespace
