// Segments: closed-form measures of lines and circular arcs, quadrature measures of elliptic
// arcs and Bezier curves against fine polylines sampled from their definitions, exact
// extents, densification tolerances, reversal and affine transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Error.h"
#include "platform/geometry/Geometry.h"
#include "tests/platform/geometry/GeometryTestSupport.h"

namespace {

using platform::BezierCurve;
using platform::CircularArc;
using platform::Coordinate;
using platform::EllipticArc;
using platform::Envelope;
using platform::Line;
using platform::Segment;
using namespace geometry_test;

// Converts degrees to radians, since every test case states its angles in degrees; for example,
// Deg(90) is kPi / 2.
double Deg(double degrees) { return degrees * kPi / 180; }

// The length of a smooth curve from two chain samplings, Richardson-extrapolated (the chord
// error falls as 1/n^2).
double ReferenceLength(const std::function<Coordinate(double)>& f) {
  const double coarse = ChainLength(Sample(f, 20000));
  const double fine = ChainLength(Sample(f, 40000));
  // If the chain error is E / n^2, the 20000-chord sum is L - E/20000^2 and the 40000-chord sum is
  // L - E/(4·20000^2). Four times the fine sum minus the coarse one cancels E and leaves 3L.
  return (4 * fine - coarse) / 3;
}

// An ellipse straight from its definition: centre c, semi-axes a, b, major axis at `rotation`,
// parametric angle running from `from` through `sweep`.
std::function<Coordinate(double)> EllipseCurve(Coordinate c, double a, double b, double rotation,
                                               double from, double sweep) {
  // The lambda captures its arguments by value, so it outlives the call. t in [0, 1] maps linearly
  // to the parametric angle from `from` to `from + sweep`, and a negative sweep runs clockwise.
  // (u, v) is then turned by `rotation` and shifted to c. With a == b and rotation 0 it is a
  // circle, which is how the circular arc tests use it.
  return [=](double t) {
    const double phi = from + t * sweep;
    const double u = a * std::cos(phi), v = b * std::sin(phi);
    return Coordinate{c.X + u * std::cos(rotation) - v * std::sin(rotation),
                      c.Y + u * std::sin(rotation) + v * std::cos(rotation)};
  };
}

// The cubic Bernstein form, written out. Its weights (1-t)^3, 3(1-t)^2 t, 3(1-t) t^2 and t^3 sum
// to 1, so t = 0 gives p0 and t = 1 gives p3. Only X and Y are computed.
std::function<Coordinate(double)> BezierDefinition(Coordinate p0, Coordinate p1, Coordinate p2,
                                                   Coordinate p3) {
  return [=](double t) {
    const double s = 1 - t;
    return Coordinate{
        s * s * s * p0.X + 3 * s * s * t * p1.X + 3 * s * t * t * p2.X + t * t * t * p3.X,
        s * s * s * p0.Y + 3 * s * s * t * p1.Y + 3 * s * t * t * p2.Y + t * t * t * p3.Y};
  };
}

// Twice the area swept from the origin by a chain (sum of x dy - y dx over its chords),
// Richardson-extrapolated like the length.
double ReferenceSweptArea(const std::function<Coordinate(double)>& f) {
  // Sums the cross products of consecutive samples. Each term is twice the signed area of the
  // triangle (origin, p[i-1], p[i]), which is positive when the chain turns counterclockwise about
  // the origin.
  auto swept = [&](int n) {
    const std::vector<Coordinate> p = Sample(f, n);
    double s = 0;
    for (std::size_t i = 1; i < p.size(); ++i) s += p[i - 1].X * p[i].Y - p[i].X * p[i - 1].Y;
    return s;
  };
  // Applies the same 4:1 extrapolation as ReferenceLength, with the 40000-chord sum as the fine
  // one.
  return (4 * swept(40000) - swept(20000)) / 3;
}

// ---------------------------------------------------------------------------------------------

TEST(LineSegment, MeasuresAndInterpolatesZM) {
  // From (1,2) to (4,6) the offsets are 3 and 4, so the length is 5. Z and M are interpolated
  // linearly: at ratio 0.5, Z is (10+20)/2 = 15 and M is 150.
  const Line line(Coordinate{1, 2, 10, 100}, Coordinate{4, 6, 20, 200});
  EXPECT_DOUBLE_EQ(line.Length(), 5);
  const Coordinate mid = line.PointAtRatio(0.5);
  EXPECT_DOUBLE_EQ(mid.X, 2.5);
  EXPECT_DOUBLE_EQ(mid.Y, 4);
  EXPECT_DOUBLE_EQ(mid.Z, 15);
  EXPECT_DOUBLE_EQ(mid.M, 150);
  // A line's double swept area is the single cross product x0·y1 - x1·y0 = 1·6 - 4·2 = -2.
  EXPECT_DOUBLE_EQ(line.DoubleSweptArea(), 1 * 6 - 4 * 2);
  // Ratios are clamped; end points come back exactly with their Z and M.
  EXPECT_EQ(line.PointAtRatio(-3).Z, 10);
  EXPECT_EQ(line.PointAtRatio(7).M, 200);
  // A NaN ratio cannot be clamped, so it must raise platform::Error rather than return a point.
  EXPECT_THROW(line.PointAtRatio(std::nan("")), platform::Error);
}

struct ArcCase {
  std::string name;
  Coordinate center;
  // fromDeg is the polar angle of the start about the centre. sweepDeg is signed: positive means
  // counterclockwise, and ±360 means a full circle.
  double radius, fromDeg, sweepDeg;
};

class CircularArcSegment : public ::testing::TestWithParam<ArcCase> {
 protected:
  // The end points come from cos/sin, so they carry rounding. For |sweep| == 360 the computed end
  // would differ slightly from the start, so `from` is passed as both ends; FromCenter treats
  // equal ends as a full circle whose direction comes from the flag.
  CircularArc Arc() const {
    const ArcCase& c = GetParam();
    const Coordinate from{c.center.X + c.radius * std::cos(Deg(c.fromDeg)),
                          c.center.Y + c.radius * std::sin(Deg(c.fromDeg))};
    const Coordinate to{c.center.X + c.radius * std::cos(Deg(c.fromDeg + c.sweepDeg)),
                        c.center.Y + c.radius * std::sin(Deg(c.fromDeg + c.sweepDeg))};
    const bool full = std::abs(c.sweepDeg) == 360;
    return CircularArc::FromCenter(c.center, from, full ? from : to, c.sweepDeg > 0);
  }
  // The same start and sweep, fed through EllipseCurve with equal semi-axes. On a circle the
  // parametric angle grows at constant speed, so ratio t here is also the arc-length ratio that
  // PointAtRatio uses.
  std::function<Coordinate(double)> Definition() const {
    const ArcCase& c = GetParam();
    return EllipseCurve(c.center, c.radius, c.radius, 0, Deg(c.fromDeg), Deg(c.sweepDeg));
  }
};

TEST_P(CircularArcSegment, LengthSweptAreaAndPointsAreExact) {
  const ArcCase& c = GetParam();
  const CircularArc arc = Arc();
  // The end points given carry rounding of the order of ulp(|centre|), which moves the angle.
  const double far = std::hypot(c.center.X, c.center.Y);
  // For FarFromOrigin, far ≈ 4.03e6 and the radius is 25. The relative term is 1e-15 · 4.03e6 / 25
  // ≈ 1.6e-10, which dominates the 1e-12 floor.
  const double angleTolerance = 1e-12 + 1e-15 * far / c.radius;
  EXPECT_NEAR(arc.CentralAngle(), Deg(c.sweepDeg), angleTolerance);
  EXPECT_NEAR(arc.Length(), std::abs(Deg(c.sweepDeg)) * c.radius, angleTolerance * c.radius);
  // The swept area is measured from the origin, so its rounding grows with the centre's distance
  // as well as with r^2; the tolerance has a term for each.
  EXPECT_NEAR(arc.DoubleSweptArea(), ReferenceSweptArea(Definition()),
              1e-9 * (c.radius * c.radius + far * c.radius));
  for (double ratio : {0.0, 0.1, 0.5, 0.9, 1.0}) {
    const Coordinate expected = Definition()(ratio);
    const Coordinate actual = arc.PointAtRatio(ratio);
    // Coordinate tolerances scale with the radius plus the centre's magnitude, because the
    // absolute rounding of X and Y follows the size of the numbers involved.
    EXPECT_NEAR(actual.X, expected.X, 1e-12 * (c.radius + std::abs(c.center.X))) << ratio;
    EXPECT_NEAR(actual.Y, expected.Y, 1e-12 * (c.radius + std::abs(c.center.Y))) << ratio;
  }
}

TEST_P(CircularArcSegment, ExtentHoldsTheSweptAxisExtremes) {
  const CircularArc arc = Arc();
  const Envelope e = arc.Extent();
  double xMin = INFINITY, yMin = INFINITY, xMax = -INFINITY, yMax = -INFINITY;
  // Sampled extremes can only fall short of the true ones. With about 360000 samples over at most
  // one turn, the step is about 1.7e-5 rad, so the shortfall near an axis extreme is about r ·
  // (8.7e-6)^2 / 2 ≈ 3.8e-11 · r, well inside the 1e-9 · r tolerance.
  for (const Coordinate& p : Sample(Definition(), 360000)) {
    xMin = std::min(xMin, p.X);
    yMin = std::min(yMin, p.Y);
    xMax = std::max(xMax, p.X);
    yMax = std::max(yMax, p.Y);
  }
  const double tolerance = 1e-9 * GetParam().radius;
  EXPECT_NEAR(e.XMin(), xMin, tolerance);
  EXPECT_NEAR(e.YMin(), yMin, tolerance);
  EXPECT_NEAR(e.XMax(), xMax, tolerance);
  EXPECT_NEAR(e.YMax(), yMax, tolerance);
}

TEST_P(CircularArcSegment, DensifiedChainStaysWithinTheDeviation) {
  const CircularArc arc = Arc();
  const double deviation = 0.01 * GetParam().radius;
  // AppendDensified adds points after whatever the chain already holds. The chain is seeded with
  // From, so its last point must be exactly To.
  std::vector<Coordinate> chain{arc.From()};
  arc.AppendDensified(chain, deviation);
  EXPECT_EQ(chain.back().X, arc.To().X);
  EXPECT_EQ(chain.back().Y, arc.To().Y);
  const Coordinate center = GetParam().center;
  for (std::size_t i = 1; i < chain.size(); ++i) {
    // The sagitta of each chord: how far the circle bulges beyond it.
    const double mx = 0.5 * (chain[i].X + chain[i - 1].X), my = 0.5 * (chain[i].Y + chain[i - 1].Y);
    // The chord midpoint lies r·cos(θ/2) from the centre, so r minus that distance is the sagitta.
    // The 1e-9 relative slack absorbs rounding.
    EXPECT_LE(GetParam().radius - std::hypot(mx - center.X, my - center.Y), deviation * (1 + 1e-9));
  }
  // A sagitta of 0.01 r needs cos(θ/2) ≥ 0.99, which means chords of at most about 16.2°, or 23
  // chords for a full turn. The check asks only for the looser bound of 8 chords per turn.
  EXPECT_GE(chain.size() - 1,
            static_cast<std::size_t>(std::ceil(8 * std::abs(GetParam().sweepDeg) / 360)));
}

// The lambda turns each case's name into the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(
    Arcs, CircularArcSegment,
    ::testing::Values(ArcCase{"QuarterCcw", {0, 0}, 1, 0, 90},
                      ArcCase{"CrossesThreeAxesCcw", {1, 2}, 2, 30, 270},
                      ArcCase{"CrossesWestCw", {-5, 3}, 0.5, 100, -160},
                      ArcCase{"FullCircleCw", {3, 4}, 2, 0, -360},
                      ArcCase{"FullCircleCcwFromNorthEast", {10, -7}, 3, 45, 360},
                      ArcCase{"FarFromOrigin", {500000, 4000000}, 25, 200, 100}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST(CircularArcSegment, FromThreePointsFindsCentreAndDirection) {
  // (1,0), (0,1), (-1,0) lie on the unit circle about the origin. Passing north means
  // counterclockwise, so the central angle is π.
  const CircularArc ccw = CircularArc::FromThreePoints({1, 0}, {0, 1}, {-1, 0});
  EXPECT_NEAR(ccw.Center().X, 0, 1e-15);
  EXPECT_NEAR(ccw.Center().Y, 0, 1e-15);
  EXPECT_NEAR(ccw.Radius(), 1, 1e-15);
  EXPECT_NEAR(ccw.CentralAngle(), kPi, 1e-15);
  // Starting at (1,0) and passing (0,-1) goes clockwise, so reaching (0,1) takes -270°, which is
  // -1.5π.
  const CircularArc cw = CircularArc::FromThreePoints({1, 0}, {0, -1}, {0, 1});
  EXPECT_NEAR(cw.CentralAngle(), -1.5 * kPi, 1e-15);
  EXPECT_EQ(cw.To().Y, 1);  // the given end point exactly

  // Three degenerate triples: points on one line, a repeated start, and an end equal to the start.
  // Each must fail with InvalidArgument. Only platform::Error is caught, so any other exception
  // also fails the test.
  for (const auto& points : std::vector<std::vector<Coordinate>>{
           {{0, 0}, {1, 1}, {2, 2}}, {{0, 0}, {0, 0}, {1, 1}}, {{3, 3}, {1, 1}, {3, 3}}}) {
    try {
      CircularArc::FromThreePoints(points[0], points[1], points[2]);
      ADD_FAILURE() << "collinear points accepted";
    } catch (const platform::Error& e) {
      EXPECT_EQ(e.Number(), platform::ErrorNumber::InvalidArgument);
    }
  }
}

TEST(CircularArcSegment, FromCenterWithEqualEndsIsAFullCircleEitherWay) {
  for (bool ccw : {true, false}) {
    // The radius is the distance from (2,2) to (2,5), which is 3. Length is 2π·3 = 6π. The double
    // swept area of a closed circle is ±2πr^2 = ±18π, whatever the centre's offset.
    const CircularArc circle = CircularArc::FromCenter({2, 2}, {2, 5}, {2, 5}, ccw);
    EXPECT_TRUE(circle.IsFullCircle());
    EXPECT_DOUBLE_EQ(circle.CentralAngle(), ccw ? 2 * kPi : -2 * kPi);
    EXPECT_DOUBLE_EQ(circle.Length(), 6 * kPi);
    EXPECT_DOUBLE_EQ(circle.DoubleSweptArea(), (ccw ? 2 : -2) * kPi * 9);
  }
  // The to point is put on the circle through from.
  const CircularArc arc = CircularArc::FromCenter({0, 0}, {2, 0}, {0, 5}, true);
  EXPECT_NEAR(arc.To().Y, 2, 1e-15);
  // An end at the centre has no direction, and a negative radius has no circle; both are expected
  // to throw.
  EXPECT_THROW(CircularArc::FromCenter({0, 0}, {2, 0}, {0, 0}, true), platform::Error);
  EXPECT_THROW(CircularArc::Circle({0, 0}, -1, true), platform::Error);
}

// ---------------------------------------------------------------------------------------------

struct EllipseCase {
  std::string name;
  Coordinate center;
  // b is a · ratio. The angles are parametric angles of the ellipse, because Arc and Definition
  // must agree for the same values.
  double a, ratio, rotationDeg, fromDeg, sweepDeg;
};

class EllipticArcSegment : public ::testing::TestWithParam<EllipseCase> {
 protected:
  EllipticArc Arc() const {
    const EllipseCase& c = GetParam();
    // Angles are converted to radians here, so the constructor's checks (such as the sweep bound
    // in RefusesBadAxes) apply to radians.
    return EllipticArc(c.center, c.a, c.ratio, Deg(c.rotationDeg), Deg(c.fromDeg), Deg(c.sweepDeg));
  }
  std::function<Coordinate(double)> Definition() const {
    const EllipseCase& c = GetParam();
    return EllipseCurve(c.center, c.a, c.a * c.ratio, Deg(c.rotationDeg), Deg(c.fromDeg),
                        Deg(c.sweepDeg));
  }
};

TEST_P(EllipticArcSegment, LengthMatchesAFinePolyline) {
  const double expected = ReferenceLength(Definition());
  // Quadrature is held to 1e-11 relative, which the extrapolated reference has to beat. A plain
  // 40000-chord sum would leave a larger chord error.
  EXPECT_NEAR(Arc().Length(), expected, 1e-11 * expected);
}

TEST_P(EllipticArcSegment, PointAtRatioInvertsTheLength) {
  const std::vector<Coordinate> chain = Sample(Definition(), 200000);
  const double length = ChainLength(chain);
  for (double ratio : {0.1, 0.37, 0.5, 0.93}) {
    // The expected point is found by walking ratio · length along a fine chain. So PointAtRatio
    // means the fraction of arc length, not of parametric angle.
    const Coordinate expected = ChainPointAt(chain, ratio * length);
    const Coordinate actual = Arc().PointAtRatio(ratio);
    EXPECT_NEAR(actual.X, expected.X, 1e-7 * length) << ratio;
    EXPECT_NEAR(actual.Y, expected.Y, 1e-7 * length) << ratio;
  }
}

TEST_P(EllipticArcSegment, SweptAreaAndExtentAreExact) {
  const EllipseCase& c = GetParam();
  // Rounding in the swept area grows with the axis and with the centre's offset from the origin;
  // the scale multiplies the two.
  const double scale = c.a * (c.a + std::abs(c.center.X) + std::abs(c.center.Y));
  EXPECT_NEAR(Arc().DoubleSweptArea(), ReferenceSweptArea(Definition()), 1e-9 * scale);
  const Envelope e = Arc().Extent();
  double xMin = INFINITY, yMax = -INFINITY;
  for (const Coordinate& p : Sample(Definition(), 360000)) {
    xMin = std::min(xMin, p.X);
    yMax = std::max(yMax, p.Y);
  }
  EXPECT_NEAR(e.XMin(), xMin, 1e-9 * c.a);
  EXPECT_NEAR(e.YMax(), yMax, 1e-9 * c.a);
}

INSTANTIATE_TEST_SUITE_P(
    Ellipses, EllipticArcSegment,
    ::testing::Values(EllipseCase{"FullRotated", {1, -2}, 5, 0.4, 30, 0, 360},
                      EllipseCase{"HalfClockwise", {0, 0}, 3, 0.5, 0, 90, -180},
                      EllipseCase{"FlatQuarter", {10, 10}, 8, 0.05, -60, 10, 95},
                      EllipseCase{"NearlyCircular", {0, 0}, 2, 1, 0, 45, 300}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST(EllipticArcSegment, RefusesBadAxes) {
  // Rejected in turn: a negative axis, a zero ratio, a ratio above 1, and a 7-radian sweep, which
  // is more than a full turn.
  EXPECT_THROW(EllipticArc({0, 0}, -1, 0.5, 0, 0, 1), platform::Error);
  EXPECT_THROW(EllipticArc({0, 0}, 1, 0, 0, 0, 1), platform::Error);
  EXPECT_THROW(EllipticArc({0, 0}, 1, 1.5, 0, 0, 1), platform::Error);
  EXPECT_THROW(EllipticArc({0, 0}, 1, 0.5, 0, 0, 7), platform::Error);
  const EllipticArc full = EllipticArc::Ellipse({1, 1}, 2, 0.5, 0.3, false);
  EXPECT_EQ(full.From().X, full.To().X);
  EXPECT_EQ(full.From().Y, full.To().Y);
  // For a = 2 and b = 0.5 · 2 = 1, a full turn encloses πab = 2π. Doubled and made negative for
  // the clockwise flag, that gives -4π.
  EXPECT_NEAR(full.DoubleSweptArea(), -2 * kPi * 2 * 1, 1e-12);
}

// ---------------------------------------------------------------------------------------------

struct BezierCase {
  std::string name;
  Coordinate p0, p1, p2, p3;
};

class BezierSegment : public ::testing::TestWithParam<BezierCase> {
 protected:
  BezierCurve Curve() const {
    const BezierCase& c = GetParam();
    return BezierCurve(c.p0, c.p1, c.p2, c.p3);
  }
  std::function<Coordinate(double)> Definition() const {
    const BezierCase& c = GetParam();
    return BezierDefinition(c.p0, c.p1, c.p2, c.p3);
  }
};

TEST_P(BezierSegment, LengthAndPointAtRatioMatchAFinePolyline) {
  const double expected = ReferenceLength(Definition());
  // Bezier length is held to 1e-10 relative against the extrapolated polyline.
  EXPECT_NEAR(Curve().Length(), expected, 1e-10 * expected);
  const std::vector<Coordinate> chain = Sample(Definition(), 200000);
  for (double ratio : {0.25, 0.5, 0.8}) {
    const Coordinate want = ChainPointAt(chain, ratio * ChainLength(chain));
    const Coordinate got = Curve().PointAtRatio(ratio);
    EXPECT_NEAR(got.X, want.X, 1e-7 * expected) << ratio;
    EXPECT_NEAR(got.Y, want.Y, 1e-7 * expected) << ratio;
  }
}

TEST_P(BezierSegment, SweptAreaAndExtentAreExact) {
  // The tolerance is absolute, which suits control points of size about 1 to 6. For the Arch, y(t)
  // = 9t(1-t) peaks at t = 0.5 with y = 2.25, below the control points at 3. So the check also
  // shows the extent follows the curve, not its control polygon.
  EXPECT_NEAR(Curve().DoubleSweptArea(), ReferenceSweptArea(Definition()), 1e-8);
  const Envelope e = Curve().Extent();
  double xMin = INFINITY, yMin = INFINITY, xMax = -INFINITY, yMax = -INFINITY;
  for (const Coordinate& p : Sample(Definition(), 200000)) {
    xMin = std::min(xMin, p.X);
    yMin = std::min(yMin, p.Y);
    xMax = std::max(xMax, p.X);
    yMax = std::max(yMax, p.Y);
  }
  EXPECT_NEAR(e.XMin(), xMin, 1e-9);
  EXPECT_NEAR(e.YMin(), yMin, 1e-9);
  EXPECT_NEAR(e.XMax(), xMax, 1e-9);
  EXPECT_NEAR(e.YMax(), yMax, 1e-9);
}

TEST_P(BezierSegment, DensifiedChainStaysWithinTheDeviation) {
  const double deviation = 1e-3;
  std::vector<Coordinate> chain{Curve().From()};
  Curve().AppendDensified(chain, deviation);
  // Every point of the curve lies within the deviation of some chord.
  for (const Coordinate& p : Sample(Definition(), 2000)) {
    double nearest = INFINITY;
    for (std::size_t i = 1; i < chain.size(); ++i) {
      const double ex = chain[i].X - chain[i - 1].X, ey = chain[i].Y - chain[i - 1].Y;
      const double l2 = ex * ex + ey * ey;
      // Projects p onto the chord and clamps the parameter to [0, 1] so the nearest point stays on
      // the chord. A zero-length chord falls back to its start.
      const double t =
          l2 > 0 ? std::clamp(((p.X - chain[i - 1].X) * ex + (p.Y - chain[i - 1].Y) * ey) / l2, 0.0,
                              1.0)
                 : 0;
      nearest = std::min(nearest,
                         std::hypot(chain[i - 1].X + t * ex - p.X, chain[i - 1].Y + t * ey - p.Y));
    }
    EXPECT_LE(nearest, deviation);
  }
}

INSTANTIATE_TEST_SUITE_P(Curves, BezierSegment,
                         ::testing::Values(BezierCase{"Arch", {0, 0}, {1, 3}, {4, 3}, {5, 0}},
                                           BezierCase{"SCurve", {0, 0}, {3, 4}, {-1, 4}, {2, 0}},
                                           BezierCase{"Cusp", {0, 0}, {4, 4}, {0, 4}, {4, 0}},
                                           BezierCase{"Loop", {0, 0}, {6, 4}, {-2, 4}, {4, 0.5}}),
                         [](const auto& testInfo) { return testInfo.param.name; });

// ---------------------------------------------------------------------------------------------

std::vector<std::shared_ptr<Segment>> SomeSegments() {
  // One of each segment kind, held through the Segment base so the tests below go through its
  // virtual interface. The circle is clockwise, and the elliptic arc is rotated, with angles in
  // radians.
  return {std::make_shared<Line>(Coordinate{0, 0}, Coordinate{3, 1}),
          std::make_shared<CircularArc>(CircularArc::FromThreePoints({0, 0}, {1, 2}, {3, 1})),
          std::make_shared<CircularArc>(CircularArc::Circle({1, 1}, 2, false)),
          std::make_shared<EllipticArc>(Coordinate{1, 1}, 4, 0.5, 0.7, 0.2, 2.5),
          std::make_shared<BezierCurve>(Coordinate{0, 0}, Coordinate{1, 3}, Coordinate{4, 3},
                                        Coordinate{5, 0})};
}

TEST(SegmentReverse, NegatesSweptAreaAndRunsBackwards) {
  for (const auto& segment : SomeSegments()) {
    // The clone is reversed so the original stays as the reference.
    const auto reversed = segment->CloneSegment();
    reversed->Reverse();
    SCOPED_TRACE(static_cast<int>(segment->Type()));
    EXPECT_NEAR(reversed->DoubleSweptArea(), -segment->DoubleSweptArea(),
                1e-12 * (1 + std::abs(segment->DoubleSweptArea())));
    EXPECT_NEAR(reversed->Length(), segment->Length(), 1e-12 * segment->Length());
    for (double ratio : {0.0, 0.3, 0.75}) {
      // After reversal, ratio r must land where the original has ratio 1 - r.
      const Coordinate a = reversed->PointAtRatio(ratio), b = segment->PointAtRatio(1 - ratio);
      EXPECT_NEAR(a.X, b.X, 1e-9);
      EXPECT_NEAR(a.Y, b.Y, 1e-9);
    }
  }
}

TEST(SegmentTransform, AffineMapsCarryEveryPointAlong) {
  struct Map {
    std::string name;
    double a, b, c, d, tx, ty;  // x' = a x + b y + tx, y' = c x + d y + ty
    bool similarity;
  };
  // RotateScale maps (x, y) to (-2y + 1, 2x + 1), a quarter turn with scale 2. MirrorX flips
  // orientation. Shear is the only map that is not a similarity.
  const std::vector<Map> maps{{"Shift", 1, 0, 0, 1, 100, -50, true},
                              {"MirrorX", -1, 0, 0, 1, 0, 0, true},
                              {"RotateScale", 0, -2, 2, 0, 1, 1, true},
                              {"Shear", 1, 0.5, 0, 0.8, 0, 0, false}};
  for (const Map& m : maps) {
    auto apply = [&m](Coordinate& p) {
      const double x = p.X, y = p.Y;
      p.X = m.a * x + m.b * y + m.tx;
      p.Y = m.c * x + m.d * y + m.ty;
    };
    for (const auto& segment : SomeSegments()) {
      // A non-similar map would turn a circle into an ellipse, which a CircularArc cannot hold, so
      // those pairs are skipped.
      if (segment->Type() == platform::GeometryType::CircularArc && !m.similarity) continue;
      SCOPED_TRACE(m.name + " type " + std::to_string(static_cast<int>(segment->Type())));
      const auto moved = segment->CloneSegment();
      moved->TransformCoordinates(apply);
      for (double t : {0.0, 0.2, 0.5, 0.9, 1.0}) {
        // The expected point is the original's Evaluate(t) mapped by hand, compared with the moved
        // segment at the same t.
        Coordinate expected = segment->Evaluate(t);
        apply(expected);
        const Coordinate actual = moved->Evaluate(t);
        EXPECT_NEAR(actual.X, expected.X, 1e-9 * (1 + std::abs(expected.X))) << t;
        EXPECT_NEAR(actual.Y, expected.Y, 1e-9 * (1 + std::abs(expected.Y))) << t;
      }
    }
  }
}

// Each segment has a single NaN coordinate. An exception from any call would fail the test.
TEST(SegmentNaN, CoordinatesCarryThroughWithoutFailing) {
  const double nan = std::nan("");
  const std::vector<std::shared_ptr<Segment>> segments{
      std::make_shared<Line>(Coordinate{nan, 0}, Coordinate{1, 1}),
      std::make_shared<CircularArc>(CircularArc::FromCenter({nan, 0}, {1, 0}, {0, 1}, true)),
      std::make_shared<EllipticArc>(Coordinate{0, nan}, 2, 0.5, 0, 0, 1),
      std::make_shared<BezierCurve>(Coordinate{0, 0}, Coordinate{nan, 1}, Coordinate{2, 1},
                                    Coordinate{3, 0})};
  for (const auto& segment : segments) {
    // At least one of the two measures must show the NaN. For the Line, x0 enters both the length
    // and the cross product.
    EXPECT_TRUE(std::isnan(segment->Length()) || std::isnan(segment->DoubleSweptArea()));
    segment->PointAtRatio(0.5);
    segment->Extent();
    std::vector<Coordinate> chain;
    // A deviation of 0 with an empty chain must still append at least one point.
    segment->AppendDensified(chain, 0);
    EXPECT_FALSE(chain.empty());
  }
}

}  // namespace

namespace {

// The one-pass points of a curve whose length needs quadrature are the points PointAtRatio
// finds one by one, for an ellipse, an elliptic arc and a Bezier curve, and end at the end.
TEST(SegmentPoints, EqualRatiosInOnePassMatchPointAtRatio) {
  const EllipticArc ellipse = EllipticArc::Ellipse({3, -2}, 5, 0.3, 0.7, false);
  const EllipticArc arc({0, 0}, 2, 0.5, 0, 0.2, 2.5);
  const BezierCurve bezier({0, 0}, {1, 4}, {3, -4}, {4, 0});
  for (const Segment* segment : std::initializer_list<const Segment*>{&ellipse, &arc, &bezier}) {
    for (const std::int32_t count : {1, 8, 200}) {
      SCOPED_TRACE(count);
      // The points are taken at ratios k/count for k = 1..count, so the start is left out. For
      // count 8 they are ratios 0.125, 0.25, … 1.
      const std::vector<Coordinate> points = segment->PointsAtEqualRatios(count);
      ASSERT_EQ(points.size(), static_cast<std::size_t>(count));
      const double step = 1.0 / count;
      for (std::int32_t k = 1; k <= count; ++k) {
        const Coordinate one = segment->PointAtRatio(k * step);
        EXPECT_NEAR(points[static_cast<std::size_t>(k - 1)].X, one.X, 1e-10 * segment->Length());
        EXPECT_NEAR(points[static_cast<std::size_t>(k - 1)].Y, one.Y, 1e-10 * segment->Length());
      }
      // The last point must be To exactly, not just within the 1e-10 · length tolerance.
      EXPECT_EQ(points.back().X, segment->To().X);
      EXPECT_EQ(points.back().Y, segment->To().Y);
    }
  }
  // A count of 0 gives no points.
  EXPECT_TRUE(ellipse.PointsAtEqualRatios(0).empty());
}

}  // namespace
