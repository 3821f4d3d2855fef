// Tests of the multipoint centroids and the polygon outline.
//
// Oracles: GEOS's centroid of the MULTIPOINT (the planar mean), and GeographicLib's geocentric
// conversions (forward for each point, exact reverse for the mean) for the spheroidal centroid.
#include "quillon/geodesy/CentroidsAndOutlines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/geometry/Geometry.h"
#include "platform/spatialref/SpatialReference.h"
#include "support/GeometryBuilders.h"
#include "support/MeasureOracles.h"
#include "support/RecordingReports.h"

namespace {

using namespace quillon::MyGeometricOperations;
using platform::Coordinate;
using platform::Multipoint;
using platform::Polygon;
using platform::Ring;
using quillon::test::MakeMultipoint;
using quillon::test::MakeRing;
using ::testing::HasSubstr;

// WGS84 semi-axes in metres, followed by the Mars semi-axes used by the spheroid cases.
constexpr double kA = 6378137.0;
constexpr double kB = 6356752.31424518;
constexpr double kMarsA = 3396190.0;
constexpr double kMarsB = 3376200.0;

// The base supplies Reports() and dialog_; the tests call dialog_->Clear() so that each size check
// counts only the reports since then.
class CentroidsAndOutlines : public quillon::test::RecordingReportsTest {};

// The oracles under names that keep them apart from the operations under test.

// GEOS's centroid of the multipoint, read from its WKT.
std::array<double, 2> GeosCentroid(const std::vector<std::array<double, 2>>& points) {
  return quillon::test::MeasureWithGeos(quillon::test::MultipointWkt(points)).centroid;
}

// The geocentric mean of the points at height h, taken back with GeographicLib's exact reverse.
std::array<double, 2> GeocentricOracle(const std::vector<std::array<double, 2>>& points, double a,
                                       double b, double h) {
  return quillon::test::GeocentricCentroid(points, a, b, h);
}

// ---------------------------------------------------------------------------------------------
// Planar centroid.

TEST_F(CentroidsAndOutlines, PlanarCentroidOfThreePointsKeepsTheSpatialReference) {
  // The mean of (0,0), (2,0) and (1,3) is (3/3, 3/3) = (1, 1), exact in floating point; the planar
  // result keeps the input's spatial reference.
  Multipoint multipoint = MakeMultipoint({{0, 0}, {2, 0}, {1, 3}});
  const auto wgs84 = platform::SpatialReference::FromEpsg(4326);
  multipoint.SetSpatialReference(wgs84);
  auto centroid = MultipointCentroid(&multipoint);
  ASSERT_NE(centroid, nullptr);
  EXPECT_EQ(centroid->X(), 1.0);
  EXPECT_EQ(centroid->Y(), 1.0);
  EXPECT_EQ(centroid->SpatialReference(), wgs84);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CentroidsAndOutlines, PlanarCentroidMatchesGeos) {
  // Seed 7 makes the random cases repeat. They add sets of 10, 47, 84, 121 and 158 points with
  // coordinates up to a million, held to a 1e-9 absolute tolerance.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> coordinate(-1e6, 1e6);
  std::vector<std::vector<std::array<double, 2>>> cases = {
      {{5, 5}},
      {{-180, -90}, {180, 90}},
      {{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}, {0.7, 0.8}},
  };
  for (int k = 0; k < 5; ++k) {
    std::vector<std::array<double, 2>> points;
    for (int i = 0; i < 10 + 37 * k; ++i)
      points.push_back({coordinate(random), coordinate(random)});
    cases.push_back(points);
  }
  for (const auto& points : cases) {
    SCOPED_TRACE(points.size());
    Multipoint multipoint = MakeMultipoint(points);
    auto centroid = MultipointCentroid(&multipoint);
    ASSERT_NE(centroid, nullptr);
    const auto expected = GeosCentroid(points);
    EXPECT_NEAR(centroid->X(), expected[0], 1e-9);
    EXPECT_NEAR(centroid->Y(), expected[1], 1e-9);
  }
}

// ---------------------------------------------------------------------------------------------
// Geocentric centroid.

TEST_F(CentroidsAndOutlines, GeocentricCentroidWorkedCases) {
  struct Case {
    const char* name;
    std::vector<std::array<double, 2>> points;
    double longitude, latitude, tolerance;
  };
  // Worked case: (0,0) and (90,0) sit at (a,0,0) and (0,a,0), and their mean (a/2, a/2, 0) points
  // to longitude 45 on the equator. The antimeridian pair averages to a point on the negative x
  // axis, expected as +180 and not -180.
  const Case cases[] = {
      {"a single point comes back", {{12.5, 41.9}}, 12.5, 41.9, 1e-9},
      {"a single point near the pole", {{-60, 89.5}}, -60, 89.5, 1e-9},
      {"a quarter of the equator", {{0, 0}, {90, 0}}, 45, 0, 1e-12},
      {"across the antimeridian", {{-170, 0}, {170, 0}}, 180, 0, 1e-12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Multipoint multipoint = MakeMultipoint(c.points);
    multipoint.SetSpatialReference(platform::SpatialReference::FromEpsg(4326));
    auto centroid = MultipointCentroidSpheroid(&multipoint, kA, kB, 0);
    ASSERT_NE(centroid, nullptr);
    EXPECT_NEAR(centroid->X(), c.longitude, c.tolerance);
    EXPECT_NEAR(centroid->Y(), c.latitude, c.tolerance);
    EXPECT_EQ(centroid->SpatialReference(), nullptr);  // whatever the input had
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CentroidsAndOutlines, GeocentricCentroidMatchesGeographicLib) {
  struct Case {
    const char* name;
    std::vector<std::array<double, 2>> points;
    double a, b, h;
    double tolerance;  // degrees; Bowring's single pass loses accuracy as the mean sinks
  };
  const std::vector<Case> cases = {
      {"cluster in Europe",
       {{2.3, 48.9}, {13.4, 52.5}, {12.5, 41.9}, {-3.7, 40.4}},
       kA,
       kB,
       0,
       1e-8},
      {"cluster at 1000 m", {{2.3, 48.9}, {13.4, 52.5}, {12.5, 41.9}}, kA, kB, 1000, 1e-8},
      {"southern ocean", {{140, -60}, {150, -65}, {160, -58}, {145, -70}}, kA, kB, 0, 1e-8},
      {"Mars", {{100, 20}, {105, 25}, {98, 22}}, kMarsA, kMarsB, 0, 1e-8},
      {"spread over a hemisphere", {{-60, 10}, {30, 50}, {80, -20}, {0, -45}}, kA, kB, 0, 1e-5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Multipoint multipoint = MakeMultipoint(c.points);
    auto centroid = MultipointCentroidSpheroid(&multipoint, c.a, c.b, c.h);
    ASSERT_NE(centroid, nullptr);
    const auto expected = GeocentricOracle(c.points, c.a, c.b, c.h);
    EXPECT_NEAR(centroid->X(), expected[0], c.tolerance);
    EXPECT_NEAR(centroid->Y(), expected[1], c.tolerance);
  }
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------------------------------------
// Failures of the centroids.

TEST_F(CentroidsAndOutlines, EmptyMultipointIsReported) {
  Multipoint empty;
  empty.SetSpatialReference(platform::SpatialReference::FromEpsg(4326));

  // An empty multipoint has no mean, so the spheroid centroid reports no points and returns null.
  EXPECT_EQ(MultipointCentroidSpheroid(&empty, kA, kB, 0), nullptr);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_THAT(Reports()[0],
              HasSubstr("\tMultipointCentroidSpheroid MyGeometricOperations Line : "));
  EXPECT_THAT(Reports()[0], HasSubstr("no points"));

  dialog_->Clear();
  // Unlike the spheroid version, the planar one returns an empty point without the input's spatial
  // reference, and still reports once.
  auto planar = MultipointCentroid(&empty);
  ASSERT_NE(planar, nullptr);  // created before the division fails
  EXPECT_TRUE(planar->IsEmpty());
  EXPECT_EQ(planar->SpatialReference(), nullptr);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_THAT(Reports()[0], HasSubstr("\tMultipointCentroid MyGeometricOperations Line : "));
}

TEST_F(CentroidsAndOutlines, CentroidBadInputIsReportedAndGivesNoPoint) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The NaN is in an X and the infinity in a Y, so both coordinates are checked.
  Multipoint withNaN = MakeMultipoint({{0, 0}, {nan, 1}});
  Multipoint withInfinity = MakeMultipoint({{0, inf}});
  Multipoint good = MakeMultipoint({{0, 0}, {1, 1}});
  struct Case {
    const char* name;
    const Multipoint* multipoint;
    double a, b, h;
    const char* expected;
  };
  // Each row breaks one input. The null multipoint is reported with an error number; non-finite
  // coordinates, a non-positive axis and a NaN height each get their own text.
  const Case cases[] = {
      {"null multipoint", nullptr, kA, kB, 0, "Error Number \r\n\t91"},
      {"NaN coordinate", &withNaN, kA, kB, 0, "NaN or infinite coordinate"},
      {"infinite coordinate", &withInfinity, kA, kB, 0, "NaN or infinite coordinate"},
      {"zero semi-major axis", &good, 0, kB, 0, "semi-major axis"},
      {"negative semi-minor axis", &good, kA, -kB, 0, "semi-minor axis"},
      {"NaN height", &good, kA, kB, nan, "height"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing before each row lets the size check count only that row's report.
    dialog_->Clear();
    EXPECT_EQ(MultipointCentroidSpheroid(c.multipoint, c.a, c.b, c.h), nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0],
                HasSubstr("\tMultipointCentroidSpheroid MyGeometricOperations Line : "));
    EXPECT_THAT(Reports()[0], HasSubstr(c.expected));
  }
  // The planar centroid rejects the same bad multipoints with null and one report each; axes and
  // height play no part in it.
  const std::vector<const Multipoint*> badPlanar = {nullptr, &withNaN, &withInfinity};
  for (const Multipoint* bad : badPlanar) {
    dialog_->Clear();
    EXPECT_EQ(MultipointCentroid(bad), nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("\tMultipointCentroid MyGeometricOperations Line : "));
  }
  // Sums that overflow fail after the point was created: an empty point comes back.
  Multipoint huge = MakeMultipoint({{1.5e308, 0}, {1.5e308, 0}});
  dialog_->Clear();
  auto overflowed = MultipointCentroid(&huge);
  ASSERT_NE(overflowed, nullptr);
  EXPECT_TRUE(overflowed->IsEmpty());
  EXPECT_EQ(Reports().size(), 1u);
}

// Points whose geocentric mean lies at the spheroid's centre (within 1e-9 of the semi-major
// axis) have no centroid direction: a failure with no point, never an arbitrary longitude and
// latitude; nor has a mean so close to the centre that it has no geodetic latitude.
TEST_F(CentroidsAndOutlines, GeocentricMeanAtTheCentreIsReportedAndGivesNoPoint) {
  struct Case {
    const char* name;
    std::vector<std::array<double, 2>> points;
    double a, b;
  };
  // Each set sums to the zero vector within rounding: antipodes cancel in pairs, and the six
  // points cancel along each axis. The 1e-9 bound scales with the semi-major axis, about 6.4 mm on
  // WGS84.
  const Case cases[] = {
      {"antipodes on the equator", {{0, 0}, {180, 0}}, kA, kB},
      {"antipodes off the equator", {{10, 20}, {-170, -20}}, kA, kB},
      {"the two poles", {{30, 90}, {-150, -90}}, kA, kB},
      {"six points around the body",
       {{0, 0}, {90, 0}, {180, 0}, {-90, 0}, {0, 90}, {0, -90}},
       kA,
       kB},
      {"antipodes on Mars", {{45, 30}, {-135, -30}}, kMarsA, kMarsB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog_->Clear();
    Multipoint multipoint = MakeMultipoint(c.points);
    EXPECT_EQ(MultipointCentroidSpheroid(&multipoint, c.a, c.b, 0), nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0],
                HasSubstr("\tMultipointCentroidSpheroid MyGeometricOperations Line : "));
    EXPECT_THAT(Reports()[0], HasSubstr("lies at the centre of the spheroid"));
  }
  // Nearly antipodal: the mean is 56 m from the centre, closer to the axis than the meridian's
  // evolute, where the single pass of Bowring's formula gives no latitude (it gave 180).
  dialog_->Clear();
  // The mean is about a/2 times sin 0.001 degree, 3189068 × 1.745e-5 ≈ 55.7 m. That is far above
  // the centre bound, yet the mean still has no latitude.
  Multipoint nearly = MakeMultipoint({{0, 0}, {179.999, 0}});
  EXPECT_EQ(MultipointCentroidSpheroid(&nearly, kA, kB, 0), nullptr);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_THAT(Reports()[0], HasSubstr("has no geodetic latitude"));
  // Points that balance less still have their centroid: the mean is 48 km from the centre.
  dialog_->Clear();
  Multipoint apart = MakeMultipoint({{0, 0}, {170, 0}});
  // The pair (0,0) and (170,0) gives a centroid that matches the oracle to 1e-9 degrees, with no
  // report.
  auto centroid = MultipointCentroidSpheroid(&apart, kA, kB, 0);
  ASSERT_NE(centroid, nullptr);
  const auto expected = GeocentricOracle({{0, 0}, {170, 0}}, kA, kB, 0);
  EXPECT_NEAR(centroid->X(), expected[0], 1e-9);
  EXPECT_NEAR(centroid->Y(), expected[1], 1e-9);
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------------------------------------
// Polygon outline.

std::vector<Coordinate> Vertices(const platform::Path& path) { return path.Vertices(); }

TEST_F(CentroidsAndOutlines, OutlineListsEachExteriorRingBeforeItsHoles) {
  Polygon polygon;
  // The first two rings run clockwise and are exteriors; the third runs counter-clockwise inside
  // the first and is its hole.
  polygon.AddRing(MakeRing({{0, 0}, {0, 4}, {4, 4}, {4, 0}}));      // exterior 1
  polygon.AddRing(MakeRing({{10, 0}, {10, 2}, {12, 2}, {12, 0}}));  // exterior 2
  polygon.AddRing(MakeRing({{1, 1}, {2, 1}, {2, 2}, {1, 2}}));      // hole of exterior 1
  const auto wgs84 = platform::SpatialReference::FromEpsg(4326);
  polygon.SetSpatialReference(wgs84);

  auto polyline = PolygonToPolyline(&polygon);
  ASSERT_NE(polyline, nullptr);
  ASSERT_EQ(polyline->PathCount(), 3);
  EXPECT_EQ(polyline->SpatialReference(), wgs84);
  // The output order is exterior 1, its hole, then exterior 2, even though the hole was added
  // last. The lengths are the perimeters 4×4 = 16, 4×1 = 4 and 4×2 = 8.
  const std::array<double, 2> firstVertex[] = {{0, 0}, {1, 1}, {10, 0}};
  const double lengths[] = {16, 4, 8};
  for (std::int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const platform::Path& path = polyline->PathAt(i);
    // Each ring's outline closes back on its start.
    EXPECT_TRUE(path.IsClosed());
    EXPECT_DOUBLE_EQ(path.Length(), lengths[i]);
    // The path runs through the ring's vertices (the start may move with simplification).
    bool found = false;
    for (const Coordinate& c : Vertices(path))
      found = found || (c.X == firstVertex[i][0] && c.Y == firstVertex[i][1]);
    EXPECT_TRUE(found);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(CentroidsAndOutlines, OutlineKeepsTrueCurves) {
  Polygon circle;
  Ring ring;
  // A full circle of radius 2 around (5, 5), made of a single arc segment.
  ring.AddSegment(
      std::make_unique<platform::CircularArc>(platform::CircularArc::Circle({5, 5}, 2, false)));
  circle.AddRing(std::move(ring));
  auto polyline = PolygonToPolyline(&circle);
  ASSERT_NE(polyline, nullptr);
  ASSERT_EQ(polyline->PathCount(), 1);
  ASSERT_EQ(polyline->PathAt(0).SegmentCount(), 1);
  EXPECT_EQ(polyline->PathAt(0).SegmentAt(0).Type(), platform::GeometryType::CircularArc);
  // The outline keeps one circular-arc segment instead of straight pieces, with length 2π·2 ≈
  // 12.566.
  EXPECT_NEAR(polyline->Length(), 2 * 3.14159265358979323846 * 2, 1e-9);
}

TEST_F(CentroidsAndOutlines, OutlineDoesNotChangeItsInput) {
  Polygon polygon;
  polygon.AddRing(MakeRing({{0, 0}, {0, 1}, {0, 1}, {1, 1}, {1, 0}}));  // a repeated vertex
  // The vertices, duplicate included, are copied before the call and compared after it, so any
  // simplification done in place would show as a changed count or coordinate.
  const std::vector<Coordinate> before = polygon.RingAt(0).Vertices();
  ASSERT_NE(PolygonToPolyline(&polygon), nullptr);
  const std::vector<Coordinate> after = polygon.RingAt(0).Vertices();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(after[i].X, before[i].X);
    EXPECT_EQ(after[i].Y, before[i].Y);
  }
}

TEST_F(CentroidsAndOutlines, OutlineFailuresAreReportedAndGiveNoPolyline) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Polygon empty;
  Polygon counterClockwiseOnly;
  // The square (0,0), (1,0), (1,1), (0,1) runs counter-clockwise, so it counts as a hole and the
  // polygon has no exterior ring.
  counterClockwiseOnly.AddRing(MakeRing({{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
  Polygon withNaN;
  // One vertex has a NaN Y.
  withNaN.AddRing(MakeRing({{0, 0}, {0, nan}, {1, 1}, {1, 0}}));
  struct Case {
    const char* name;
    const Polygon* polygon;
    const char* expected;
  };
  const Case cases[] = {
      {"null polygon", nullptr, "Error Number \r\n\t91"},
      {"empty polygon", &empty, "no exterior ring"},
      {"only a counter-clockwise ring", &counterClockwiseOnly, "no exterior ring"},
      {"NaN vertex", &withNaN, "NaN or infinite coordinate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog_->Clear();
    // Every failure gives null and exactly one report tagged with the operation name.
    EXPECT_EQ(PolygonToPolyline(c.polygon), nullptr);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("\tPolygonToPolyline MyGeometricOperations Line : "));
    EXPECT_THAT(Reports()[0], HasSubstr(c.expected));
  }
}

}  // namespace
