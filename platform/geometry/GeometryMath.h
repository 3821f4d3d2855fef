// Numerical helpers shared by the geometry units (not part of the public model):
// adaptive Gauss-Legendre quadrature, plane vector arithmetic on Coordinate, the Green
// integrals a segment contributes to areas and centroids, and densification tolerances.
#pragma once

#include <cmath>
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
// Twice the swept area only (closed forms for every segment type).
double DoubleSweptAreaAbout(const Segment& segment, const Coordinate& origin);

// The maximum deviation Densify uses for a curve when asked for a default (maxDeviation <= 0):
// 1/1000 of the diagonal of the curve's extent.
double DefaultDeviation(const Segment& segment);

// Upper bound on the lines one curve is split into, so that a tiny or absurd tolerance can
// never exhaust memory.
inline constexpr double kMaxLinesPerCurve = 100000;

}  // namespace platform::geometry_detail
