// The ellipse's length series against the adaptive quadrature of the segments: whole lengths,
// and the points at equal fractions of the length against EllipticArc::PointAtRatio one by one.
#include "platform/geometry/EllipseLength.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/geometry/GeometryMath.h"

namespace platform::geometry_detail {
namespace {

struct ArcCase {
  const char* name;
  Coordinate center;
  double semiMajor, ratio, rotation, fromAngle, centralAngle;
};

// The flattest ratio served, a circle, both directions, partial arcs, a from angle of many
// turns (the length is taken from it, not from angle 0) and the bench's ellipse.
const ArcCase kArcs[] = {
    {"flattest served, clockwise", {3, -2}, 5, 1.0 / 3.0, 0.7, 0, -kTwoPi},
    {"circle, counter-clockwise", {0, 0}, 2, 1, 0, 0, kTwoPi},
    {"half flat, partial", {1, 1}, 2, 0.5, 0.3, 0.2, 2.5},
    {"partial, clockwise", {-4, 7}, 0.4, 0.6, -1.1, 2.0, -4.0},
    {"from angle of many turns", {0, 0}, 1, 0.8, 0, 100.3, 3.0},
    {"bench ellipse", {-170, -60}, 0.4, 0.5, 0.3, 0, -kTwoPi},
};

TEST(EllipseLengthSeries, PointsAtEqualRatiosMatchTheQuadratureAndTheWholeLength) {
  for (const ArcCase& c : kArcs) {
    SCOPED_TRACE(c.name);
    const EllipticArc arc(c.center, c.semiMajor, c.ratio, c.rotation, c.fromAngle,
                          c.centralAngle);
    const double length = arc.Length();
    const EllipseLengthSeries series(c.semiMajor, c.ratio);
    const double sign = c.centralAngle < 0 ? -1.0 : 1.0;
    const double sweep = std::abs(c.centralAngle);
    const double seriesLength =
        series.PerRadian() * sweep +
        sign * (series.Oscillation(c.fromAngle + sign * sweep) - series.Oscillation(c.fromAngle));
    EXPECT_NEAR(seriesLength, length, 1e-13 * length);
    for (const std::int32_t count : {1, 7, 200}) {
      SCOPED_TRACE(count);
      const std::vector<Coordinate> points = EllipsePointsAtEqualRatios(arc, count);
      ASSERT_EQ(points.size(), static_cast<std::size_t>(count));
      for (std::int32_t k = 1; k <= count; ++k) {
        const Coordinate one = arc.PointAtRatio(static_cast<double>(k) * (1.0 / count));
        const Coordinate& got = points[static_cast<std::size_t>(k - 1)];
        EXPECT_NEAR(got.X, one.X, 1e-12 * length);
        EXPECT_NEAR(got.Y, one.Y, 1e-12 * length);
      }
      EXPECT_EQ(points.back().X, arc.To().X);
      EXPECT_EQ(points.back().Y, arc.To().Y);
    }
  }
}

// The speed is the derivative of the length: a central difference of the series agrees.
TEST(EllipseLengthSeries, SpeedIsTheDerivativeOfTheLength) {
  const EllipseLengthSeries series(3, 0.4);
  for (const double phi : {0.0, 0.3, 1.2, 2.9, -5.0}) {
    const double h = 1e-5;
    const auto lengthTo = [&](double x) { return series.PerRadian() * x + series.Oscillation(x); };
    EXPECT_NEAR((lengthTo(phi + h) - lengthTo(phi - h)) / (2 * h), series.Speed(phi), 1e-8);
    EXPECT_NEAR(series.Speed(phi),
                3 * std::hypot(std::sin(phi), 0.4 * std::cos(phi)), 1e-15 * 3);
  }
}

// An ellipse of no size has no length: its points are its centre, at equal parameter steps.
TEST(EllipseLengthSeries, EllipseOfNoSizeGivesItsCentre) {
  const EllipticArc dot = EllipticArc::Ellipse({2, 3}, 0, 0.5, 0, false);
  const std::vector<Coordinate> points = EllipsePointsAtEqualRatios(dot, 4);
  ASSERT_EQ(points.size(), 4u);
  for (const Coordinate& p : points) {
    EXPECT_EQ(p.X, 2);
    EXPECT_EQ(p.Y, 3);
  }
  EXPECT_TRUE(EllipsePointsAtEqualRatios(dot, 0).empty());
}

}  // namespace
}  // namespace platform::geometry_detail
