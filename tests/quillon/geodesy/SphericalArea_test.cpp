// Tests of the spherical triangle and polygon areas and the spherical polygon centroid.
//
// Oracles: GeographicLib's PolygonArea on the sphere of the same volume as the spheroid
// (GeographicLib::Geodesic(R, 0), R = (a^2 b)^(1/3)), whose geodesics are the same great
// circles, and an independent signed excess from unit vectors,
// tan(E / 2) = a.(b x c) / (1 + a.b + b.c + c.a), summed over the same fan as the library uses
// (apex: the component's planar centroid from the shoelace formula), which also gives the
// excess-weighted centroid the library computes.
//
// Polygons that cross the antimeridian are measured correctly when their longitudes run
// continuously (178 .. 182): sides and bearings depend only on longitude differences through
// periodic functions. A ring stored with wrapped longitudes (179, -179) is a different,
// planet-wide polygon in the plane of its coordinates, whose planar centroid (the fan's apex)
// lies on the far side; that case is not the method's and is not tested.
#include "quillon/geodesy/SphericalArea.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>

#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/geometry/Geometry.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/geodesy/Angles.h"
#include "quillon/geodesy/Coordinates.h"
#include "support/GeometryBuilders.h"
#include "support/RecordingReports.h"

namespace {

using namespace quillon::MyGeometricOperations;
using platform::Coordinate;
using platform::Point;
using platform::Polygon;
using platform::Ring;
using quillon::test::MakePolygon;
using quillon::test::MakeRing;
using ::testing::HasSubstr;

constexpr double kA = 6378137.0;
constexpr double kB = 6356752.31424518;
constexpr double kDegree = 3.14159265358979323846 / 180;

double SphereRadius(double a, double b) { return std::pow(a * a * b, 1.0 / 3); }

class SphericalArea : public quillon::test::RecordingReportsTest {};

// ---------------------------------------------------------------------------------------------
// Independent oracles.

// Signed area of the host polygon (clockwise positive) from GeographicLib on the sphere of
// radius R: the sum over rings of the negated counter-clockwise-positive ring areas.
double GeographicLibArea(const Polygon& polygon, double radius) {
  const GeographicLib::Geodesic sphere(radius, 0);
  double total = 0;
  for (std::int32_t r = 0; r < polygon.RingCount(); ++r) {
    GeographicLib::PolygonArea area(sphere);
    const std::vector<Coordinate> vertices = polygon.RingAt(r).Vertices();
    for (std::size_t i = 0; i + 1 < vertices.size(); ++i)
      area.AddPoint(vertices[i].Y, vertices[i].X);
    double perimeter = 0, ringArea = 0;
    area.Compute(false, true, perimeter, ringArea);
    total -= ringArea;
  }
  return total;
}

struct Vec3 {
  double x, y, z;
};
Vec3 Unit(double longitude, double latitude) {
  const double lon = longitude * kDegree, lat = latitude * kDegree;
  return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}
double Dot(const Vec3& u, const Vec3& v) { return u.x * v.x + u.y * v.y + u.z * v.z; }
Vec3 Cross(const Vec3& u, const Vec3& v) {
  return {u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
}

// Planar area centroid of a straight-edged component by the shoelace formula.
std::array<double, 2> ShoelaceCentroid(const Polygon& component) {
  double area2 = 0, cx = 0, cy = 0;
  for (std::int32_t r = 0; r < component.RingCount(); ++r) {
    const std::vector<Coordinate> v = component.RingAt(r).Vertices();
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
      const double cross = v[i].X * v[i + 1].Y - v[i + 1].X * v[i].Y;
      area2 += cross;
      cx += (v[i].X + v[i + 1].X) * cross;
      cy += (v[i].Y + v[i + 1].Y) * cross;
    }
  }
  return {cx / (3 * area2), cy / (3 * area2)};
}

struct OracleResult {
  double area = 0;
  double longitude = NoValue, latitude = NoValue;
};

// Fan of signed unit-vector excesses from each component's planar centroid; the centroid is
// the excess-weighted sum of the triangles' normalised vertex means.
OracleResult VectorExcessOracle(const Polygon& polygon, double radius) {
  OracleResult result;
  double sx = 0, sy = 0, sz = 0, excess = 0;
  for (const auto& component : polygon.ConnectedComponents()) {
    const std::array<double, 2> apexLonLat = ShoelaceCentroid(*component);
    const Vec3 apex = Unit(apexLonLat[0], apexLonLat[1]);
    for (std::int32_t s = 0; s < component->SegmentCount(); ++s) {
      const Coordinate f = component->SegmentAt(s).From(), t = component->SegmentAt(s).To();
      const Vec3 a = Unit(f.X, f.Y), b = Unit(t.X, t.Y);
      // Counter-clockwise positive seen from outside; the host counts clockwise positive.
      const double e =
          -2 * std::atan2(Dot(a, Cross(b, apex)), 1 + Dot(a, b) + Dot(b, apex) + Dot(apex, a));
      excess += e;
      Vec3 m{(a.x + b.x + apex.x) / 3, (a.y + b.y + apex.y) / 3, (a.z + b.z + apex.z) / 3};
      const double len = std::sqrt(Dot(m, m));
      sx += m.x / len * e;
      sy += m.y / len * e;
      sz += m.z / len * e;
    }
  }
  result.area = radius * radius * excess;
  if (excess > 0) {
    result.longitude = std::atan2(sy, sx) / kDegree;
    result.latitude = std::atan2(sz, std::hypot(sx, sy)) / kDegree;
  }
  return result;
}

// A star-shaped ring around (cx, cy), clockwise, with n vertices at radii in [0.5 r, r].
std::vector<std::array<double, 2>> StarRing(double cx, double cy, double r, int n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> radius(0.5 * r, r);
  std::vector<std::array<double, 2>> points;
  for (int i = 0; i < n; ++i) {
    const double angle = -2 * 3.14159265358979323846 * i / n;  // clockwise
    const double rr = radius(random);
    points.push_back({cx + rr * std::cos(angle), cy + rr * std::sin(angle)});
  }
  return points;
}

// ---------------------------------------------------------------------------------------------
// The triangle.

TEST_F(SphericalArea, TriangleSignFollowsOrientation) {
  const Point p1(0, 0), p2(0, 1), p3(1, 0);
  double sign = 7;
  const double clockwise = SphericalTriangleArea(&p1, &p2, &p3, sign);
  EXPECT_EQ(sign, 1.0);
  EXPECT_GT(clockwise, 0);

  sign = 7;
  const double counterClockwise = SphericalTriangleArea(&p1, &p3, &p2, sign);
  EXPECT_EQ(sign, -1.0);
  EXPECT_EQ(counterClockwise, -clockwise);

  // Half of a one-degree square at the equator, about 6.18e9 m^2, on the sphere of the same
  // volume as WGS 1984.
  const double radius = SphereRadius(kA, kB);
  Polygon triangle;
  triangle.AddRing(MakeRing({{0, 0}, {0, 1}, {1, 0}}));
  EXPECT_NEAR(clockwise, GeographicLibArea(triangle, radius), 1e-9 * clockwise);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SphericalArea, TriangleWithGivenAxesMatchesWgs1984Twin) {
  const Point p1(10, 20), p2(10.5, 21), p3(11.2, 19.7);
  double sign1 = 0, sign2 = 0;
  const double wgs = SphericalTriangleArea(&p1, &p2, &p3, sign1);
  EXPECT_EQ(SphericalTriangleArea2(&p1, &p2, &p3, sign2, kA, kB), wgs);
  EXPECT_EQ(sign1, sign2);
  // On a unit sphere the area is the excess itself.
  const double unit = SphericalTriangleArea2(&p1, &p2, &p3, sign2, 1, 1);
  const double radius = SphereRadius(kA, kB);
  EXPECT_NEAR(unit * radius * radius, wgs, 1e-12 * std::fabs(wgs));
}

TEST_F(SphericalArea, DegenerateTrianglesHaveNoAreaAndKeepTheSign) {
  struct Case {
    const char* name;
    Point p1, p2, p3;
  };
  const Case cases[] = {
      {"three points on one meridian", Point(5, 0), Point(5, 10), Point(5, 20)},
      {"P1 is P2 within 1e-12", Point(5, 1), Point(5 + 5e-13, 1 - 5e-13), Point(6, 3)},
      {"P1 is P3 within 1e-12", Point(5, 1), Point(6, 3), Point(5 - 5e-13, 1 + 5e-13)},
      {"P2 is P3 within 1e-12", Point(5, 1), Point(6, 3), Point(6 + 5e-13, 3)},
      {"all three equal", Point(1, 1), Point(1, 1), Point(1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double sign = 42;
    EXPECT_EQ(SphericalTriangleArea(&c.p1, &c.p2, &c.p3, sign), 0.0);
    EXPECT_EQ(sign, 42.0);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SphericalArea, NearlyDegenerateTriangleGivesAnAreaNearZeroWithoutFailure) {
  // Three points almost on the equator's great circle: the L'Huilier product may round to a
  // slightly negative number.
  // The third point of the last two cases is the great-circle midpoint of the first two.
  const Vec3 u = Unit(10, 10), v = Unit(20, 20);
  const Vec3 m{u.x + v.x, u.y + v.y, u.z + v.z};
  const double midLon = std::atan2(m.y, m.x) / kDegree;
  const double midLat = std::atan2(m.z, std::hypot(m.x, m.y)) / kDegree;
  const Point cases[][3] = {
      {Point(0, 0), Point(1, 0), Point(2, 1e-14)},
      {Point(0, 0), Point(45, 1e-13), Point(90, 0)},
      {Point(10, 10), Point(20, 20), Point(midLon, midLat)},
      {Point(10, 10), Point(midLon, midLat), Point(20, 20)},
  };
  for (const auto& c : cases) {
    double sign = 0;
    const double area = SphericalTriangleArea(&c[0], &c[1], &c[2], sign);
    EXPECT_TRUE(std::isfinite(area));
    // L'Huilier's formula loses about half the digits for a flat triangle: an excess of order
    // sqrt(1e-16) of sides of order 0.1 rad; still near 0 against the 1e11 m^2 such sides span.
    EXPECT_LT(std::fabs(area), 1e6);  // square metres
  }
  EXPECT_TRUE(Reports().empty());
}

// Fault mended: the haversine term h is clamped into [0, 1]. For nearly antipodal corners,
// sin^2(dlambda/2) cos(phi1) cos(phi2) + sin^2(dphi/2) can round above 1, and the square root
// of 1 - h then failed the triangle.
TEST_F(SphericalArea, NearlyAntipodalCornersDoNotFailTheTriangle) {
  // Find latitudes where the unclamped term rounds above 1 for (0, lat) and (180, -lat).
  int found = 0;
  for (int i = 1; i < 900 && found < 5; ++i) {
    const double latitude = i * 0.1;
    const double phiP = DegToRad(latitude), phiQ = DegToRad(-latitude);
    const double sl = std::sin(DegToRad(0.0 - 180.0) / 2), sp = std::sin((phiP - phiQ) / 2);
    const double h = sl * sl * (std::cos(phiQ) * std::cos(phiP)) + sp * sp;
    if (!(h > 1)) continue;
    ++found;
    SCOPED_TRACE(latitude);
    const Point p1(0, latitude), p2(180, -latitude), p3(90, 0.5 * latitude);
    double sign = 0;
    const double area = SphericalTriangleArea(&p1, &p2, &p3, sign);
    EXPECT_TRUE(std::isfinite(area));
    EXPECT_TRUE(sign == 1.0 || sign == -1.0);
  }
  ASSERT_GT(found, 0) << "no latitude makes the unclamped haversine term exceed 1";
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SphericalArea, TriangleBadInputIsReportedAndGivesZero) {
  const Point good(0, 0), other(1, 1), third(2, 0);
  const Point nanPoint(std::numeric_limits<double>::quiet_NaN(), 1);
  const Point infPoint(1, std::numeric_limits<double>::infinity());
  const Point empty;
  const Point huge1(1.7e308, 0), huge2(-1.7e308, 1);
  struct Case {
    const char* name;
    const Point *p1, *p2, *p3;
    double a, b;
    const char* expected;
  };
  const Case cases[] = {
      {"null first point", nullptr, &other, &third, kA, kB, "Error Number \r\n\t91"},
      {"null third point", &good, &other, nullptr, kA, kB, "Error Number \r\n\t91"},
      {"NaN longitude", &nanPoint, &other, &third, kA, kB, "no finite coordinates"},
      {"infinite latitude", &good, &infPoint, &third, kA, kB, "no finite coordinates"},
      {"empty point", &good, &other, &empty, kA, kB, "no finite coordinates"},
      {"zero semi-major axis", &good, &other, &third, 0, kB, "semi-major axis"},
      {"negative semi-minor axis", &good, &other, &third, kA, -1, "semi-minor axis"},
      {"NaN axis", &good, &other, &third, std::numeric_limits<double>::quiet_NaN(), kB,
       "semi-major axis"},
      {"longitude difference overflows", &huge1, &huge2, &third, kA, kB, "Overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog_->Clear();
    double sign = 42;
    EXPECT_EQ(SphericalTriangleArea2(c.p1, c.p2, c.p3, sign, c.a, c.b), 0.0);
    EXPECT_EQ(sign, 42.0);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("\tSphericalTriangleArea2 MyGeometricOperations Line : "));
    EXPECT_THAT(Reports()[0], HasSubstr(c.expected));
  }
  dialog_->Clear();
  double sign = 42;
  EXPECT_EQ(SphericalTriangleArea(nullptr, &other, &third, sign), 0.0);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_THAT(Reports()[0], HasSubstr("\tSphericalTriangleArea MyGeometricOperations Line : "));
}

// ---------------------------------------------------------------------------------------------
// The polygon: worked cases.

TEST_F(SphericalArea, ClockwiseUnitSquareHasPositiveAreaAndCentroidAboveItsMiddle) {
  auto square = MakePolygon({{{0, 0}, {0, 1}, {1, 1}, {1, 0}}});
  double longitude = 0, latitude = 0;
  const double area = SphericalPolygonArea(square.get(), true, longitude, latitude);
  EXPECT_GT(area, 0);
  EXPECT_NEAR(area, GeographicLibArea(*square, SphereRadius(kA, kB)), 1e-9 * area);
  EXPECT_NEAR(longitude, 0.5, 1e-9);
  // The northern edge, a great circle, bulges polewards: the centroid lies slightly north.
  EXPECT_GT(latitude, 0.5);
  EXPECT_LT(latitude, 0.5 + 1e-3);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SphericalArea, CounterClockwiseSquareHasNegativeAreaAndNoCentroid) {
  auto clockwise = MakePolygon({{{0, 0}, {0, 1}, {1, 1}, {1, 0}}});
  auto counter = MakePolygon({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
  double lon = 0, lat = 0;
  const double positive = SphericalPolygonArea(clockwise.get(), false, lon, lat);
  const double negative = SphericalPolygonArea(counter.get(), true, lon, lat);
  EXPECT_LT(negative, 0);
  EXPECT_NEAR(negative, -positive, 1e-9 * positive);
  EXPECT_EQ(lon, NoValue);
  EXPECT_EQ(lat, NoValue);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SphericalArea, HoleIsSubtracted) {
  const std::vector<std::array<double, 2>> outer = {{0, 0}, {0, 2}, {2, 2}, {2, 0}};
  const std::vector<std::array<double, 2>> hole = {{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}};
  auto withHole = MakePolygon({outer, hole});
  auto outerOnly = MakePolygon({outer});
  auto holeAsExterior = MakePolygon({{{0.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}, {1.5, 0.5}}});
  double lon = 0, lat = 0;
  const double area = SphericalPolygonArea(withHole.get(), false, lon, lat);
  const double expected = SphericalPolygonArea(outerOnly.get(), false, lon, lat) -
                          SphericalPolygonArea(holeAsExterior.get(), false, lon, lat);
  EXPECT_NEAR(area, expected, 1e-9 * expected);
  EXPECT_NEAR(area, GeographicLibArea(*withHole, SphereRadius(kA, kB)), 1e-9 * area);
}

TEST_F(SphericalArea, CentroidOutputsUntouchedWhenNotWanted) {
  auto square = MakePolygon({{{0, 0}, {0, 1}, {1, 1}, {1, 0}}});
  double lon = 123.25, lat = -7.5;
  SphericalPolygonArea(square.get(), false, lon, lat);
  EXPECT_EQ(lon, 123.25);
  EXPECT_EQ(lat, -7.5);
  auto counter = MakePolygon({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}});
  SphericalPolygonArea2(counter.get(), false, lon, lat, kA, kB);
  EXPECT_EQ(lon, 123.25);
  EXPECT_EQ(lat, -7.5);
}

TEST_F(SphericalArea, GivenWgs1984AxesGiveTheSameBitsAsTheWgs1984Twin) {
  auto polygon = MakePolygon({StarRing(12.3, 45.6, 2.0, 37, 5), StarRing(20, 40, 1.0, 11, 6)});
  auto copy = std::static_pointer_cast<Polygon>(polygon->Clone());
  double lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0;
  const double wgs = SphericalPolygonArea(polygon.get(), true, lon1, lat1);
  const double given = SphericalPolygonArea2(copy.get(), true, lon2, lat2, kA, kB);
  EXPECT_EQ(given, wgs);
  EXPECT_EQ(lon2, lon1);
  EXPECT_EQ(lat2, lat1);
}

TEST_F(SphericalArea, EmptyPolygonHasNoAreaAndNoCentroid) {
  Polygon empty;
  double lon = 1, lat = 2;
  EXPECT_EQ(SphericalPolygonArea2(&empty, true, lon, lat, kA, kB), 0.0);
  EXPECT_EQ(lon, NoValue);
  EXPECT_EQ(lat, NoValue);
  EXPECT_TRUE(Reports().empty());
}

// ---------------------------------------------------------------------------------------------
// The polygon against the oracles.

TEST_F(SphericalArea, PolygonsMatchIndependentSphericalExcess) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::array<double, 2>>> rings;
    double a, b;
    double areaTolerance;  // relative
  };
  const std::vector<Case> cases = {
      {"small square 0.01 degree",
       {{{10, 50}, {10, 50.01}, {10.01, 50.01}, {10.01, 50}}},
       kA,
       kB,
       1e-7},
      {"one-degree square", {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}, kA, kB, 1e-10},
      {"large box 40 x 30 degrees", {{{-20, 10}, {-20, 40}, {20, 40}, {20, 10}}}, kA, kB, 1e-10},
      {"southern hemisphere triangle", {{{140, -30}, {150, -20}, {155, -35}}}, kA, kB, 1e-10},
      {"star of 50 vertices", {StarRing(-73.9, 40.7, 3.0, 50, 1)}, kA, kB, 1e-10},
      {"square with a hole",
       {{{0, 0}, {0, 2}, {2, 2}, {2, 0}}, {{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}}},
       kA,
       kB,
       1e-10},
      {"two exterior rings",
       {{{0, 0}, {0, 1}, {1, 1}, {1, 0}}, StarRing(30, -10, 4.0, 23, 2)},
       kA,
       kB,
       1e-10},
      {"two exterior rings, the first with a hole",
       {{{0, 0}, {0, 2}, {2, 2}, {2, 0}},
        {{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}},
        {{5, 5}, {5, 6}, {6, 6}, {6, 5}}},
       kA,
       kB,
       1e-10},
      {"near the north pole", {{{0, 85}, {60, 89}, {120, 88}, {100, 84}}}, kA, kB, 1e-10},
      {"star near the south pole", {StarRing(45, -86, 3.5, 50, 3)}, kA, kB, 1e-10},
      {"across the antimeridian, continuous longitudes",
       {{{178, -2}, {178, 2}, {182, 2}, {182, -2}}},
       kA,
       kB,
       1e-10},
      {"Mars", {StarRing(100, 20, 5.0, 50, 4)}, 3396190.0, 3376200.0, 1e-10},
      {"unit sphere", {{{0, 0}, {0, 30}, {30, 30}, {30, 0}}}, 1.0, 1.0, 1e-10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto polygon = MakePolygon(c.rings);
    const double radius = SphereRadius(c.a, c.b);
    double lon = 0, lat = 0;
    const double area = SphericalPolygonArea2(polygon.get(), true, lon, lat, c.a, c.b);
    const double geographicLib = GeographicLibArea(*polygon, radius);
    const OracleResult vector = VectorExcessOracle(*polygon, radius);
    EXPECT_NEAR(area, geographicLib, c.areaTolerance * std::fabs(geographicLib));
    EXPECT_NEAR(area, vector.area, c.areaTolerance * std::fabs(vector.area));
    EXPECT_NEAR(lon, vector.longitude, 1e-9);
    EXPECT_NEAR(lat, vector.latitude, 1e-9);
  }
  EXPECT_TRUE(Reports().empty());
}

// The components as the polygon operations cut them: the connected components, then every
// counter-clockwise ring that lies in no exterior ring, on its own.
std::vector<std::shared_ptr<Polygon>> ComponentsWithOrphanRings(const Polygon& polygon) {
  std::vector<std::shared_ptr<Polygon>> components = polygon.ConnectedComponents();
  std::vector<bool> owned(static_cast<std::size_t>(polygon.RingCount()), false);
  for (std::int32_t exterior : polygon.ExteriorRingIndices()) {
    owned[static_cast<std::size_t>(exterior)] = true;
    for (std::int32_t interior : polygon.InteriorRingIndices(exterior))
      owned[static_cast<std::size_t>(interior)] = true;
  }
  for (std::int32_t r = 0; r < polygon.RingCount(); ++r) {
    if (owned[static_cast<std::size_t>(r)] || !(polygon.RingAt(r).Area() < 0)) continue;
    auto orphan = std::make_shared<Polygon>();
    orphan->AddRing(polygon.RingAt(r));
    components.push_back(std::move(orphan));
  }
  return components;
}

// The composition of the polygon operation from the library's public operations: the
// fan of SphericalTriangleArea2 from each component's planar centroid, summed triangle by
// triangle, and the centroid of the unit-sphere vertex means of SphericalLatLongToCart and
// TriangleCentroid3D weighted by the triangles' areas (NoValue when the area is not positive).
struct FanResult {
  double area = 0, longitude = NoValue, latitude = NoValue;
};
FanResult FanComposition(const std::vector<std::shared_ptr<Polygon>>& components) {
  double area = 0, sx = 0, sy = 0, sz = 0;
  for (const auto& component : components) {
    const Point apex = component->Centroid();
    for (std::int32_t s = 0; s < component->SegmentCount(); ++s) {
      const Point f = component->SegmentAt(s).FromPoint(), t = component->SegmentAt(s).ToPoint();
      double sign = 0;
      const double triangle = SphericalTriangleArea2(&f, &t, &apex, sign, kA, kB);
      area = area + triangle;
      double x[3], y[3], z[3];
      SphericalLatLongToCart(f.X(), f.Y(), x[0], y[0], z[0], 1);
      SphericalLatLongToCart(t.X(), t.Y(), x[1], y[1], z[1], 1);
      SphericalLatLongToCart(apex.X(), apex.Y(), x[2], y[2], z[2], 1);
      double mx = 0, my = 0, mz = 0;
      TriangleCentroid3D(x[0], y[0], z[0], x[1], y[1], z[1], x[2], y[2], z[2], mx, my, mz);
      const double length = std::sqrt(mx * mx + my * my + mz * mz);
      sx = sx + mx / length * triangle;
      sy = sy + my / length * triangle;
      sz = sz + mz / length * triangle;
    }
  }
  FanResult result;
  result.area = area;
  if (area > 0)
    SphericalCartToLatLong(result.longitude, result.latitude, sx / area, sy / area, sz / area);
  return result;
}

// The polygon operation is this composition of the library's public operations: the
// fan of SphericalTriangleArea2 from each component's planar centroid, and the unit-sphere
// vertex means of SphericalLatLongToCart and TriangleCentroid3D. Its results are the same bits.
TEST_F(SphericalArea, PolygonGivesTheBitsOfItsFanComposition) {
  const std::vector<std::vector<std::vector<std::array<double, 2>>>> polygons = {
      {StarRing(-73.9, 40.7, 3.0, 50, 11)},
      {{{0, 0}, {0, 2}, {2, 2}, {2, 0}},
       {{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}},
       StarRing(30, -10, 4.0, 23, 12)},
      {StarRing(100, 80, 5.0, 50, 13)},
  };
  for (std::size_t k = 0; k < polygons.size(); ++k) {
    SCOPED_TRACE(k);
    auto polygon = MakePolygon(polygons[k]);
    const FanResult fan = FanComposition(polygon->ConnectedComponents());
    double lon = 0, lat = 0;
    EXPECT_EQ(SphericalPolygonArea2(polygon.get(), true, lon, lat, kA, kB), fan.area);
    EXPECT_EQ(lon, fan.longitude);
    EXPECT_EQ(lat, fan.latitude);
  }
  EXPECT_TRUE(Reports().empty());
}

// The polygon loop measures each side between the apex and a vertex once and hands it to the
// next triangle, reads a one-ring polygon without copying it, and keeps the corner values of a
// vertex shared by two segments. None of that may change a bit: on rings where the sharing
// starts, stops and restarts (a repeated vertex, a vertex 1e-13 degrees from the last, which
// makes a degenerate triangle, a true curve whose ends need not match the next line's bits, an
// orphan counter-clockwise ring, several components) the polygon gives exactly the sum of
// SphericalTriangleArea2 over the fan, triangle by triangle, and the centroid of that sum.
TEST_F(SphericalArea, PolygonLoopGivesTheBitsOfTheTriangleByTriangleFan) {
  auto withArc = std::make_shared<Polygon>();
  {
    Ring ring = MakeRing({{10, 10}, {10, 14}, {14, 14}});
    ring.AddSegment(std::make_unique<platform::CircularArc>(
        platform::CircularArc::FromThreePoints({14, 14}, {15.2, 12}, {14, 10})));
    ring.AddPoint({10, 10});
    withArc->AddRing(ring);
  }
  struct Case {
    const char* name;
    std::shared_ptr<Polygon> polygon;
  };
  const std::vector<Case> cases = {
      {"one clockwise ring of 50 vertices", MakePolygon({StarRing(151.2, -33.9, 2.5, 50, 21)})},
      {"one counter-clockwise ring (negative, no centroid)",
       MakePolygon({{{0, 0}, {1, 0}, {1.5, 0.7}, {1, 1}, {0, 1}}})},
      {"repeated vertex and a vertex 1e-13 degrees from the last",
       MakePolygon({{{0, 0}, {0, 1}, {0, 1}, {1, 1}, {1 + 1e-13, 1}, {1, 0.5}, {1, 0}}})},
      {"true curve", withArc},
      {"two exterior rings, a hole and an orphan counter-clockwise ring",
       MakePolygon({{{0, 0}, {0, 2}, {2, 2}, {2, 0}},
                    {{0.5, 0.5}, {1.5, 0.5}, {1.5, 1.5}, {0.5, 1.5}},
                    StarRing(30, 60, 4.0, 17, 22),
                    {{-20, -20}, {-18, -20}, {-18, -18}, {-20, -18}}})},
      {"three exterior rings, no hole (a multipart polygon)",
       MakePolygon({StarRing(12, 45, 0.2, 17, 23), StarRing(12.5, 45.1, 0.15, 13, 24),
                    StarRing(11.6, 44.8, 0.1, 9, 25)})},
      {"an exterior ring inside another, no hole",
       MakePolygon({{{0, 0}, {0, 4}, {4, 4}, {4, 0}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}})},
      {"two exterior rings and a flat ring", MakePolygon({{{0, 0}, {0, 1}, {1, 1}, {1, 0}},
                                                          {{3, 3}, {4, 4}, {5, 5}},
                                                          {{6, 0}, {6, 1}, {7, 1}, {7, 0}}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FanResult fan = FanComposition(ComponentsWithOrphanRings(*c.polygon));
    double lon = 0, lat = 0;
    EXPECT_EQ(SphericalPolygonArea2(c.polygon.get(), true, lon, lat, kA, kB), fan.area);
    EXPECT_EQ(lon, fan.longitude);
    EXPECT_EQ(lat, fan.latitude);
    EXPECT_EQ(SphericalPolygonArea2(c.polygon.get(), false, lon, lat, kA, kB), fan.area);
    double unsnappedLon = 0, unsnappedLat = 0;
    EXPECT_EQ(
        SphericalPolygonArea2Unsnapped(c.polygon.get(), true, unsnappedLon, unsnappedLat, kA, kB),
        fan.area);
    EXPECT_EQ(unsnappedLon, fan.longitude);
    EXPECT_EQ(unsnappedLat, fan.latitude);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SphericalArea, CentroidLiesOnTheAxesOfSymmetry) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::array<double, 2>>> rings;
    double longitude, latitude;  // NaN where the polygon is not symmetric about that line
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Case> cases = {
      {"rectangle about meridian 10 and the equator",
       {{{5, -5}, {5, 5}, {15, 5}, {15, -5}}},
       10,
       0},
      {"trapezoid about meridian -40", {{{-45, 20}, {-42, 30}, {-38, 30}, {-35, 20}}}, -40, nan},
      {"two squares mirrored about the equator",
       {{{0, 1}, {0, 3}, {2, 3}, {2, 1}}, {{0, -3}, {0, -1}, {2, -1}, {2, -3}}},
       1,
       0},
      {"square with a centred hole",
       {{{-10, -10}, {-10, 10}, {10, 10}, {10, -10}}, {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}}},
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto polygon = MakePolygon(c.rings);
    double lon = 0, lat = 0;
    SphericalPolygonArea(polygon.get(), true, lon, lat);
    if (!std::isnan(c.longitude)) {
      EXPECT_NEAR(lon, c.longitude, 1e-9);
    }
    if (!std::isnan(c.latitude)) {
      EXPECT_NEAR(lat, c.latitude, 1e-9);
    }
  }
}

TEST_F(SphericalArea, ReversingEveryRingNegatesTheArea) {
  auto polygon = MakePolygon({StarRing(5, 5, 2.0, 30, 8)});
  Polygon reversed;
  Ring ring = polygon->RingAt(0);
  ring.Reverse();
  reversed.AddRing(ring);
  double lon = 0, lat = 0;
  const double forward = SphericalPolygonArea(polygon.get(), false, lon, lat);
  const double backward = SphericalPolygonArea(&reversed, false, lon, lat);
  EXPECT_NEAR(backward, -forward, 1e-10 * forward);
}

// ---------------------------------------------------------------------------------------------
// Snapping and failures.

TEST_F(SphericalArea, GivenAxesSnapTheCallersPolygonAfterMeasuringIt) {
  auto polygon = MakePolygon({{{0.1234567890123, 0}, {0, 1}, {1, 1}, {1, 0}}});
  polygon->SetSpatialReference(platform::SpatialReference::FromEpsg(4326));
  auto unsnapped = std::static_pointer_cast<Polygon>(polygon->Clone());
  double lon = 0, lat = 0;

  const double withoutSnap = SphericalPolygonArea(unsnapped.get(), false, lon, lat);
  EXPECT_EQ(unsnapped->RingAt(0).PointAt(0).X, 0.1234567890123);  // not snapped

  const double withSnap = SphericalPolygonArea2(polygon.get(), false, lon, lat, kA, kB);
  EXPECT_EQ(withSnap, withoutSnap);  // measured on the components taken before the snap
  EXPECT_NEAR(polygon->RingAt(0).PointAt(0).X, 0.123456789, 1e-12);
  EXPECT_NE(polygon->RingAt(0).PointAt(0).X, 0.1234567890123);
}

// For a polygon of several exterior rings too, the snap comes after what is measured is taken, so
// the snapping operation measures what the one that leaves the polygon alone measures.
TEST_F(SphericalArea, SnappingAndNotSnappingMeasureTheSameUnsnappedPolygon) {
  auto polygon = MakePolygon({{{0.1234567890123, 0}, {0, 1}, {1, 1}, {1, 0}},
                              {{3.1234567890123, 0.5}, {3, 1.7}, {4.2, 1.9}, {4.3, 0.1}}});
  polygon->SetSpatialReference(platform::SpatialReference::FromEpsg(4326));
  auto kept = std::static_pointer_cast<Polygon>(polygon->Clone());
  double lon = 0, lat = 0, keptLon = 0, keptLat = 0;

  const double unsnapped =
      SphericalPolygonArea2Unsnapped(kept.get(), true, keptLon, keptLat, kA, kB);
  EXPECT_EQ(kept->RingAt(0).PointAt(0).X, 0.1234567890123);  // left as it was
  EXPECT_EQ(kept->RingAt(1).PointAt(0).X, 3.1234567890123);

  EXPECT_EQ(SphericalPolygonArea2(polygon.get(), true, lon, lat, kA, kB), unsnapped);
  EXPECT_EQ(lon, keptLon);
  EXPECT_EQ(lat, keptLat);
  EXPECT_NE(polygon->RingAt(1).PointAt(0).X, 3.1234567890123);  // snapped
  EXPECT_TRUE(Reports().empty());
}

TEST_F(SphericalArea, PolygonBadInputIsReportedAndGivesZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto withNaN = MakePolygon({{{0, 0}, {0, nan}, {1, 1}, {1, 0}}});
  auto withInfinity =
      MakePolygon({{{0, 0}, {0, 1}, {std::numeric_limits<double>::infinity(), 1}, {1, 0}}});
  auto good = MakePolygon({{{0, 0}, {0, 1}, {1, 1}, {1, 0}}});
  struct Case {
    const char* name;
    Polygon* polygon;
    double a, b;
    const char* expected;
  };
  const Case cases[] = {
      {"null polygon", nullptr, kA, kB, "Error Number \r\n\t91"},
      {"NaN vertex", withNaN.get(), kA, kB, "NaN or infinite coordinate"},
      {"infinite vertex", withInfinity.get(), kA, kB, "NaN or infinite coordinate"},
      {"zero semi-major axis", good.get(), 0, kB, "semi-major axis"},
      {"negative semi-minor axis", good.get(), kA, -kB, "semi-minor axis"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialog_->Clear();
    double lon = 11, lat = 22;
    EXPECT_EQ(SphericalPolygonArea2(c.polygon, true, lon, lat, c.a, c.b), 0.0);
    EXPECT_EQ(lon, 11.0);
    EXPECT_EQ(lat, 22.0);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_THAT(Reports()[0], HasSubstr("\tSphericalPolygonArea2 MyGeometricOperations Line : "));
    EXPECT_THAT(Reports()[0], HasSubstr(c.expected));
  }
  dialog_->Clear();
  double lon = 11, lat = 22;
  EXPECT_EQ(SphericalPolygonArea2Unsnapped(withNaN.get(), true, lon, lat, kA, kB), 0.0);
  EXPECT_EQ(lon, 11.0);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_THAT(Reports()[0], HasSubstr("\tSphericalPolygonArea2 MyGeometricOperations Line : "));
  dialog_->Clear();
  EXPECT_EQ(SphericalPolygonArea(nullptr, true, lon, lat), 0.0);
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_THAT(Reports()[0], HasSubstr("\tSphericalPolygonArea MyGeometricOperations Line : "));
}

// The vertex arrays of a ring, closing vertex included.
struct RingArrays {
  std::vector<double> x, y;
};
RingArrays ArraysOf(const Ring& ring) {
  RingArrays arrays;
  for (std::int32_t i = 0; i < ring.PointCount(); ++i) {
    arrays.x.push_back(ring.PointAt(i).X);
    arrays.y.push_back(ring.PointAt(i).Y);
  }
  return arrays;
}

// The failure text of a report (what follows its "Description" line).
std::string DescriptionOf(const std::string& report) {
  const std::size_t at = report.rfind("Description");
  return at == std::string::npos ? report : report.substr(at);
}

// Rings given as vertex arrays measure the bits of their polygon measured without centroid,
// and fail with the same report: one ring, clockwise rings none of which lies in another, or a
// shell with its holes.
TEST_F(SphericalArea, RingArraysGiveTheBitsOfTheirPolygon) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> jitter(-0.3, 0.3);
  quillon::test::XYs irregular;
  for (int k = 0; k < 57; ++k) {
    const double angle = -2 * 3.14159265358979323846 * k / 57;
    irregular.push_back({14.3 + (1 + jitter(random)) * std::cos(angle),
                         45.2 + (1 + jitter(random)) * std::sin(angle)});
  }
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const quillon::test::XYs square = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  struct Case {
    const char* name;
    std::vector<quillon::test::XYs> rings;
  };
  const std::vector<Case> cases = {
      {"a clockwise square", {square}},
      {"a counter-clockwise square", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}},
      {"a sliver", {{{10, 20}, {10.000001, 21}, {10.000002, 20}}}},
      {"an irregular ring of 57 vertices", {irregular}},
      {"across the antimeridian", {{{178, -1}, {178, 1}, {182, 1}, {182, -1}}}},
      {"near a pole", {{{0, 88.5}, {0, 89.5}, {90, 89.5}, {90, 88.5}}}},
      {"a NaN vertex", {{{0, 0}, {0, nan}, {1, 1}, {1, 0}}}},
      {"three islands", {square, irregular, {{5, 5}, {5, 7}, {6, 5}}}},
      {"an island with a NaN vertex", {square, {{5, 5}, {5, nan}, {6, 5}}}},
      {"a shell with two holes",
       {{{0, 0}, {0, 3}, {3, 3}, {3, 0}},
        {{1, 1}, {2, 1}, {2, 2}, {1, 2}},
        {{2.2, 2.2}, {2.8, 2.2}, {2.8, 2.8}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto polygon = MakePolygon(c.rings);
    RingArrays arrays;
    std::vector<std::size_t> sizes;
    for (std::int32_t r = 0; r < polygon->RingCount(); ++r) {
      const RingArrays ring = ArraysOf(polygon->RingAt(r));
      arrays.x.insert(arrays.x.end(), ring.x.begin(), ring.x.end());
      arrays.y.insert(arrays.y.end(), ring.y.begin(), ring.y.end());
      sizes.push_back(ring.x.size());
    }
    dialog_->Clear();
    double lon = 11, lat = 22;
    const double expected = SphericalPolygonArea2Unsnapped(polygon.get(), false, lon, lat, kA, kB);
    const std::vector<std::string> expectedReports = Reports();
    dialog_->Clear();
    // Each ring its own component, but a shell with holes one component.
    const bool oneComponent = polygon->RingCount() > 1 && polygon->RingAt(1).Area() < 0;
    const std::vector<std::size_t> components =
        oneComponent ? std::vector<std::size_t>{sizes.size()} : std::vector<std::size_t>(sizes.size(), 1);
    const double got = SphericalRingsArea2(arrays.x, arrays.y, sizes, components, kA, kB);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected))
        << got << " against " << expected;
    ASSERT_EQ(Reports().size(), expectedReports.size());
    for (std::size_t k = 0; k < expectedReports.size(); ++k) {
      EXPECT_THAT(Reports()[k], HasSubstr("\tSphericalPolygonArea2 MyGeometricOperations"));
      EXPECT_EQ(DescriptionOf(Reports()[k]), DescriptionOf(expectedReports[k]));
    }
  }
}

// Leaving the centroid out changes no area and no failure, degenerate polygons included: the
// centroid's own failures (a triangle whose corners average to the centre of the sphere, a
// non-finite mean) come after the area's, and a coordinate that would make the mean non-finite
// fails the fan's apex or a triangle first.
TEST_F(SphericalArea, LeavingOutTheCentroidChangesNeitherTheAreaNorItsFailures) {
  struct Case {
    const char* name;
    quillon::test::XYs points;
  };
  std::vector<Case> cases = {
      {"three collinear points", {{0, 0}, {1, 1}, {2, 2}}},
      {"every vertex the same", {{5, 5}, {5, 5}, {5, 5}}},
      {"a spike folding back", {{0, 0}, {0, 1}, {0, 2}, {0, 1}}},
      {"through both poles", {{0, -90}, {0, 90}, {180, 90}, {180, -90}}},
      {"corners 120 degrees apart on the equator", {{0, 0}, {120, 0}, {240, 0}}},
      {"antipodal corners", {{0, 0}, {90, 0}, {180, 0}, {270, 0}}},
      {"a longitude too large for radians", {{0, 0}, {0, 1}, {1e308, 1}, {1, 0}}},
      {"a latitude too large for radians", {{0, 0}, {0, 1e308}, {1, 1}, {1, 0}}},
  };
  // Rings of many lines, measured in several blocks of triangles: whole, with a repeated
  // vertex (a triangle of no area, after which the apex side is measured anew) in a later
  // block, and with a vertex too large for radians in a later block.
  const auto circle = [](int count) {
    quillon::test::XYs points;
    for (int k = 0; k < count; ++k) {
      const double angle = -2 * 3.141592653589793 * k / count;  // clockwise
      points.push_back({10 + 3 * std::cos(angle), 40 + 2 * std::sin(angle)});
    }
    return points;
  };
  std::vector<Case> rings = {{"a ring of 30 lines", circle(30)},
                             {"a repeated vertex after the first block", circle(30)},
                             {"a vertex too large for radians in the third block", circle(30)}};
  rings[1].points.insert(rings[1].points.begin() + 11, rings[1].points[10]);
  rings[2].points[19][1] = 1e308;
  cases.insert(cases.end(), rings.begin(), rings.end());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto polygon = MakePolygon({c.points});
    dialog_->Clear();
    double lon = 0, lat = 0;
    const double with = SphericalPolygonArea2Unsnapped(polygon.get(), true, lon, lat, kA, kB);
    const std::vector<std::string> withReports = Reports();
    dialog_->Clear();
    const double without = SphericalPolygonArea2Unsnapped(polygon.get(), false, lon, lat, kA, kB);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(with), std::bit_cast<std::uint64_t>(without));
    ASSERT_EQ(Reports().size(), withReports.size());
    for (std::size_t k = 0; k < withReports.size(); ++k)
      EXPECT_EQ(DescriptionOf(Reports()[k]), DescriptionOf(withReports[k]));
  }
}

}  // namespace
