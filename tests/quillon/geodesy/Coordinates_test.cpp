// Tests of the sphere and spheroid coordinate conversions: poles, centre and axis points,
// agreement with GeographicLib's geocentric conversion, round trips (Bowring's one-pass
// accuracy quantified), the sphere as a spheroid with a = b, and the failure reports.
#include "quillon/geodesy/Coordinates.h"

#include <gtest/gtest.h>
#include <GeographicLib/Geocentric.hpp>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>

#include "quillon/geodesy/Angles.h"
#include "support/RecordingReports.h"

namespace quillon::MyGeometricOperations {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kA = 6378137;
constexpr double kB = 6356752.31424518;

double LongitudeGap(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

class Coordinates : public quillon::test::RecordingReportsTest {
 protected:
  // The one report shown, from `operation` with its line named, with `number` and a
  // description holding `text`.
  void ExpectOneReport(const std::string& operation, int number, const std::string& text) {
    RecordingReportsTest::ExpectOneReport(operation + " MyGeometricOperations Line : ", number,
                                          ::testing::HasSubstr(text));
  }
  bool NoReports() const { return dialog_->Shown().empty(); }
};

TEST_F(Coordinates, TriangleCentroid3DIsTheMeanOfEachCoordinate) {
  double x = 0, y = 0, z = 0;
  TriangleCentroid3D(1, 2, 3, 4, 5, 6, 7, 8, 10, x, y, z);
  EXPECT_EQ(x, 4.0);
  EXPECT_EQ(y, 5.0);
  EXPECT_EQ(z, 19.0 / 3);
  TriangleCentroid3D(0.1, 0, 0, 0.2, 0, 0, 0.3, 0, 0, x, y, z);
  EXPECT_EQ(x, (0.1 + 0.2 + 0.3) / 3);  // summed left to right
  EXPECT_TRUE(NoReports());
}

TEST_F(Coordinates, EquatorOnTheUnitSphereHasATinyZFromTheLibraryPi) {
  double x = 9, y = 9, z = 9;
  SphericalLatLongToCart(0, 0, x, y, z, 1);
  EXPECT_EQ(x, 1.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(z, std::cos(1.570796326794895));
  EXPECT_GT(z, 1e-15);
  EXPECT_LT(z, 2e-15);
  EXPECT_TRUE(NoReports());
}

TEST_F(Coordinates, SphericalCartToLatLongOfPolesCentreAndAxes) {
  struct Case {
    double x, y, z, longitude, latitude;
  };
  const Case cases[] = {
      {0, 0, 1, 0, 90}, {0, 0, -1, 0, -90}, {0, 0, 0, 0, 90},   {-1, 0, 0, 180, 0},
      {1, 0, 0, 0, 0},  {0, 1, 0, 90, 0},   {0, -1, 0, -90, 0}, {0, 0, 7e6, 0, 90},
  };
  for (const Case& c : cases) {
    double longitude = -1, latitude = -1;
    SphericalCartToLatLong(longitude, latitude, c.x, c.y, c.z);
    EXPECT_EQ(longitude, c.longitude) << c.x << " " << c.y << " " << c.z;
    EXPECT_EQ(latitude, c.latitude) << c.x << " " << c.y << " " << c.z;
  }
  EXPECT_TRUE(NoReports());
}

TEST_F(Coordinates, SphereRoundTripAndDirectionOnly) {
  std::mt19937_64 rng(2101);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-89.999, 89.999);
  for (int i = 0; i < 2000; ++i) {
    const double longitude = lon(rng), latitude = lat(rng);
    double x, y, z, backLongitude, backLatitude;
    SphericalLatLongToCart(longitude, latitude, x, y, z, 6371000);
    EXPECT_NEAR(std::hypot(std::hypot(x, y), z), 6371000, 1e-6);
    SphericalCartToLatLong(backLongitude, backLatitude, x * 3, y * 3, z * 3);  // any radius
    EXPECT_LT(LongitudeGap(backLongitude, longitude), 1e-9) << longitude << " " << latitude;
    EXPECT_NEAR(backLatitude, latitude, 1e-12) << longitude << " " << latitude;
  }
  EXPECT_TRUE(NoReports());
}

// Against GeographicLib's geocentric conversion; the library's Pi moves a point by ~1e-8 m.
TEST_F(Coordinates, SpheroidalLatLongToCartAgreesWithGeographicLib) {
  struct Spheroid {
    double a, b;
  };
  const Spheroid spheroids[] = {{kA, kB}, {3396190, 3376200}, {6371000, 6371000}};
  std::mt19937_64 rng(2102);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-90, 90), height(-1000, 9000);
  for (const Spheroid& s : spheroids) {
    const GeographicLib::Geocentric oracle(s.a, (s.a - s.b) / s.a);
    for (int i = 0; i < 1000; ++i) {
      const double longitude = lon(rng), latitude = lat(rng), h = i % 2 ? height(rng) : 0;
      double x, y, z, ox, oy, oz;
      SpheroidalLatLongToCart(longitude, latitude, x, y, z, s.a, s.b, h);
      oracle.Forward(latitude, longitude, h, ox, oy, oz);
      EXPECT_NEAR(x, ox, 1e-6) << s.a << " " << longitude << " " << latitude;
      EXPECT_NEAR(y, oy, 1e-6) << s.a << " " << longitude << " " << latitude;
      EXPECT_NEAR(z, oz, 1e-6) << s.a << " " << longitude << " " << latitude;
    }
  }
  EXPECT_TRUE(NoReports());
}

TEST_F(Coordinates, SpheroidalNorthPoleAndPolarAxis) {
  double x = 9, y = 9, z = 9;
  SpheroidalLatLongToCart(0, 90, x, y, z, kA, kB, 0);
  EXPECT_EQ(x, 0.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_NEAR(z, kB, 1e-8);

  double longitude = -1, latitude = -1;
  SpheroidalCartToLatLong(longitude, latitude, 0, 0, kB, kA, kB);
  EXPECT_EQ(longitude, 0.0);
  EXPECT_NEAR(latitude, 90, 1e-12);
  // Regression: cos(theta) of the library's Pi / 2 is not 0, and taken literally Bowring's
  // distance-from-axis term turned the south pole into latitude 270 and the centre into 180.
  SpheroidalCartToLatLong(longitude, latitude, 0, 0, -kB, kA, kB);
  EXPECT_EQ(longitude, 0.0);
  EXPECT_EQ(latitude, -90.0);
  SpheroidalCartToLatLong(longitude, latitude, 0, 0, 0, kA, kB);
  EXPECT_EQ(longitude, 0.0);
  EXPECT_EQ(latitude, 90.0);  // as the sphere routine gives for the centre
  EXPECT_TRUE(NoReports());
}

// Bowring's formula in one pass: for points on the surface (h = 0) the latitude comes back
// within 1e-12 degrees (about 0.1 micrometre; the largest error seen over 100,000 random
// points is 2.4e-13 degrees) and the longitude within rounding; at 10 km height within 1e-9
// degrees (0.1 mm).
TEST_F(Coordinates, SpheroidRoundTripWithinBowringAccuracy) {
  std::mt19937_64 rng(2103);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-90, 90);
  double largest = 0;
  for (int i = 0; i < 20000; ++i) {
    const double longitude = lon(rng), latitude = lat(rng);
    const double h = i % 4 == 3 ? 10000 : 0;
    double x, y, z, backLongitude, backLatitude;
    SpheroidalLatLongToCart(longitude, latitude, x, y, z, kA, kB, h);
    SpheroidalCartToLatLong(backLongitude, backLatitude, x, y, z, kA, kB);
    const double tolerance = h == 0 ? 1e-12 : 1e-9;
    EXPECT_NEAR(backLatitude, latitude, tolerance) << longitude << " " << latitude;
    EXPECT_LT(LongitudeGap(backLongitude, longitude), 1e-11) << longitude << " " << latitude;
    if (h == 0) largest = std::max(largest, std::fabs(backLatitude - latitude));
  }
  EXPECT_GT(largest, 0.0);  // one pass, not exact
  EXPECT_TRUE(NoReports());
}

// With a = b the spheroid routines reduce to the sphere routines bit for bit.
TEST_F(Coordinates, SpheroidWithEqualAxesIsTheSphere) {
  std::mt19937_64 rng(2104);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-90, 90);
  for (int i = 0; i < 500; ++i) {
    const double longitude = lon(rng), latitude = lat(rng);
    double sx, sy, sz, ex, ey, ez;
    SphericalLatLongToCart(longitude, latitude, sx, sy, sz, 6371000);
    SpheroidalLatLongToCart(longitude, latitude, ex, ey, ez, 6371000, 6371000, 0);
    EXPECT_EQ(sx, ex);
    EXPECT_EQ(sy, ey);
    EXPECT_EQ(sz, ez);
    double sLon, sLat, eLon, eLat;
    SphericalCartToLatLong(sLon, sLat, sx, sy, sz);
    SpheroidalCartToLatLong(eLon, eLat, sx, sy, sz, 6371000, 6371000);
    EXPECT_EQ(sLon, eLon);
    EXPECT_EQ(sLat, eLat);
  }
  EXPECT_TRUE(NoReports());
}

TEST_F(Coordinates, BadInputIsReportedAndLeavesOutputsUnwritten) {
  double x = 7, y = 8, z = 9, longitude = 7, latitude = 8;
  auto expectUntouched = [&] {
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(z, 9);
    EXPECT_EQ(longitude, 7);
    EXPECT_EQ(latitude, 8);
  };

  SpheroidalLatLongToCart(10, 20, x, y, z, 0, kB, 0);
  ExpectOneReport("SpheroidalLatLongToCart", 5, "semi-major axis must be a finite number");
  SpheroidalLatLongToCart(10, 20, x, y, z, kA, -1, 0);
  ExpectOneReport("SpheroidalLatLongToCart", 5, "semi-minor axis must be a finite number");
  SpheroidalLatLongToCart(10, kNaN, x, y, z, kA, kB, 0);
  ExpectOneReport("SpheroidalLatLongToCart", 5, "Coordinate is not a finite number: latitude");
  SpheroidalLatLongToCart(10, 20, x, y, z, kA, kB, kNaN);
  ExpectOneReport("SpheroidalLatLongToCart", 5, "Height is not a finite number");
  SpheroidalCartToLatLong(longitude, latitude, 1, 2, 3, kA, 0);
  ExpectOneReport("SpheroidalCartToLatLong", 5, "semi-minor axis must be a finite number");
  SpheroidalCartToLatLong(longitude, latitude, 1, 2, 3, kNaN, kB);
  ExpectOneReport("SpheroidalCartToLatLong", 5, "semi-major axis must be a finite number");
  SpheroidalCartToLatLong(longitude, latitude, 1, kNaN, 3, kA, kB);
  ExpectOneReport("SpheroidalCartToLatLong", 5, "Coordinate is not a finite number: Y");
  SphericalLatLongToCart(std::numeric_limits<double>::infinity(), 0, x, y, z, 1);
  ExpectOneReport("SphericalLatLongToCart", 5, "Coordinate is not a finite number: longitude");
  SphericalLatLongToCart(0, 0, x, y, z, -1);
  ExpectOneReport("SphericalLatLongToCart", 5, "sphere radius must be a finite number");
  SphericalCartToLatLong(longitude, latitude, 1e200, 1e200, 0);  // X^2 + Y^2 overflows
  ExpectOneReport("SphericalCartToLatLong", 6, "Overflow");
  TriangleCentroid3D(1, 2, 3, kNaN, 2, 3, 1, 2, 3, x, y, z);
  ExpectOneReport("TriangleCentroid3D", 5, "Coordinate is not a finite number: x2");
  expectUntouched();
}

TEST_F(Coordinates, AnOverflowKeepsTheOutputsWrittenBeforeIt) {
  double x = 7, y = 8, z = 9;
  TriangleCentroid3D(1, 1e308, 3, 2, 1e308, 3, 3, 0, 3, x, y, z);
  ExpectOneReport("TriangleCentroid3D", 6, "Overflow");
  EXPECT_EQ(x, 2.0);  // written before the failing y
  EXPECT_EQ(y, 8.0);
  EXPECT_EQ(z, 9.0);
}

}  // namespace
}  // namespace quillon::MyGeometricOperations
