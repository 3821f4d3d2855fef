// Tests of the Vincenty inverse and direct solutions against GeographicLib (Karney), the
// fallback for pairs the iteration does not solve, the wrapped longitude difference, the
// polyline of points along a geodesic, and the failure reports.
#include "quillon/geodesy/Vincenty.h"

#include <gtest/gtest.h>
#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/spatialref/SpatialReference.h"
#include "quillon/geodesy/Angles.h"
#include "support/RecordingReports.h"

namespace quillon::MyGeometricOperations {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// The WGS 1984 semi-axes, handed to the members that take axes. The oracle for the fixed member is
// built from the flattening instead.
constexpr double kA = 6378137;
constexpr double kB = 6356752.31424518;
// Mars semi-axes. Swapped, they also make the minor-larger-than-major fault.
constexpr double kMarsA = 3396190;
constexpr double kMarsB = 3376200;

// Vincenty's own accuracy is about 0.1 mm; the fallback (Karney) is checked to 1 mm.
constexpr double kDistanceTolerance = 1e-4;  // metres
// Pairs solved by the fallback are held to 1 mm; every other pair is held to 0.1 mm.
constexpr double kFallbackTolerance = 1e-3;  // metres
constexpr double kAzimuthTolerance = 1e-8;   // degrees
// Within about 500 km of the antipode the azimuths are ill-conditioned: the largest gap seen
// over 200,000 random WGS 1984 pairs is 3.1e-8 degrees, all of them beyond 19,700 km.
constexpr double kNearAntipodalAzimuthTolerance = 1e-7;
// An oracle distance above this switches to kNearAntipodalAzimuthTolerance; 19,500 km is about 500
// km short of the antipode on WGS 1984.
constexpr double kNearAntipodalDistance = 19.5e6;

// std::remainder brings the difference into [-180, 180], so 359.9999 and 0.0001 are 0.0002 apart,
// not 359.9998.
double AngleGap(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

// The three outputs of an inverse solution: distance in metres, then the azimuths at the start and
// at the end in degrees.
struct Solution {
  double distance, startAzimuth, endAzimuth;
};

// GeographicLib takes latitude before longitude, while every helper here takes longitude first;
// the order is swapped only in this call. f is the flattening, not the semi-minor axis.
Solution Karney(double a, double f, double lon1, double lat1, double lon2, double lat2) {
  const GeographicLib::Geodesic geodesic(a, f);
  Solution s{};
  geodesic.Inverse(lat1, lon1, lat2, lon2, s.distance, s.startAzimuth, s.endAzimuth);
  return s;
}

Solution KarneyWgs84(double lon1, double lat1, double lon2, double lat2) {
  return Karney(kA, 1 / 298.257223563, lon1, lat1, lon2, lat2);
}

// Drives the member with a fixed spheroid, which returns the distance and writes both azimuths
// through its reference parameters.
Solution Ours(double lon1, double lat1, double lon2, double lat2) {
  Solution s{};
  s.distance = DistanceVincentyNumbers(lon1, lat1, lon2, lat2, s.startAzimuth, s.endAzimuth);
  return s;
}

// The same call, but with explicit semi-major and semi-minor axes.
Solution Ours2(double lon1, double lat1, double lon2, double lat2, double a, double b) {
  Solution s{};
  s.distance = DistanceVincentyNumbers2(lon1, lat1, lon2, lat2, s.startAzimuth, s.endAzimuth, a, b);
  return s;
}

// Compares a solution with the oracle: distance, and both azimuths unless asked not to.
void ExpectAgrees(const Solution& ours, const Solution& oracle, double distanceTolerance,
                  double azimuthTolerance, const std::string& what) {
  EXPECT_NEAR(ours.distance, oracle.distance, distanceTolerance) << what;
  // Both azimuths must lie in [0, 360) even when they are not compared with the oracle.
  EXPECT_GE(ours.startAzimuth, 0) << what;
  EXPECT_LT(ours.startAzimuth, 360) << what;
  EXPECT_GE(ours.endAzimuth, 0) << what;
  EXPECT_LT(ours.endAzimuth, 360) << what;
  // A tolerance of 0 skips the azimuth comparison; the table passes it only for the rows that
  // start at a pole.
  if (azimuthTolerance > 0) {
    EXPECT_LE(AngleGap(ours.startAzimuth, oracle.startAzimuth), azimuthTolerance) << what;
    EXPECT_LE(AngleGap(ours.endAzimuth, oracle.endAzimuth), azimuthTolerance) << what;
  }
}

// The base fixture records reports instead of showing them. Its dialog_ lists each report in
// Shown(), and Clear() empties that list.
class Vincenty : public quillon::test::RecordingReportsTest {
 protected:
  // Every success test ends with this, so a member that solved correctly but also reported
  // something still fails.
  bool NoReports() const { return dialog_->Shown().empty(); }

  // Checks the one report shown: its location names the operation and a line of Vincenty.cpp
  // that holds `sourceText` (the check that raised), its number and its description.
  void ExpectOneReport(const std::string& operation, int number, const std::string& description,
                       const std::string& sourceText) {
    // The base checks the one report's location prefix, number and description start. It returns
    // the Vincenty.cpp line number taken from the report, which must be positive.
    const int line = RecordingReportsTest::ExpectOneReport(
        operation + " MyGeometricOperations Line : ", number, ::testing::StartsWith(description));
    ASSERT_GT(line, 0);
    // The line must contain sourceText, which ties the report to the check that raised it rather
    // than to any other check with the same message.
    EXPECT_NE(SourceLine(line).find(sourceText), std::string::npos)
        << "line " << line << ": " << SourceLine(line);
  }

  // Returns line `number` (counting from 1) of quillon/geodesy/Vincenty.cpp. The path is built by
  // cutting __FILE__ at its tests/quillon/geodesy/ part; the loop body is empty because
  // std::getline does the reading.
  static std::string SourceLine(int number) {
    std::string path = __FILE__;
    path = path.substr(0, path.rfind("tests/quillon/geodesy/")) + "quillon/geodesy/Vincenty.cpp";
    std::ifstream in(path);
    std::string line;
    for (int i = 0; i < number && std::getline(in, line); ++i) {
    }
    return line;
  }
};

// ---------------------------------------------------------------------------------------------
// Inverse problem

TEST_F(Vincenty, InverseAgreesWithGeographicLibOnATableOfPairs) {
  struct Case {
    const char* name;
    double lon1, lat1, lon2, lat2;
    double azimuthTolerance;
  };
  // The rows cover short, long, meridional, equatorial, antimeridian, polar and near-antipodal
  // pairs. Only the near-antipodal rows get the looser azimuth tolerance, and the two rows
  // starting at the north pole skip the azimuths.
  const Case cases[] = {
      {"one metre", 10, 50, 10.000014, 50, kAzimuthTolerance},
      {"one kilometre", -3.7, 40.4, -3.71, 40.407, kAzimuthTolerance},
      {"long: New York to Singapore", -73.78, 40.64, 103.99, 1.36, kAzimuthTolerance},
      {"long: southern ocean", 150, -60, -60, -40, kAzimuthTolerance},
      {"meridional northward", 0, 10, 0, 60, kAzimuthTolerance},
      {"meridional southward", 30, 45, 30, -45, kAzimuthTolerance},
      {"meridional over the pole", 0, 80, 180, 70, kAzimuthTolerance},
      {"equatorial", 0, 0, 100, 0, kAzimuthTolerance},
      {"equatorial westward", 20, 0, -150, 0, kAzimuthTolerance},
      {"near-antipodal, converging", 0, 30, 179, -29.5, kNearAntipodalAzimuthTolerance},
      {"near-antipodal high latitude", 10, 70, -170.5, -69.9, kNearAntipodalAzimuthTolerance},
      {"crossing the antimeridian", 179.5, 10, -179.5, 12, kAzimuthTolerance},
      {"crossing the antimeridian westward", -178, -20, 175, -25, kAzimuthTolerance},
      {"polar cap", 0, 89.9, 180, 89.9, kAzimuthTolerance},
      {"south polar cap", -45, -89.5, 60, -89.7, kAzimuthTolerance},
      {"pole to pole", 0, 90, 0, -90, 0},
      {"from the north pole", 0, 90, 45, 10, 0},
      {"across the equator", -60, -10, -30, 15, kAzimuthTolerance},
  };
  for (const Case& c : cases) {
    ExpectAgrees(Ours(c.lon1, c.lat1, c.lon2, c.lat2), KarneyWgs84(c.lon1, c.lat1, c.lon2, c.lat2),
                 kDistanceTolerance, c.azimuthTolerance, c.name);
  }
  // None of these pairs may raise a report, the near-antipodal ones included.
  EXPECT_TRUE(NoReports());
}

TEST_F(Vincenty, InverseAgreesWithGeographicLibOnRandomPairs) {
  // A fixed seed gives the same 5000 pairs on every run, so a failure can be reproduced by its
  // pair number.
  std::mt19937_64 rng(2104);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-90, 90);
  for (int i = 0; i < 5000; ++i) {
    const double lon1 = lon(rng), lat1 = lat(rng), lon2 = lon(rng), lat2 = lat(rng);
    const Solution oracle = KarneyWgs84(lon1, lat1, lon2, lat2);
    // The tolerance is chosen from the oracle's distance, not from the coordinates, because the
    // ill-conditioning follows closeness to the antipode.
    const double azimuthTolerance = oracle.distance > kNearAntipodalDistance
                                        ? kNearAntipodalAzimuthTolerance
                                        : kAzimuthTolerance;
    ExpectAgrees(Ours(lon1, lat1, lon2, lat2), oracle, kDistanceTolerance, azimuthTolerance,
                 "pair " + std::to_string(i));
  }
  EXPECT_TRUE(NoReports());
}

// The iteration does not converge for these pairs in 40 steps (taken literally, (0, 0)-(179.7,
// 0) would be 58 km off); they go through Karney's inverse and are right to the millimetre.
TEST_F(Vincenty, NonConvergingPairsFallBackToKarney) {
  struct Case {
    double lon1, lat1, lon2, lat2;
  };
  const Case cases[] = {
      {0, 0, 179.7, 0},    {0, 0, 179.5, 0.5},      {0, 0, 180, 0},       {10, -30, -170.2, 30.1},
      {0, 0, -179.8, 0.1}, {45, 0.2, -135.4, -0.1}, {-179.9, 1, 0.1, -1},
  };
  for (const Case& c : cases) {
    const std::string name = std::to_string(c.lon1) + " " + std::to_string(c.lat1) + " " +
                             std::to_string(c.lon2) + " " + std::to_string(c.lat2);
    const Solution oracle = KarneyWgs84(c.lon1, c.lat1, c.lon2, c.lat2);
    // Both the fixed-spheroid member and the member with given axes are checked, so each of them
    // must reach the fallback and agree to 1 mm.
    ExpectAgrees(Ours(c.lon1, c.lat1, c.lon2, c.lat2), oracle, kFallbackTolerance,
                 kAzimuthTolerance, name);
    ExpectAgrees(Ours2(c.lon1, c.lat1, c.lon2, c.lat2, kA, kB), oracle, kFallbackTolerance,
                 kAzimuthTolerance, name + " (axes given)");
  }
  // An absolute figure for the first pair, so the equatorial near-antipodal case is pinned
  // independently of the oracle.
  EXPECT_NEAR(Ours(0, 0, 179.7, 0).distance, 19995624.889961, 1e-3);
  EXPECT_TRUE(NoReports());
}

TEST_F(Vincenty, LongitudeDifferenceIsWrappedIntoHalfOpenRange) {
  // Regression: -180 and 180 made the difference exactly Two Pi and the distance 0.
  const Solution wrapped = Ours(-180, 10, 180, 50);
  const Solution meridian = Ours(0, 10, 0, 50);
  // Exact equality: the wrapped pair must take the very same arithmetic path as the meridian pair.
  EXPECT_EQ(wrapped.distance, meridian.distance);
  EXPECT_EQ(wrapped.startAzimuth, 0.0);
  EXPECT_EQ(wrapped.endAzimuth, 0.0);
  ExpectAgrees(wrapped, KarneyWgs84(0, 10, 0, 50), kDistanceTolerance, kAzimuthTolerance,
               "-180 to 180");

  // The short way over the antimeridian: 0.2 degrees of the equator, westward.
  const Solution across = Ours(-179.9, 0, 179.9, 0);
  ExpectAgrees(across, KarneyWgs84(-179.9, 0, 179.9, 0), kDistanceTolerance, kAzimuthTolerance,
               "-179.9 to 179.9");
  EXPECT_NEAR(across.distance, 22263.898, 1e-3);  // not 40,000 km the long way round
  // The short way from -179.9 to 179.9 heads due west along the equator, so both azimuths are 270.
  EXPECT_NEAR(across.startAzimuth, 270, 1e-12);
  EXPECT_NEAR(across.endAzimuth, 270, 1e-12);

  // A difference brought into range gives the bits of the same difference given in range.
  const Solution shifted = Ours(170, 5, -170, 7);
  const Solution inRange = Ours(-10, 5, 10, 7);
  EXPECT_EQ(shifted.distance, inRange.distance);
  EXPECT_EQ(shifted.startAzimuth, inRange.startAzimuth);
  EXPECT_EQ(shifted.endAzimuth, inRange.endAzimuth);
  const Solution manyTurns = Ours(-720, -5, 10, 7);  // two turns and 10 degrees apart
  // -720 to 10 is a difference of 730, which wraps to 10, so the result is the pair (0, -5) to
  // (10, 7).
  EXPECT_EQ(manyTurns.distance, Ours(0, -5, 10, 7).distance);

  // The same position written 360 degrees apart: sin(sigma) = 0 in the iteration, solved by
  // the fallback as distance 0.
  const Solution samePlace = Ours(0, 20, 360, 20);
  // The distance must be exactly 0. Of the azimuth only its range is fixed, because the fallback
  // decides its value.
  EXPECT_EQ(samePlace.distance, 0.0);
  EXPECT_GE(samePlace.startAzimuth, 0.0);
  EXPECT_LT(samePlace.startAzimuth, 360.0);
  EXPECT_TRUE(NoReports());
}

TEST_F(Vincenty, IdenticalCoordinatesGiveZeroAndZeroAzimuths) {
  // The positions include a pole and the -180 longitude edge, where coincident points could still
  // produce a non-zero distance.
  const double positions[][2] = {{0, 0}, {12.5, -33}, {0, 90}, {-180, -90}};
  for (const auto& p : positions) {
    // The outputs are preset to 5 and 6, so the test proves the members write 0 rather than leave
    // them alone.
    double start = 5, end = 6;
    EXPECT_EQ(DistanceVincentyNumbers(p[0], p[1], p[0], p[1], start, end), 0.0);
    EXPECT_EQ(start, 0.0);
    EXPECT_EQ(end, 0.0);
    start = 5, end = 6;
    // The same holds with the Mars axes given explicitly.
    EXPECT_EQ(DistanceVincentyNumbers2(p[0], p[1], p[0], p[1], start, end, kMarsA, kMarsB), 0.0);
    EXPECT_EQ(start, 0.0);
    EXPECT_EQ(end, 0.0);
  }
  EXPECT_TRUE(NoReports());
}

TEST_F(Vincenty, OneDegreeOfEquatorAndOfMeridian) {
  const Solution east = Ours(0, 0, 1, 0);
  // On the equator the geodesic is an arc of the equator itself: 6378137 m × (π/180) ≈ 111,319.49
  // m, with azimuths exactly 90.
  EXPECT_NEAR(east.distance, kA * DegToRad(1), 1e-6);
  EXPECT_EQ(east.startAzimuth, 90.0);
  EXPECT_EQ(east.endAzimuth, 90.0);

  const Solution north = Ours(0, 0, 0, 1);
  ExpectAgrees(north, KarneyWgs84(0, 0, 0, 1), kDistanceTolerance, kAzimuthTolerance, "north");
  // A degree of meridian at the equator is shorter than a degree of equator, because the
  // flattening curves the meridian more sharply there.
  EXPECT_LT(north.distance, east.distance);
  EXPECT_EQ(north.startAzimuth, 0.0);
  // The end azimuth is checked against the same value as the start azimuth.
  EXPECT_EQ(north.endAzimuth, 0.0);  // onward, not the back azimuth

  const Solution south = Ours(0, 0, 0, -1);
  // Going south is the mirror of going north, so the distance must be equal bit for bit and the
  // azimuths 180.
  EXPECT_EQ(south.distance, north.distance);
  EXPECT_EQ(south.startAzimuth, 180.0);
  EXPECT_EQ(south.endAzimuth, 180.0);
  EXPECT_TRUE(NoReports());
}

TEST_F(Vincenty, AxesGivenAsWgs84MatchTheFixedMember) {
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-90, 90);
  // Three hand-made pairs come first, then 500 random ones.
  std::vector<std::vector<double>> pairs = {{0, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 0, -1}};
  for (int i = 0; i < 500; ++i) pairs.push_back({lon(rng), lat(rng), lon(rng), lat(rng)});
  for (const auto& p : pairs) {
    const Solution fixed = Ours(p[0], p[1], p[2], p[3]);
    const Solution given = Ours2(p[0], p[1], p[2], p[3], kA, kB);
    // A tolerance of 1e-5 m rather than equality: the same spheroid reached through the axes must
    // give the same distance as the fixed member.
    EXPECT_NEAR(given.distance, fixed.distance, 1e-5) << p[0] << " " << p[1] << " " << p[2];
  }
  EXPECT_TRUE(NoReports());
}

TEST_F(Vincenty, AxesGivenForASphereAndForMars) {
  // Vincenty's series error grows with the flattening: on Mars (f = 1/170) the largest gaps
  // over 200,000 random pairs are 0.38 mm and 4.9e-8 degrees (2.0e-7 near the antipode), so
  // Mars is checked to 1 mm and 1e-7 degrees (5e-7 near the antipode).
  struct Body {
    const char* name;
    double a, b, distanceTolerance, azimuthTolerance, nearAntipodalAzimuthTolerance;
  };
  const Body bodies[] = {
      {"sphere", 6371000, 6371000, kDistanceTolerance, kAzimuthTolerance, kAzimuthTolerance},
      {"Mars", kMarsA, kMarsB, 1e-3, 1e-7, 5e-7},
  };
  std::mt19937_64 rng(4);
  std::uniform_real_distribution<double> lon(-180, 180), lat(-90, 90);
  for (const Body& body : bodies) {
    // The flattening comes from the axes; the sphere gives f = 0.
    const double f = (body.a - body.b) / body.a;
    for (int i = 0; i < 2000; ++i) {
      const double lon1 = lon(rng), lat1 = lat(rng), lon2 = lon(rng), lat2 = lat(rng);
      const Solution oracle = Karney(body.a, f, lon1, lat1, lon2, lat2);
      // Half a meridian is at most π·b, so the threshold is 97.5% of that. For Mars, 0.975 × π ×
      // 3376200 ≈ 10,341,500 m.
      const double azimuthTolerance = oracle.distance > 0.975 * Pi * body.b
                                          ? body.nearAntipodalAzimuthTolerance
                                          : body.azimuthTolerance;
      ExpectAgrees(Ours2(lon1, lat1, lon2, lat2, body.a, body.b), oracle, body.distanceTolerance,
                   azimuthTolerance, std::string(body.name) + " pair " + std::to_string(i));
    }
    // After the random pairs, each body also takes the equatorial pair that does not converge on
    // WGS 1984, checked at the fallback tolerance.
    ExpectAgrees(Ours2(0, 0, 179.7, 0, body.a, body.b), Karney(body.a, f, 0, 0, 179.7, 0),
                 kFallbackTolerance, kAzimuthTolerance, std::string(body.name) + " antipodal");
  }
  EXPECT_TRUE(NoReports());
}

TEST_F(Vincenty, PointsMembersReadXAsLongitudeAndYAsLatitude) {
  // Points are built as (x, y); the member must read x as longitude and y as latitude to match the
  // numbers member exactly.
  const platform::Point first(-73.78, 40.64), second(103.99, 1.36);
  double s1, e1, s2, e2;
  const double viaPoints = DistanceVincentyPoints(&first, &second, s1, e1);
  const double viaNumbers = DistanceVincentyNumbers(-73.78, 40.64, 103.99, 1.36, s2, e2);
  EXPECT_EQ(viaPoints, viaNumbers);
  EXPECT_EQ(s1, s2);
  EXPECT_EQ(e1, e2);
  // s1 and e1 are overwritten here, so the second comparison checks only the axes-given members.
  const double viaPoints2 = DistanceVincentyPoints2(&first, &second, s1, e1, kMarsA, kMarsB);
  const double viaNumbers2 =
      DistanceVincentyNumbers2(-73.78, 40.64, 103.99, 1.36, s2, e2, kMarsA, kMarsB);
  EXPECT_EQ(viaPoints2, viaNumbers2);
  EXPECT_EQ(s1, s2);
  EXPECT_EQ(e1, e2);
  EXPECT_TRUE(NoReports());
}

TEST_F(Vincenty, BadInverseInputIsReportedWithTheNeutralValue) {
  struct Case {
    double lon1, lat1, lon2, lat2, a, b;
    int number;
    std::string description, sourceText;
  };
  // Each row fails exactly one check. The coordinate checks are found by the quoted argument name
  // on their line, and the axis faults by a line that calls RequireSpheroidAxes.
  const Case cases[] = {
      {kNaN, 0, 1, 1, kA, kB, 5, "Coordinate is not a finite number: longitude 1",
       "\"longitude 1\""},
      {0, kInf, 1, 1, kA, kB, 5, "Coordinate is not a finite number: latitude 1", "\"latitude 1\""},
      {0, 0, -kInf, 1, kA, kB, 5, "Coordinate is not a finite number: longitude 2",
       "\"longitude 2\""},
      {0, 0, 1, kNaN, kA, kB, 5, "Coordinate is not a finite number: latitude 2", "\"latitude 2\""},
      {0, 0, 1, 1, 0, kB, 5, "The semi-major axis must be a finite number greater than 0: 0",
       "RequireSpheroidAxes"},
      {0, 0, 1, 1, -kA, kB, 5,
       "The semi-major axis must be a finite number greater than 0: -6378137",
       "RequireSpheroidAxes"},
      {0, 0, 1, 1, kA, kNaN, 5, "The semi-minor axis must be a finite number greater than 0: NaN",
       "RequireSpheroidAxes"},
      {0, 0, 1, 1, kA, kInf, 5, "The semi-minor axis must be a finite number greater than 0",
       "RequireSpheroidAxes"},
      {0, 0, 1, 1, kMarsB, kMarsA, 5,
       "The semi-minor axis (3396190) is larger than the semi-major axis (3376200)",
       "RequireSpheroidAxes"},
  };
  for (const Case& c : cases) {
    // Preset values show that bad input returns 0 and leaves both azimuths untouched.
    double start = 5, end = 6;
    EXPECT_EQ(DistanceVincentyNumbers2(c.lon1, c.lat1, c.lon2, c.lat2, start, end, c.a, c.b), 0.0);
    EXPECT_EQ(start, 5.0);
    EXPECT_EQ(end, 6.0);
    // Each row must leave exactly one report, under the name of the member that was called.
    ExpectOneReport("DistanceVincentyNumbers2", c.number, c.description, c.sourceText);
  }

  double start = 5, end = 6;
  // The fixed-spheroid member reports under its own name, with the same number and description.
  EXPECT_EQ(DistanceVincentyNumbers(0, 0, kNaN, 1, start, end), 0.0);
  EXPECT_EQ(start, 5.0);
  EXPECT_EQ(end, 6.0);
  ExpectOneReport("DistanceVincentyNumbers", 5, "Coordinate is not a finite number: longitude 2",
                  "\"longitude 2\"");

  // A latitude beyond the pole goes through Vincenty's iteration unchecked (the tangent folds
  // it back), but a pair that needs the fallback refuses it.
  EXPECT_EQ(DistanceVincentyNumbers(0, 180, 179.3, -0.5, start, end), 0.0);
  // This report is found by a line calling platform::Raise directly, not by the quoted coordinate
  // name used above.
  ExpectOneReport("DistanceVincentyNumbers", 5, "Latitude 1 lies outside -90 to 90 degrees: 180",
                  "platform::Raise");
}

TEST_F(Vincenty, MissingOrEmptyPointsAreReported) {
  // `empty` is default-constructed; per the comment below, its coordinates are NaN.
  const platform::Point point(1, 2), empty;
  double start = 5, end = 6;
  // A null point is reported by the Points member itself with number 91 and never reaches the
  // numbers member.
  EXPECT_EQ(DistanceVincentyPoints(nullptr, &point, start, end), 0.0);
  ExpectOneReport("DistanceVincentyPoints", 91, "Object variable not set: the first point",
                  "the first point");
  EXPECT_EQ(DistanceVincentyPoints2(&point, nullptr, start, end, kA, kB), 0.0);
  ExpectOneReport("DistanceVincentyPoints2", 91, "Object variable not set: the second point",
                  "the second point");
  // An empty point's NaN coordinates are reported once, by the inner operation.
  EXPECT_EQ(DistanceVincentyPoints(&empty, &point, start, end), 0.0);
  ExpectOneReport("DistanceVincentyNumbers", 5, "Coordinate is not a finite number: longitude 1",
                  "\"longitude 1\"");
  // After all three failures the azimuths still hold their preset values.
  EXPECT_EQ(start, 5.0);
  EXPECT_EQ(end, 6.0);
}

// ---------------------------------------------------------------------------------------------
// Direct problem

TEST_F(Vincenty, DirectAgreesWithGeographicLib) {
  // The oracle's flattening is built from kA and kB, so here both sides use exactly the same
  // spheroid.
  const GeographicLib::Geodesic oracle(kA, (kA - kB) / kA);
  std::mt19937_64 rng(5);
  // Latitudes stay within ±89 and distances run from 1 m to 10,000 km.
  std::uniform_real_distribution<double> lon(-180, 180), lat(-89, 89), azimuth(0, 360),
      distance(1, 1e7);
  for (int i = 0; i < 3000; ++i) {
    const double lon1 = lon(rng), lat1 = lat(rng), az = azimuth(rng), s = distance(rng);
    const platform::Point start(lon1, lat1);
    platform::Point end;
    // Preset to -1, so an end azimuth that is never written fails the range checks below.
    double endAzimuth = -1;
    PointLineVincentyPerPoint2(&start, s, az, &end, endAzimuth, kA, kB);
    double lat2, lon2, azi2;
    oracle.Direct(lat1, lon1, az, s, lat2, lon2, azi2);
    const std::string what = "case " + std::to_string(i);
    EXPECT_NEAR(end.Y(), lat2, 1e-9) << what;
    // Position to 1e-9 degrees of arc: the longitude gap scaled by the cosine of the latitude.
    EXPECT_LE(AngleGap(end.X(), lon2) * std::cos(lat2 * M_PI / 180), 1e-9) << what;
    // The longitude is start plus difference, never wrapped.
    EXPECT_LE(std::fabs(end.X() - lon1), 180 + 1e-6) << what;
    // Compared modulo 360, since an end azimuth near 0 may come out just below 360 on one side.
    EXPECT_LE(AngleGap(endAzimuth, azi2), 1e-8) << what;
    EXPECT_GE(endAzimuth, 0) << what;
    EXPECT_LT(endAzimuth, 360) << what;
  }
  EXPECT_TRUE(NoReports());
}

TEST_F(Vincenty, DirectWithZeroDistanceKeepsStartAndTheGivenAzimuth) {
  // -30 and 400 lie outside [0, 360). With zero distance the given azimuth comes back unchanged,
  // not brought into range.
  const double azimuths[] = {-30, 400, 90};
  for (double az : azimuths) {
    const platform::Point start(12.25, -45.5);
    // Preset to (1, 1), so the test shows the end point is overwritten with the start.
    platform::Point end(1, 1);
    double endAzimuth = 0;
    PointLineVincentyPerPoint2(&start, 0, az, &end, endAzimuth, kA, kB);
    EXPECT_EQ(end.X(), 12.25);
    EXPECT_EQ(end.Y(), -45.5);
    EXPECT_EQ(endAzimuth, az);
  }
  EXPECT_TRUE(NoReports());
}

TEST_F(Vincenty, DirectEndLongitudeLeavesTheRange) {
  const platform::Point start(179, 0);
  platform::Point end;
  double endAzimuth = 0;
  // Two degrees of equator eastward from 179 ends at 181, not at -179: the end longitude is start
  // plus difference.
  PointLineVincentyPerPoint2(&start, kA * DegToRad(2), 90, &end, endAzimuth, kA, kB);
  EXPECT_NEAR(end.X(), 181, 1e-9);
  EXPECT_NEAR(end.Y(), 0, 1e-12);
  EXPECT_NEAR(endAzimuth, 90, 1e-12);
  EXPECT_TRUE(NoReports());
}

TEST_F(Vincenty, BadDirectInputIsReportedAndLeavesTheEndPoint) {
  const platform::Point start(10, 20), empty;
  struct Case {
    const platform::Point* start;
    double distance, azimuth, a, b;
    int number;
    std::string description;
  };
  // Each row triggers one fault. A null start reports number 91; every other row reports 5.
  const Case cases[] = {
      {&start, kNaN, 30, kA, kB, 5, "Distance is not a finite number"},
      {&start, 1000, kInf, kA, kB, 5, "Azimuth is not a finite number"},
      {&empty, 1000, 30, kA, kB, 5, "Coordinate is not a finite number: longitude of the start"},
      {&start, 1000, 30, 0, kB, 5, "The semi-major axis must be a finite number greater than 0"},
      {&start, 1000, 30, kB, kA, 5, "is larger than the semi-major axis"},
      {nullptr, 1000, 30, kA, kB, 91, "Object variable not set: the start point"},
  };
  for (const Case& c : cases) {
    // The end point and azimuth are preset to 7, 8 and 9 and must still hold them after the fault.
    platform::Point end(7, 8);
    double endAzimuth = 9;
    PointLineVincentyPerPoint2(c.start, c.distance, c.azimuth, &end, endAzimuth, c.a, c.b);
    EXPECT_EQ(end.X(), 7.0);
    EXPECT_EQ(end.Y(), 8.0);
    EXPECT_EQ(endAzimuth, 9.0);
    ASSERT_EQ(dialog_->Shown().size(), 1u);
    const std::string report = dialog_->Shown()[0];
    // Cleared so that the next row's single-report check starts from an empty list.
    dialog_->Clear();
    // Fields in the report are separated by tabs and lines end in \r\n, so the number is matched
    // as a whole field.
    EXPECT_NE(report.find("\tPointLineVincentyPerPoint2 MyGeometricOperations Line : "),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("\t" + std::to_string(c.number) + "\r\n"), std::string::npos) << report;
    EXPECT_NE(report.find(c.description), std::string::npos) << report;
  }
  double endAzimuth = 9;
  // A null end point is reported once, as number 91.
  PointLineVincentyPerPoint2(&start, 1000, 30, nullptr, endAzimuth, kA, kB);
  ExpectOneReport("PointLineVincentyPerPoint2", 91, "Object variable not set: the end point",
                  "the end point");
}

// ---------------------------------------------------------------------------------------------
// Points along a geodesic

class VincentyPolyline : public Vincenty {
 protected:
  // Every polyline test starts at (-20, 35), tagged with the WGS 1984 reference, so the members
  // must read the spheroid from that reference.
  void SetUp() override {
    Vincenty::SetUp();
    wgs84_ = platform::SpatialReference::FromEpsg(4326);
    start_ = platform::Point(-20, 35);
    start_.SetSpatialReference(wgs84_);
  }
  // The direct solution the polyline members must reproduce.
  platform::Point Reference(double distance, double& endAzimuth, double a = kA,
                            double b = 6356752.314245179) {
    // Reference runs the direct member with explicit axes, WGS 1984 by default with the
    // full-precision b. PointLineVincenty2 has to read the same axes from the spatial reference
    // for the exact comparisons to hold.
    platform::Point end;
    PointLineVincentyPerPoint2(&start_, distance, kAzimuth, &end, endAzimuth, a, b);
    return end;
  }

  // The geodesic the polyline tests follow: 3,500 km at azimuth 60.
  static constexpr double kDistance = 3.5e6;
  static constexpr double kAzimuth = 60;
  platform::SpatialReferencePtr wgs84_;
  platform::Point start_;
};

TEST_F(VincentyPolyline, CountZeroOrLessTouchesNoPolyline) {
  // Counts of 0 and -3 create no polyline and leave the count as given. The end point is still
  // solved and tagged with the start's reference.
  for (std::int32_t count : {0, -3}) {
    platform::Point end(1, 1);
    double endAzimuth = 0;
    std::int32_t pointCount = count;
    std::shared_ptr<platform::Polyline> polyline;
    PointLineVincenty2(&start_, kDistance, kAzimuth, &end, endAzimuth, pointCount, polyline);
    EXPECT_EQ(pointCount, count);
    EXPECT_EQ(polyline, nullptr);
    double referenceAzimuth = 0;
    const platform::Point reference = Reference(kDistance, referenceAzimuth);
    EXPECT_EQ(end.X(), reference.X());
    EXPECT_EQ(end.Y(), reference.Y());
    EXPECT_EQ(endAzimuth, referenceAzimuth);
    ASSERT_NE(end.SpatialReference(), nullptr);
    EXPECT_TRUE(end.SpatialReference()->IsSame(*wgs84_));

    // An existing polyline passed with such a count keeps its identity and its two points and gets
    // no spatial reference.
    auto existing = std::make_shared<platform::Polyline>();
    existing->AddPoint({1, 2});
    existing->AddPoint({3, 4});
    auto kept = existing;
    PointLineVincenty2(&start_, kDistance, kAzimuth, &end, endAzimuth, pointCount, existing);
    EXPECT_EQ(existing, kept);
    EXPECT_EQ(existing->PointCount(), 2);
    EXPECT_EQ(existing->SpatialReference(), nullptr);
  }
  EXPECT_TRUE(NoReports());
}

TEST_F(VincentyPolyline, CountOneBecomesTwo) {
  platform::Point end;
  double endAzimuth = 0;
  std::int32_t pointCount = 1;
  std::shared_ptr<platform::Polyline> polyline;
  PointLineVincenty2(&start_, kDistance, kAzimuth, &end, endAzimuth, pointCount, polyline);
  // A count of 1 is raised to 2, and the points written are the start and the end.
  EXPECT_EQ(pointCount, 2);
  ASSERT_NE(polyline, nullptr);
  ASSERT_EQ(polyline->PointCount(), 2);
  EXPECT_EQ(polyline->PointAt(0).X, -20.0);
  EXPECT_EQ(polyline->PointAt(0).Y, 35.0);
  EXPECT_EQ(polyline->PointAt(1).X, end.X());
  EXPECT_EQ(polyline->PointAt(1).Y, end.Y());
  EXPECT_TRUE(NoReports());
}

// Five points at 0, 1/4, 2/4, 3/4 and 4/4 of the distance, measured back with the inverse.
TEST_F(VincentyPolyline, FivePointsAreEquallySpacedAlongOneGeodesic) {
  // pointCount 5 places points at every quarter of kDistance, starting at the start point.
  platform::Point end;
  double endAzimuth = 0;
  std::int32_t pointCount = 5;
  std::shared_ptr<platform::Polyline> polyline;
  PointLineVincenty2(&start_, kDistance, kAzimuth, &end, endAzimuth, pointCount, polyline);
  EXPECT_EQ(pointCount, 5);
  ASSERT_NE(polyline, nullptr);
  ASSERT_EQ(polyline->PointCount(), 5);
  for (std::int32_t i = 0; i < 5; ++i) {
    const platform::Coordinate c = polyline->PointAt(i);
    double startAzimuth, atPoint;
    // Each point is measured back from the start with the inverse. For i = 2 the distance must be
    // 1,750,000 m within 0.1 mm.
    const double along = DistanceVincentyNumbers(-20, 35, c.X, c.Y, startAzimuth, atPoint);
    EXPECT_NEAR(along, kDistance * i / 4, 1e-4) << i;
    if (i > 0) {
      // An inverse start azimuth of 60 toward every later point puts them all on the one geodesic.
      // At i = 0 the distance is zero and the azimuth is left unchecked.
      EXPECT_NEAR(startAzimuth, kAzimuth, 1e-9) << i;  // all on the one geodesic
    }
  }
  double referenceAzimuth = 0;
  const platform::Point reference = Reference(kDistance, referenceAzimuth);
  EXPECT_EQ(end.X(), reference.X());
  EXPECT_EQ(end.Y(), reference.Y());
  EXPECT_EQ(endAzimuth, referenceAzimuth);  // the azimuth at the end point, written last
  // Both the polyline and the end point receive the start's spatial reference.
  ASSERT_NE(polyline->SpatialReference(), nullptr);
  EXPECT_TRUE(polyline->SpatialReference()->IsSame(*wgs84_));
  ASSERT_NE(end.SpatialReference(), nullptr);
  EXPECT_TRUE(end.SpatialReference()->IsSame(*wgs84_));
  EXPECT_TRUE(NoReports());
}

TEST_F(VincentyPolyline, AppendsBehindExistingPoints) {
  // With two points already present, a count of 3 appends the start, the midpoint and the end at
  // indices 2 to 4.
  auto polyline = std::make_shared<platform::Polyline>();
  polyline->AddPoint({100, 10});
  polyline->AddPoint({101, 11});
  platform::Point end;
  double endAzimuth = 0;
  std::int32_t pointCount = 3;
  PointLineVincenty2(&start_, kDistance, kAzimuth, &end, endAzimuth, pointCount, polyline);
  ASSERT_EQ(polyline->PointCount(), 5);
  EXPECT_EQ(polyline->PointAt(0).X, 100.0);
  EXPECT_EQ(polyline->PointAt(1).Y, 11.0);
  EXPECT_EQ(polyline->PointAt(2).X, -20.0);
  EXPECT_EQ(polyline->PointAt(4).X, end.X());
  EXPECT_TRUE(NoReports());
}

// A projected start point lends the spheroid of its geographic base (UTM zone 33N: WGS 1984).
TEST_F(VincentyPolyline, ReadsTheSpheroidFromAProjectedSystemsGeographicBase) {
  // A copy of start_ tagged with a projected system. The end must match the WGS 1984 reference
  // solution and come back with a geographic reference equal to wgs84_.
  platform::Point start = start_;
  start.SetSpatialReference(platform::SpatialReference::FromEpsg(32633));
  platform::Point end;
  double endAzimuth = 0;
  std::int32_t pointCount = 0;
  std::shared_ptr<platform::Polyline> polyline;
  PointLineVincenty2(&start, kDistance, kAzimuth, &end, endAzimuth, pointCount, polyline);
  double referenceAzimuth = 0;
  const platform::Point reference = Reference(kDistance, referenceAzimuth);
  EXPECT_EQ(end.X(), reference.X());
  EXPECT_EQ(end.Y(), reference.Y());
  ASSERT_NE(end.SpatialReference(), nullptr);
  EXPECT_TRUE(end.SpatialReference()->IsGeographic());
  EXPECT_TRUE(end.SpatialReference()->IsSame(*wgs84_));
  EXPECT_TRUE(NoReports());
}

TEST_F(VincentyPolyline, ReadsAPlanetarySpheroid) {
  // A geographic reference built from a name and the Mars axes. The end point and the polyline
  // receive this very pointer, compared by identity.
  auto mars = platform::SpatialReference::GeographicOnSpheroid("GCS_Mars_2000", kMarsA, kMarsB);
  platform::Point start = start_;
  start.SetSpatialReference(mars);
  platform::Point end;
  double endAzimuth = 0;
  std::int32_t pointCount = 2;
  std::shared_ptr<platform::Polyline> polyline;
  PointLineVincenty2(&start, 1e6, kAzimuth, &end, endAzimuth, pointCount, polyline);
  double referenceAzimuth = 0;
  const platform::Point reference = Reference(1e6, referenceAzimuth, kMarsA, kMarsB);
  EXPECT_EQ(end.X(), reference.X());
  EXPECT_EQ(end.Y(), reference.Y());
  EXPECT_EQ(end.SpatialReference(), mars);
  EXPECT_EQ(polyline->SpatialReference(), mars);
  EXPECT_TRUE(NoReports());
}

TEST_F(VincentyPolyline, RefusesAStartWithoutAUsableSpatialReference) {
  struct Case {
    platform::SpatialReferencePtr reference;
    std::int32_t number;
    std::string description, sourceText;
  };
  // An unknown reference reports number 5 and a missing reference reports 91; both are raised from
  // a direct platform::Raise line.
  const Case cases[] = {
      {platform::SpatialReference::Unknown(), 5,
       "The spatial reference of the start point is neither geographic nor projected: Unknown",
       "platform::Raise"},
      {nullptr, 91, "The start point has no spatial reference", "platform::Raise"},
  };
  for (const Case& c : cases) {
    platform::Point start = start_;
    start.SetSpatialReference(c.reference);
    platform::Point end(7, 8);
    double endAzimuth = 9;
    std::int32_t pointCount = 1;
    std::shared_ptr<platform::Polyline> polyline;
    PointLineVincenty2(&start, kDistance, kAzimuth, &end, endAzimuth, pointCount, polyline);
    EXPECT_EQ(end.X(), 7.0);
    EXPECT_EQ(end.Y(), 8.0);
    EXPECT_EQ(endAzimuth, 9.0);
    // On refusal the count, the polyline and every part of the end point stay as they were,
    // including its empty spatial reference.
    EXPECT_EQ(pointCount, 1);
    EXPECT_EQ(polyline, nullptr);
    EXPECT_EQ(end.SpatialReference(), nullptr);
    ExpectOneReport("PointLineVincenty2", c.number, c.description, c.sourceText);
  }
}

TEST_F(VincentyPolyline, BadInputIsReportedOnce) {
  platform::Point end(7, 8);
  double endAzimuth = 9;
  std::int32_t pointCount = 5;
  std::shared_ptr<platform::Polyline> polyline;
  // A NaN distance gives one report, found on a line that quotes "Distance", and creates no
  // polyline.
  PointLineVincenty2(&start_, kNaN, kAzimuth, &end, endAzimuth, pointCount, polyline);
  ExpectOneReport("PointLineVincenty2", 5, "Distance is not a finite number", "\"Distance\"");
  EXPECT_EQ(polyline, nullptr);
  // A null start point and a null end point are each reported once with number 91.
  PointLineVincenty2(nullptr, kDistance, kAzimuth, &end, endAzimuth, pointCount, polyline);
  ExpectOneReport("PointLineVincenty2", 91, "Object variable not set: the start point",
                  "the start point");
  PointLineVincenty2(&start_, kDistance, kAzimuth, nullptr, endAzimuth, pointCount, polyline);
  ExpectOneReport("PointLineVincenty2", 91, "Object variable not set: the end point",
                  "the end point");
  // After all three faults the polyline is still null and the count still 5.
  EXPECT_EQ(polyline, nullptr);
  EXPECT_EQ(pointCount, 5);
}

}  // namespace
}  // namespace quillon::MyGeometricOperations
