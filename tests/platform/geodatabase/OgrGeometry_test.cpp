// The OGR <-> host geometry converter, both ways: structure, ring order and orientation, true
// curves, Z and M, empty and null shapes, refusals.
#include "platform/geodatabase/OgrGeometry.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include <gtest/gtest.h>

#include "platform/core/Error.h"
#include "support/GeometryBuilders.h"

namespace {

using platform::GeometryType;
using platform::detail::GeometryFromOgr;
using platform::detail::GeometryToOgr;

// Parses WKT into an owned OGR geometry. A parse failure fails the test and names the text.
OGRGeometryUniquePtr FromWkt(const std::string& wkt) {
  OGRGeometry* g = nullptr;
  EXPECT_EQ(OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &g), OGRERR_NONE) << wkt;
  return OGRGeometryUniquePtr(g);
}

// ISO WKT of an OGR geometry, or "" for a null pointer, so null results compare as text. The
// buffer GDAL allocates is freed with CPLFree once it has been copied.
std::string ToWkt(const OGRGeometry* g) {
  if (g == nullptr) return "";
  char* wkt = nullptr;
  g->exportToWkt(&wkt, wkbVariantIso);
  std::string text = wkt;
  CPLFree(wkt);
  return text;
}

// Reads WKT into the host geometry of the given class type, always tagged with EPSG 4326. The
// structure test checks that reference by its name.
platform::GeometryPtr Read(const std::string& wkt, GeometryType type) {
  auto g = FromWkt(wkt);
  return GeometryFromOgr(g.get(), type, platform::SpatialReference::FromEpsg(4326));
}

// One reading expectation: the WKT, the class type asked for, and the counts the host geometry
// must show.
struct ReadCase {
  const char* wkt;
  GeometryType classType;
  int parts;     // paths, rings or points
  int segments;  // over all parts (lines and curves)
  int circularArcs;
  double area;  // polygons: signed area (clockwise exterior positive); NaN to skip
};

// Parameterised over ReadCase; each value in the instantiation below becomes one test.
class OgrGeometryRead : public ::testing::TestWithParam<ReadCase> {};

// Checks the type and the reference first, then stops early for the kinds that have no segments.
TEST_P(OgrGeometryRead, GivesTheHostStructure) {
  const ReadCase& c = GetParam();
  platform::GeometryPtr g = Read(c.wkt, c.classType);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->Type(), c.classType);
  ASSERT_TRUE(g->SpatialReference());
  EXPECT_EQ(g->SpatialReference()->Name(), "GCS_WGS_1984");
  // A multipoint counts its points as parts; segments and arcs do not apply to it.
  if (c.classType == GeometryType::Multipoint) {
    EXPECT_EQ(static_cast<platform::Multipoint&>(*g).PointCount(), c.parts);
    return;
  }
  // A point has only its type and its reference to check.
  if (c.classType == GeometryType::Point) return;
  // Polylines and polygons are both inspected through the Polycurve view: parts, segments summed
  // over all parts, and circular arcs counted one segment at a time.
  const auto& curve = static_cast<platform::Polycurve&>(*g);
  EXPECT_EQ(curve.PartCount(), c.parts);
  EXPECT_EQ(curve.SegmentCount(), c.segments);
  int arcs = 0;
  for (int i = 0; i < curve.SegmentCount(); ++i)
    if (curve.SegmentAt(i).Type() == GeometryType::CircularArc) ++arcs;
  EXPECT_EQ(arcs, c.circularArcs);
  // The area is checked only where the case gives a number; kSkip marks the non-polygons.
  if (!std::isnan(c.area)) {
    EXPECT_NEAR(static_cast<platform::Polygon&>(*g).Area(), c.area, 1e-9);
  }
}

// NaN marks a skipped area because no real number, zero included, can be mistaken for it. The
// check uses isnan because NaN never compares equal to itself.
constexpr double kSkip = std::numeric_limits<double>::quiet_NaN();

// Worked counts: a ring of n stored vertices gives n - 1 segments, so each six-vertex square with
// a repeated vertex gives 5 segments and area 100. The holed multipolygon gives 4 + 4 + 3 = 11
// segments and area 100 - 4 + 50. The last case is a half disc of radius 1 (area pi / 2, one arc
// and one closing line) plus a clockwise triangle of area 0.5, so 2 + 3 = 5 segments.
INSTANTIATE_TEST_SUITE_P(
    Cases, OgrGeometryRead,
    ::testing::Values(
        ReadCase{"MULTIPOINT ((1 2),(3 4),(5 6))", GeometryType::Multipoint, 3, 0, 0, kSkip},
        ReadCase{"POINT (1 2)", GeometryType::Multipoint, 1, 0, 0, kSkip},
        ReadCase{"MULTILINESTRING ((0 0,1 1),(2 2,3 3,4 4))", GeometryType::Polyline, 2, 3, 0,
                 kSkip},
        // Every stored vertex is read, a repeated one included (once dropped by the reader).
        ReadCase{"LINESTRING (0 0,1 1,1 1,2 2)", GeometryType::Polyline, 1, 3, 0, kSkip},
        ReadCase{"POLYGON ((0 0,0 10,10 10,10 10,10 0,0 0))", GeometryType::Polygon, 1, 5, 0, 100},
        ReadCase{"POLYGON ((0 0,0 0,0 10,10 10,10 0,0 0))", GeometryType::Polygon, 1, 5, 0, 100},
        // An arc then a line in one path: the joint is not repeated.
        ReadCase{"COMPOUNDCURVE (CIRCULARSTRING (0 0,1 1,2 0),(2 0,3 0))", GeometryType::Polyline,
                 1, 2, 1, kSkip},
        ReadCase{"MULTICURVE (COMPOUNDCURVE (CIRCULARSTRING (0 0,1 1,2 0)),(5 5,6 6))",
                 GeometryType::Polyline, 2, 2, 1, kSkip},
        // Collinear arc points are lines.
        ReadCase{"CIRCULARSTRING (0 0,1 0,2 0)", GeometryType::Polyline, 1, 2, 0, kSkip},
        // Rings in stored order and orientation: exterior (clockwise) 100, hole (counter-clockwise)
        // -4, second exterior 50.
        ReadCase{"MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0)),((2 2,4 2,4 4,2 4,2 2)),((20 20,20 "
                 "30,30 20,20 20)))",
                 GeometryType::Polygon, 3, 11, 0, 100 - 4 + 50},
        ReadCase{"POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2))", GeometryType::Polygon,
                 2, 8, 0, 96},
        // A circle of radius 1 as two half arcs, clockwise: area Pi.
        ReadCase{"CURVEPOLYGON (CIRCULARSTRING (0 0,1 1,2 0,1 -1,0 0))", GeometryType::Polygon, 1,
                 2, 2, std::numbers::pi},
        // A full circle written with three points (ends equal): one clockwise circle.
        ReadCase{"CURVEPOLYGON (CIRCULARSTRING (0 0,2 0,0 0))", GeometryType::Polygon, 1, 1, 1,
                 std::numbers::pi},
        ReadCase{"MULTISURFACE (CURVEPOLYGON (COMPOUNDCURVE (CIRCULARSTRING (0 0,1 1,2 0),(2 0,0 "
                 "0))),((10 10,10 11,11 11,10 10)))",
                 GeometryType::Polygon, 2, 5, 1, std::numbers::pi / 2 + 0.5}));

// A null OGR pointer and an empty OGR geometry must both come back as a non-null, empty geometry
// of the class type.
TEST(OgrGeometry, NullAndEmptyShapesReadAsEmptyGeometriesOfTheClassType) {
  const auto reference = platform::SpatialReference::FromEpsg(4326);
  for (GeometryType type : {GeometryType::Point, GeometryType::Multipoint, GeometryType::Polyline,
                            GeometryType::Polygon}) {
    platform::GeometryPtr fromNull = GeometryFromOgr(nullptr, type, reference);
    ASSERT_TRUE(fromNull);
    EXPECT_EQ(fromNull->Type(), type);
    EXPECT_TRUE(fromNull->IsEmpty());
    // The reference passed in is carried onto the empty geometry.
    EXPECT_EQ(fromNull->SpatialReference(), reference);
  }
  auto empty = FromWkt("POLYGON EMPTY");
  EXPECT_TRUE(GeometryFromOgr(empty.get(), GeometryType::Polygon, reference)->IsEmpty());
}

// Z and M are read per vertex. A dimension the OGR geometry lacks reads as NaN, as the M-only line
// shows for Z.
TEST(OgrGeometry, ReadsZAndM) {
  auto point = Read("POINT ZM (1 2 3 4)", GeometryType::Point);
  const auto& p = static_cast<platform::Point&>(*point);
  EXPECT_EQ(p.X(), 1);
  EXPECT_EQ(p.Y(), 2);
  EXPECT_EQ(p.Z(), 3);
  EXPECT_EQ(p.M(), 4);
  auto line = Read("LINESTRING M (0 0 5,1 1 6)", GeometryType::Polyline);
  const auto& path = static_cast<platform::Polyline&>(*line).PathAt(0);
  EXPECT_TRUE(std::isnan(path.PointAt(1).Z));
  EXPECT_EQ(path.PointAt(1).M, 6);
}

// A line offered to a polygon class is refused with a platform::Error rather than converted. A
// null reference is accepted here.
TEST(OgrGeometry, RefusesAGeometryOfAnotherKind) {
  auto line = FromWkt("LINESTRING (0 0,1 1)");
  EXPECT_THROW(GeometryFromOgr(line.get(), GeometryType::Polygon, nullptr), platform::Error);
}

// ---- writing ---------------------------------------------------------------------------------

TEST(OgrGeometry, WritesPolygonsAsConnectedComponentsInStoredOrder) {
  // Exterior A, exterior B, then the hole of A: the hole goes with A.
  auto polygon = quillon::test::MakePolygon({{{0, 0}, {0, 10}, {10, 10}, {10, 0}},
                                             {{20, 20}, {20, 30}, {30, 20}},
                                             {{2, 2}, {4, 2}, {4, 4}, {2, 4}}});
  // The arguments after the class type are Z wanted, M wanted and curves allowed, as the later
  // cases show. The hole, stored third, must be written inside polygon A, while the two exteriors
  // keep their stored order. The writer also closes each ring by repeating its first vertex.
  auto g = GeometryToOgr(*polygon, GeometryType::Polygon, false, false, true);
  EXPECT_EQ(ToWkt(g.get()),
            "MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2)),((20 20,20 30,30 "
            "20,20 20)))");
}

// The lone ring is counter-clockwise, so by orientation an interior ring. It must still be written
// as the exterior of a polygon of its own, not dropped.
TEST(OgrGeometry, KeepsAnInteriorRingWithoutExteriorAsAPolygonOfItsOwn) {
  auto polygon = quillon::test::MakePolygon({{{2, 2}, {4, 2}, {4, 4}, {2, 4}}});
  auto g = GeometryToOgr(*polygon, GeometryType::Polygon, false, false, false);
  EXPECT_EQ(ToWkt(g.get()), "MULTIPOLYGON (((2 2,4 2,4 4,2 4,2 2)))");
}

TEST(OgrGeometry, WritesALoneRingOfAnyOrientationAsOnePolygonInStoredOrder) {
  // Clockwise (exterior), counterclockwise (interior) and flat (no area, so neither): each the
  // one polygon of the shape, its vertices as stored, with or without curves allowed.
  struct Case {
    std::vector<quillon::test::XYs> rings;
    const char* wkt;
  };
  const Case cases[] = {
      {{{{0, 0}, {0, 10}, {10, 10}, {10, 0}}}, "MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0)))"},
      {{{{2, 2}, {4, 2}, {4, 4}, {2, 4}}}, "MULTIPOLYGON (((2 2,4 2,4 4,2 4,2 2)))"},
      {{{{0, 0}, {1, 1}, {2, 2}}}, "MULTIPOLYGON (((0 0,1 1,2 2,0 0)))"},
  };
  for (const Case& c : cases) {
    auto polygon = quillon::test::MakePolygon(c.rings);
    // Each ring is written with curves disallowed and with curves allowed; a ring with no curves
    // must give the same MULTIPOLYGON both ways.
    for (bool curves : {false, true}) {
      auto g = GeometryToOgr(*polygon, GeometryType::Polygon, false, false, curves);
      EXPECT_EQ(ToWkt(g.get()), c.wkt) << "curves allowed: " << curves;
    }
  }
}

// A circle written with curves allowed must stay a true curve (a MULTISURFACE) and read back with
// the same area. Written without curves, it becomes a MULTIPOLYGON of chords.
TEST(OgrGeometry, CircularArcsRoundTripWhereCurvesAreStoredAndDensifyElsewhere) {
  platform::Polygon circle;
  platform::Path path;
  path.AddSegment(
      std::make_unique<platform::CircularArc>(platform::CircularArc::Circle({5, 5}, 2, false)));
  circle.AddRing(platform::Ring(std::move(path)));
  // With radius 2 the expected area is 4 * pi, about 12.566. The area is positive, so the ring is
  // clockwise under the area convention of ReadCase.
  const double area = circle.Area();
  ASSERT_NEAR(area, 4 * std::numbers::pi, 1e-9);

  auto curved = GeometryToOgr(circle, GeometryType::Polygon, false, false, true);
  EXPECT_EQ(wkbFlatten(curved->getGeometryType()), wkbMultiSurface) << ToWkt(curved.get());
  // A null reference is passed on reading; only structure and area are compared.
  auto back = GeometryFromOgr(curved.get(), GeometryType::Polygon, nullptr);
  const auto& polygon = static_cast<platform::Polygon&>(*back);
  EXPECT_EQ(polygon.RingCount(), 1);
  EXPECT_TRUE(polygon.HasTrueCurves());
  EXPECT_NEAR(polygon.Area(), area, 1e-9);

  auto flat = GeometryToOgr(circle, GeometryType::Polygon, false, false, false);
  EXPECT_EQ(wkbFlatten(flat->getGeometryType()), wkbMultiPolygon);
  auto flatBack = GeometryFromOgr(flat.get(), GeometryType::Polygon, nullptr);
  const auto& flatPolygon = static_cast<platform::Polygon&>(*flatBack);
  EXPECT_FALSE(flatPolygon.HasTrueCurves());
  // The densified circle must have more than 16 vertices. The area tolerance below is 0.5 % of 4
  // pi, about 0.063.
  EXPECT_GT(flatPolygon.PointCount(), 16);
  // Chords within 1/1000 of the circle's 4-unit extent: area within 0.5 %.
  EXPECT_NEAR(flatPolygon.Area(), area, area * 0.005);
  EXPECT_GT(flatPolygon.Area(), 0);  // still clockwise
}

// Only circular arcs are kept as curves. Even with curves allowed, an elliptic arc and a cubic
// Bezier must come out as a MULTILINESTRING of densified vertices that keeps their end points.
TEST(OgrGeometry, EllipticArcsAndBezierCurvesAreDensifiedEvenWhereCurvesAreStored) {
  platform::Polyline polyline;
  platform::Path ellipse;
  ellipse.AddSegment(std::make_unique<platform::EllipticArc>(platform::Coordinate{0, 0}, 4, 0.5, 0,
                                                             0, std::numbers::pi / 2));
  polyline.AddPath(std::move(ellipse));
  platform::Path bezier;
  bezier.AddSegment(std::make_unique<platform::BezierCurve>(
      platform::Coordinate{10, 0}, platform::Coordinate{11, 3}, platform::Coordinate{13, 3},
      platform::Coordinate{14, 0}));
  polyline.AddPath(std::move(bezier));
  auto g = GeometryToOgr(polyline, GeometryType::Polyline, false, false, true);
  ASSERT_EQ(wkbFlatten(g->getGeometryType()), wkbMultiLineString) << ToWkt(g.get());
  const auto& multi = static_cast<const OGRMultiLineString&>(*g);
  ASSERT_EQ(multi.getNumGeometries(), 2);
  const auto* first = multi.getGeometryRef(0);
  EXPECT_GT(first->getNumPoints(), 8);
  // The ellipse path is expected to start exactly at x 4 and to end within 1e-12 of y 2.
  EXPECT_DOUBLE_EQ(first->getX(0), 4);
  EXPECT_NEAR(first->getY(first->getNumPoints() - 1), 2, 1e-12);
  const auto* second = multi.getGeometryRef(1);
  EXPECT_DOUBLE_EQ(second->getX(second->getNumPoints() - 1), 14);
}

// The path is a line from (-1 0) to (0 0), then an arc to (2 0); AddPoint(3 0) then extends it
// with a line from the arc's end. The writer must emit one COMPOUNDCURVE of three pieces, each
// joint shared, and reading it back must give three segments.
TEST(OgrGeometry, MixedPathsWriteCompoundCurves) {
  platform::Polyline polyline;
  platform::Path path;
  path.AddPoint({-1, 0});
  path.AddPoint({0, 0});
  path.AddSegment(std::make_unique<platform::CircularArc>(
      platform::CircularArc::FromThreePoints({0, 0}, {1, 1}, {2, 0})));
  path.AddPoint({3, 0});
  polyline.AddPath(std::move(path));
  auto g = GeometryToOgr(polyline, GeometryType::Polyline, false, false, true);
  EXPECT_EQ(ToWkt(g.get()),
            "MULTICURVE (COMPOUNDCURVE ((-1 0,0 0),CIRCULARSTRING (0 0,1 1,2 0),(2 0,3 0)))");
  auto back = GeometryFromOgr(g.get(), GeometryType::Polyline, nullptr);
  EXPECT_EQ(static_cast<platform::Polyline&>(*back).SegmentCount(), 3);
}

// The class's Z and M flags, not the vertices, decide which dimensions are written. With both
// flags on, a vertex without Z or M gets 0; with both off, existing Z and M are dropped.
TEST(OgrGeometry, WritesZAndMAsTheClassDeclares) {
  platform::Polyline polyline;
  polyline.AddPoint({0, 0, 5, 7});
  polyline.AddPoint({1, 1});  // no Z or M: written as 0
  EXPECT_EQ(ToWkt(GeometryToOgr(polyline, GeometryType::Polyline, true, true, false).get()),
            "MULTILINESTRING ZM ((0 0 5 7,1 1 0 0))");
  EXPECT_EQ(ToWkt(GeometryToOgr(polyline, GeometryType::Polyline, false, false, false).get()),
            "MULTILINESTRING ((0 0,1 1))");
  platform::Point point(1, 2);
  point.SetZ(3);
  EXPECT_EQ(ToWkt(GeometryToOgr(point, GeometryType::Point, true, false, false).get()),
            "POINT Z (1 2 3)");
  // A single point written to a multipoint class is wrapped as a one-point MULTIPOINT, the
  // counterpart of reading POINT into a multipoint class above.
  EXPECT_EQ(ToWkt(GeometryToOgr(point, GeometryType::Multipoint, false, false, false).get()),
            "MULTIPOINT ((1 2))");
}

// Coordinates travel as flat arrays both ways: every bit must survive, signed zeros, tiny and
// huge magnitudes and Z and M included, and a ring written open comes back closed once.
TEST(OgrGeometry, RingsRoundTripBitForBitInEveryDimension) {
  // The values are chosen to expose any lossy step: signed zeros, which == cannot tell apart; the
  // subnormals 1e-310 and 5e-324; 1e300; and the double one unit in the last place above 1.
  const std::vector<platform::Coordinate> points = {{-0.0, 0.0, 1.5, -2.5},
                                                    {0.0, 1e-310, -0.0, 3.25},
                                                    {1.0000000000000002, 1e300, 7, 0.1},
                                                    {5e-324, -7.123456789012345, 2, 9}};
  // Compares raw bytes, so -0.0 differs from 0.0 where == would call them equal.
  auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  for (const bool z : {false, true}) {
    for (const bool m : {false, true}) {
      platform::Polygon polygon;
      platform::Ring ring;
      // Four points, left open; the writer must add the closing copy of the first.
      for (const auto& c : points) ring.AddPoint(c);  // left open: the writer closes it
      polygon.AddRing(std::move(ring));
      auto written = GeometryToOgr(polygon, GeometryType::Polygon, z, m, false);
      ASSERT_NE(written, nullptr);
      const auto& parts = *written->toMultiPolygon();
      ASSERT_EQ(parts.getNumGeometries(), 1);
      const OGRLinearRing& stored = *parts.getGeometryRef(0)->getExteriorRing();
      // Five stored points: the four given plus the closing repeat, so i % 4 maps index 4 back to
      // point 0.
      ASSERT_EQ(stored.getNumPoints(), 5) << z << m;
      for (int i = 0; i < 5; ++i) {
        const auto& c = points[static_cast<std::size_t>(i % 4)];
        EXPECT_TRUE(same(stored.getX(i), c.X) && same(stored.getY(i), c.Y)) << i;
        EXPECT_TRUE(!z || same(stored.getZ(i), c.Z)) << i;
        EXPECT_TRUE(!m || same(stored.getM(i), c.M)) << i;
      }
      const auto back = GeometryFromOgr(written.get(), GeometryType::Polygon, nullptr);
      const auto& read = static_cast<const platform::Polygon&>(*back).RingAt(0);
      ASSERT_EQ(read.PointCount(), 5);
      for (int i = 0; i < 5; ++i) {
        const auto& c = points[static_cast<std::size_t>(i % 4)];
        const platform::Coordinate r = read.PointAt(i);
        EXPECT_TRUE(same(r.X, c.X) && same(r.Y, c.Y)) << i;
        // A dimension that was not written must read back as NaN, not as 0.
        EXPECT_TRUE(z ? same(r.Z, c.Z) : std::isnan(r.Z)) << i;
        EXPECT_TRUE(m ? same(r.M, c.M) : std::isnan(r.M)) << i;
      }
    }
  }
}

// An empty geometry of each kind writes as a null OGR pointer, a null shape, even with curves
// allowed.
TEST(OgrGeometry, EmptyGeometriesWriteNullShapes) {
  EXPECT_EQ(GeometryToOgr(platform::Polygon(), GeometryType::Polygon, false, false, true), nullptr);
  EXPECT_EQ(GeometryToOgr(platform::Point(), GeometryType::Point, false, false, true), nullptr);
  EXPECT_EQ(GeometryToOgr(platform::Multipoint(), GeometryType::Multipoint, false, false, true),
            nullptr);
}

// The two refusals carry different error numbers: TypeMismatch for a shape of the wrong kind,
// InvalidArgument for a coordinate that is not finite.
TEST(OgrGeometry, RefusesMismatchedTypesAndNonFiniteCoordinates) {
  auto polygon = quillon::test::MakePolygon({{{0, 0}, {0, 1}, {1, 1}}});
  try {
    GeometryToOgr(*polygon, GeometryType::Polyline, false, false, false);
    FAIL() << "a polygon went into a polyline class";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.Number(), platform::ErrorNumber::TypeMismatch);
  }
  platform::Polyline bad;
  bad.AddPoint({0, 0});
  bad.AddPoint({std::numeric_limits<double>::infinity(), 1});
  try {
    GeometryToOgr(bad, GeometryType::Polyline, false, false, false);
    FAIL() << "an infinite coordinate was written";
  } catch (const platform::Error& e) {
    EXPECT_EQ(e.Number(), platform::ErrorNumber::InvalidArgument);
  }
}

// Refilling the OGR geometry of the last row in place gives exactly what building anew gives,
// or declines and leaves it as it was; every shape below is written after `before`.
TEST(OgrGeometryRefill, GivesWhatBuildingAnewGivesOrDeclines) {
  using platform::detail::RefillOgrGeometry;
  // One refill trial; refilled says whether the refill should succeed. The successes keep one
  // ring, or one path, with plain segments and differ only in vertex count or Z and M. A hole
  // gained or lost, a second part, a ring too short to keep or a true curve must decline.
  struct Case {
    const char* name;
    std::string before;  // WKT read into the host geometry whose OGR form is refilled
    std::string after;   // WKT of the shape stored next
    GeometryType type;
    bool z, m;
    bool refilled;
  };
  const std::string square = "POLYGON ((0 0,0 10,10 10,10 0,0 0))";
  const std::string hexagon = "POLYGON ((0 0,0 4,2 6,4 4,4 0,2 -2,0 0))";
  const std::string holed = "POLYGON ((0 0,0 10,10 10,10 0,0 0),(4 4,6 4,6 6,4 6,4 4))";
  const Case cases[] = {
      {"more vertices than before", square, hexagon, GeometryType::Polygon, false, false, true},
      {"fewer vertices than before", hexagon, square, GeometryType::Polygon, false, false, true},
      {"with Z and M", "POLYGON ZM ((0 0 1 2,0 1 3 4,1 1 5 6,0 0 1 2))",
       "POLYGON ZM ((5 5 7 8,5 6 9 10,6 6 11 12,6 5 13 14,5 5 7 8))", GeometryType::Polygon, true,
       true, true},
      {"Z the class has not", "POLYGON Z ((0 0 1,0 1 3,1 1 5,0 0 1))",
       "POLYGON Z ((5 5 7,5 6 9,6 6 11,5 5 7))", GeometryType::Polygon, false, false, true},
      {"a ring with a hole after one without", square, holed, GeometryType::Polygon, false, false,
       false},
      {"a ring without a hole after one with", holed, square, GeometryType::Polygon, false, false,
       false},
      {"two parts", square, "MULTIPOLYGON (((0 0,0 1,1 1,1 0,0 0)),((5 5,5 6,6 6,6 5,5 5)))",
       GeometryType::Polygon, false, false, false},
      {"a ring too short to keep", square, "POLYGON ((0 0,0 1,0 0))", GeometryType::Polygon, false,
       false, false},
      {"a true curve", square, "CURVEPOLYGON (CIRCULARSTRING (0 0,1 1,2 0,1 -1,0 0))",
       GeometryType::Polygon, false, false, false},
      {"one path after another", "LINESTRING (0 0,1 1)", "LINESTRING (5 5,6 7,8 8)",
       GeometryType::Polyline, false, false, true},
      {"two paths", "LINESTRING (0 0,1 1)", "MULTILINESTRING ((0 0,1 1),(2 2,3 3))",
       GeometryType::Polyline, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The OGR geometry to refill is built with curves allowed, the same way the expected result is
    // built below, so the two sides compare.
    OGRGeometryUniquePtr existing = GeometryToOgr(*Read(c.before, c.type), c.type, c.z, c.m, true);
    ASSERT_NE(existing, nullptr);
    const std::string was = ToWkt(existing.get());
    const platform::GeometryPtr next = Read(c.after, c.type);
    // Returns whether it refilled; on false, existing must be left untouched.
    const bool refilled = RefillOgrGeometry(*existing, *next, c.type, c.z, c.m);
    EXPECT_EQ(refilled, c.refilled);
    // A refill must match, as text, a fresh GeometryToOgr of the next shape; a decline must leave
    // the WKT recorded before the call.
    EXPECT_EQ(ToWkt(existing.get()),
              refilled ? ToWkt(GeometryToOgr(*next, c.type, c.z, c.m, true).get()) : was);
  }
}

// A coordinate that cannot be stored raises before the geometry in hand is touched.
TEST(OgrGeometryRefill, RefusesANonFiniteCoordinateWithoutTouchingTheGeometry) {
  using platform::detail::RefillOgrGeometry;
  // Built with curves disallowed, unlike the geometries in the table above.
  OGRGeometryUniquePtr existing =
      GeometryToOgr(*Read("POLYGON ((0 0,0 10,10 10,10 0,0 0))", GeometryType::Polygon),
                    GeometryType::Polygon, false, false, false);
  const std::string was = ToWkt(existing.get());
  platform::Polygon bad;
  // NaN at the second vertex. The refusal must come before any vertex of existing is overwritten,
  // which the WKT comparison after the throw checks.
  bad.AddRing(platform::Ring::FromPoints({{0, 0}, {0, NAN}, {1, 1}, {1, 0}}));
  EXPECT_THROW(RefillOgrGeometry(*existing, bad, GeometryType::Polygon, false, false),
               platform::Error);
  EXPECT_EQ(ToWkt(existing.get()), was);
}

}  // namespace
