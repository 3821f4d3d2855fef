// Numerical helpers shared by the geometry units (not part of the public model):
// adaptive Gauss-Legendre quadrature, plane vector arithmetic on Coordinate, the Green
// integrals a segment contributes to areas and centroids, and densification tolerances.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/geometry/Geometry.h"

namespace platform::geometry_detail {

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2 * kPi;

inline double Cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }
inline bool SameXY(const Coordinate& a, const Coordinate& b) { return a.X == b.X && a.Y == b.Y; }
inline bool IsFiniteXY(const Coordinate& c) { return std::isfinite(c.X) && std::isfinite(c.Y); }
inline Coordinate XY(double x, double y) { return Coordinate{x, y, kNaN, kNaN}; }

// Integral of f over [a, b] by adaptive Gauss-Legendre quadrature (10 points per piece),
// starting from `pieces` equal pieces and refining each until halving it changes the result
// by less than relTol of the integral of |f| (depth-limited; a non-finite value is returned
// as soon as it appears).
double Integrate(const std::function<double(double)>& f, double a, double b, double relTol,
                 int pieces);

// The Green integrals of a segment about an origin o (coordinates taken relative to o):
// twice the swept area  int (x dy - y dx),  and the first-moment integrals  int x^2 dy  and
// int y^2 dx. Over a closed ring: area = 1/2 sum(swept) (counter-clockwise positive),
// centroid x = sum(x2dy) / sum(swept), centroid y = -sum(y2dx) / sum(swept).
struct GreenIntegrals {
  double swept = 0;
  double x2dy = 0;
  double y2dx = 0;
};
GreenIntegrals SegmentGreenIntegrals(const Segment& segment, const Coordinate& origin);
// The same for the straight line from f to t: the closed forms every line's measures use.
inline double LineDoubleSweptArea(const Coordinate& f, const Coordinate& t, const Coordinate& o) {
  return Cross(f.X - o.X, f.Y - o.Y, t.X - o.X, t.Y - o.Y);
}
inline GreenIntegrals LineGreenIntegrals(const Coordinate& f, const Coordinate& t,
                                         const Coordinate& o) {
  GreenIntegrals g;
  g.swept = LineDoubleSweptArea(f, t, o);
  const double x0 = f.X - o.X, y0 = f.Y - o.Y;
  const double dx = t.X - f.X, dy = t.Y - f.Y;
  g.x2dy = dy * (x0 * x0 + x0 * dx + dx * dx / 3);
  g.y2dx = dx * (y0 * y0 + y0 * dy + dy * dy / 3);
  return g;
}
// Twice the swept area only (closed forms for every segment type).
double DoubleSweptAreaAbout(const Segment& segment, const Coordinate& origin);

// The maximum deviation Densify uses for a curve when asked for a default (maxDeviation <= 0):
// 1/1000 of the diagonal of the curve's extent.
double DefaultDeviation(const Segment& segment);

// The points at the fractions k / count (k = 1..count) of the length `total` of a curve, in
// order: its to point at the fraction 1, its point at the parameter equal to the fraction when
// the length is not positive and finite, else pointAt(fraction * total, fraction), which is
// asked for the fractions in rising order. Empty for a count below 1.
template <class PointAt>
std::vector<Coordinate> PointsAtEqualFractions(const Segment& segment, std::int32_t count,
                                               double total, PointAt&& pointAt) {
  std::vector<Coordinate> out;
  if (count < 1) return out;
  out.reserve(static_cast<std::size_t>(count));
  const bool measurable = total > 0 && std::isfinite(total);
  const double step = 1.0 / static_cast<double>(count);
  for (std::int32_t k = 1; k <= count; ++k) {
    const double ratio = std::min(static_cast<double>(k) * step, 1.0);
    if (ratio == 1)
      out.push_back(segment.To());
    else if (!measurable)
      out.push_back(segment.Evaluate(ratio));
    else
      out.push_back(pointAt(ratio * total, ratio));
  }
  return out;
}

// The x in [lo, hi] at which an increasing function f (f(x), its derivative df(x)) reaches
// target, by Newton steps from `start` kept inside a shrinking bracket (a step that leaves it,
// or a derivative that is not positive, halves the bracket instead): it stops when |f(x) -
// target| <= tolerance, when the bracket is narrower than minWidth, or after maxIterations.
// `value` receives f at the x returned (valueAtLo when f was never evaluated). A caller that
// knows f's curvature may pass lastStepWithin > 0: once |f(x) - target| is within it, one last
// Newton step is taken without evaluating f again and `value` receives target (the caller
// answers for the error of that step); 0 turns this off.
template <class F, class DF>
double BracketedNewton(F&& f, DF&& df, double lo, double hi, double start, double target,
                       double tolerance, double minWidth, int maxIterations, double valueAtLo,
                       double& value, double lastStepWithin = 0) {
  double x = start;
  if (!(x > lo && x < hi)) x = 0.5 * (lo + hi);
  value = valueAtLo;
  for (int iteration = 0; iteration < maxIterations; ++iteration) {
    value = f(x);
    const double error = value - target;
    if (std::abs(error) <= tolerance) break;
    if (error < 0)
      lo = x;
    else
      hi = x;
    if (hi - lo <= minWidth) break;
    const double slope = df(x);
    double next = slope > 0 ? x - error / slope : kNaN;
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    else if (std::abs(error) <= lastStepWithin) {
      value = target;
      return next;
    }
    x = next;
  }
  return x;
}

// Upper bound on the lines one curve is split into, so that a tiny or absurd tolerance can
// never exhaust memory.
inline constexpr double kMaxLinesPerCurve = 100000;

}  // namespace platform::geometry_detail
