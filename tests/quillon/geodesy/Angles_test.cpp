// Tests of the angle operations: conversions with the library's Pi (exact bits), the
// quadrant-aware arc tangent, the planar bearing, and the failure reports.
#include "quillon/geodesy/Angles.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "support/RecordingReports.h"

namespace quillon::MyGeometricOperations {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Unlike ==, comparing bit patterns tells -0.0 from 0.0 and makes any last-bit difference fail.
std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

class Angles : public quillon::test::RecordingReportsTest {
 protected:
  // The one report shown, from `operation` with its line named, with `number` and a
  // description holding `text`.
  void ExpectOneReport(const std::string& operation, int number, const std::string& text) {
    // Prefixes the operation with the tag the reports use and matches the description by
    // substring, so only its key phrase needs to appear.
    RecordingReportsTest::ExpectOneReport(operation + " MyGeometricOperations Line : ", number,
                                          ::testing::HasSubstr(text));
  }
};

TEST_F(Angles, ConstantsHaveTheirStoredBits) {
  // Pins the stored constants bit for bit. The inequality below shows that the semi-minor axis is
  // a stored figure, not one derived from the semi-major axis and the inverse flattening.
  EXPECT_EQ(Bits(Pi), 0x400921FB54442D11u);
  EXPECT_EQ(Bits(TwoPi), 0x401921FB54442D11u);
  EXPECT_EQ(TwoPi, 2 * Pi);
  EXPECT_EQ(Wgs84SemiMinorAxis, 6356752.31424518);
  EXPECT_NE(Wgs84SemiMinorAxis, Wgs84SemiMajorAxis * (1 - 1 / Wgs84InverseFlattening));
  EXPECT_EQ(NoValue, -9999.0);
}

TEST_F(Angles, ConversionsUseTheLibraryPi) {
  // The library's Pi is the shorter 3.14159265358979 and not M_PI, so 180 degrees converts to
  // exactly that value and 90 degrees to half of it.
  EXPECT_EQ(Bits(DegToRad(180)), Bits(3.14159265358979));
  EXPECT_EQ(Bits(AsRadians(180)), Bits(3.14159265358979));
  EXPECT_EQ(RadToDeg(3.14159265358979), 180.0);
  EXPECT_EQ(AsDegrees(3.14159265358979), 180.0);
  EXPECT_EQ(DegToRad(90), 1.570796326794895);
  EXPECT_NE(DegToRad(180), M_PI);
  EXPECT_TRUE(Reports().empty());
}

// DegToRad multiplies first and AsRadians divides first; the two orders differ in the last
// bit for some angles, and each operation must keep its own.
TEST_F(Angles, DegToRadAndAsRadiansKeepTheirOrderOfOperations) {
  int differing = 0;
  // About 3900 angles from -720 to 720. Each operation must match its own formula bit for bit, and
  // a nonzero count of differing angles proves the sample can tell the two orders apart.
  for (double d = -720; d <= 720; d += 0.37) {
    EXPECT_EQ(Bits(DegToRad(d)), Bits((d * Pi) / 180)) << d;
    EXPECT_EQ(Bits(AsRadians(d)), Bits((d / 180) * Pi)) << d;
    EXPECT_EQ(Bits(RadToDeg(d)), Bits((d * 180) / Pi)) << d;
    EXPECT_EQ(Bits(AsDegrees(d)), Bits(RadToDeg(d))) << d;
    if (DegToRad(d) != AsRadians(d)) ++differing;
  }
  EXPECT_GT(differing, 0);
}

TEST_F(Angles, Atan2Cases) {
  // The rules the cases set: x = 0 gives plus or minus half the library's Pi, y = 0 with x < 0
  // gives +Pi, and the left half-plane uses Pi minus the arc tangent of |y/x|, so (3, -4) gives Pi
  // - atan(0.75). The origin gives 0 with no report.
  const double atn1 = std::atan(1.0);
  struct Case {
    double y, x, expected;
  };
  const Case cases[] = {
      {0, 0, 0},
      {1, 0, 1.570796326794895},
      {-1, 0, -1.570796326794895},
      {0, -1, 3.14159265358979},
      {-0.0, -1, 3.14159265358979},
      {1, -1, Pi - atn1},
      {-1, -1, -(Pi - atn1)},
      {1, 1, atn1},
      {-1, 1, -atn1},
      {0, 5, 0},
      {-0.0, 0, 0},
      {3, -4, Pi - std::atan(0.75)},
  };
  for (const Case& c : cases) {
    // Adding 0.0 turns -0.0 into +0.0, so these rows ignore the sign of a zero result; the check
    // after the loop pins the sign for (-0.0, -1).
    EXPECT_EQ(Bits(atan2(c.y, c.x) + 0.0), Bits(c.expected + 0.0)) << c.y << ", " << c.x;
  }
  EXPECT_EQ(Bits(atan2(-0.0, -1)), Bits(Pi));  // +Pi, never -Pi
  EXPECT_TRUE(Reports().empty());
}

// All quadrants against the standard arc tangent; the results differ only by the library's Pi.
TEST_F(Angles, Atan2AgreesWithTheStandardArcTangentInEveryQuadrant) {
  // Steps of 0.25 are exact in binary, so the grid hits both axes and the origin exactly.
  for (double y = -5; y <= 5; y += 0.25) {
    for (double x = -5; x <= 5; x += 0.25) {
      const double r = atan2(y, x);
      EXPECT_GT(r, -Pi) << y << ", " << x;
      EXPECT_LE(r, Pi) << y << ", " << x;
      if (y == 0 && x == 0) continue;
      // The gap of about 3.2e-15 between M_PI and the library's Pi falls inside the 1e-14
      // tolerance.
      EXPECT_NEAR(r, y == 0 && x < 0 ? M_PI : std::atan2(y, x), 1e-14) << y << ", " << x;
    }
  }
}

TEST_F(Angles, CalcBearing2Cases) {
  const platform::Point origin(0, 0);
  struct Case {
    // Bearings run clockwise from the +Y axis in degrees: east 90, south 180, west 270; (3, 4)
    // gives atan2(3, 4) in degrees, about 36.87.
    double x, y, expected, tolerance;
  };
  const Case cases[] = {
      {0, 1, 0, 0},      {1, 0, 90, 0},        {0, -1, 180, 0},
      {-1, 0, 270, 0},   {-1, 1, 315, 1e-12},  {1, -1, 135, 1e-12},
      {1, 1, 45, 1e-12}, {-1, -1, 225, 1e-12}, {3, 4, std::atan2(3.0, 4.0) * 180 / M_PI, 1e-12},
  };
  for (const Case& c : cases) {
    const platform::Point to(c.x, c.y);
    const double bearing = CalcBearing2(&origin, &to);
    EXPECT_NEAR(bearing, c.expected, c.tolerance) << c.x << ", " << c.y;
    // Rows with zero tolerance are also compared bit for bit, so east must give exactly 90.0.
    if (c.tolerance == 0) {
      EXPECT_EQ(Bits(bearing), Bits(c.expected)) << c.x << ", " << c.y;
    }
  }
  // The first point is the origin of the direction, in any position of the plane.
  const platform::Point from(500000, 4000000), east(500010, 4000000);
  EXPECT_EQ(CalcBearing2(&from, &east), 90.0);
  EXPECT_EQ(CalcBearing2(&east, &from), 270.0);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(Angles, CalcBearing2OfCoincidentPointsIsNoValueWhateverTheirZ) {
  // Only X and Y decide whether points coincide; a different Z still gives NoValue and not a
  // bearing.
  platform::Point p(12.5, -3), q(12.5, -3);
  p.SetZ(1);
  q.SetZ(200);
  EXPECT_EQ(CalcBearing2(&p, &q), -9999.0);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(Angles, ConversionFailuresReportAndReturnTheExpressionValue) {
  // Conversions report and still return what the expression gave: NaN stays NaN, and 1e307 times
  // 180 overflows to infinity.
  EXPECT_TRUE(std::isnan(DegToRad(kNaN)));
  ExpectOneReport("DegToRad", 5, "Angle is not a finite number");
  EXPECT_EQ(RadToDeg(1e307), kInf);
  ExpectOneReport("RadToDeg", 6, "Overflow");
  EXPECT_EQ(AsDegrees(-1e307), -kInf);
  ExpectOneReport("AsDegrees", 6, "Overflow");
  EXPECT_EQ(AsRadians(kInf), kInf);
  ExpectOneReport("AsRadians", 5, "Angle is not a finite number");
}

TEST_F(Angles, Atan2FailuresReportAndReturnZero) {
  // Unlike the conversions, atan2 returns 0 when it fails.
  EXPECT_EQ(atan2(kNaN, 1), 0.0);
  ExpectOneReport("atan2", 5, "Argument is not a finite number: y of atan2");
  EXPECT_EQ(atan2(1, -kInf), 0.0);
  ExpectOneReport("atan2", 5, "Argument is not a finite number: x of atan2");
  EXPECT_EQ(atan2(1e300, 1e-300), 0.0);  // the quotient overflows
  ExpectOneReport("atan2", 6, "Overflow");
}

TEST_F(Angles, CalcBearing2FailuresReportAndReturnZero) {
  const platform::Point p(1, 2);
  // A null point is named in the report as the first or the second, and the result is 0, not
  // NoValue.
  EXPECT_EQ(CalcBearing2(nullptr, &p), 0.0);
  ExpectOneReport("CalcBearing2", 91, "the first point");
  EXPECT_EQ(CalcBearing2(&p, nullptr), 0.0);
  ExpectOneReport("CalcBearing2", 91, "the second point");
  // A default point has non-finite coordinates, and the report names X of the second point.
  const platform::Point empty;
  EXPECT_EQ(CalcBearing2(&p, &empty), 0.0);
  ExpectOneReport("CalcBearing2", 5, "Coordinate is not a finite number: X of the second point");
  // The difference -2e308 overflows to infinity even though both inputs are finite.
  const platform::Point far(1e308, 0), farWest(-1e308, 1);
  EXPECT_EQ(CalcBearing2(&far, &farWest), 0.0);
  ExpectOneReport("CalcBearing2", 6, "Overflow");
  // dy is -1e-300, so dividing 1e10 by it gives about -1e310, beyond any double.
  const platform::Point nearlySouth(0, 1e-300), farEast(1e10, 0);
  EXPECT_EQ(CalcBearing2(&nearlySouth, &farEast), 0.0);  // dx / dy overflows
  ExpectOneReport("CalcBearing2", 6, "Overflow");
}

}  // namespace
}  // namespace quillon::MyGeometricOperations
