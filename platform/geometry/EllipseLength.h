// Arc length along an ellipse in closed form pieces, for densifying elliptic arcs by length
// without numerical quadrature at every point (not part of the public model).
//
// On an ellipse of semi-axes a (semi-major) and b = r a, the speed against the parametric angle
// phi is a sqrt(sin^2 phi + r^2 cos^2 phi) = a sqrt(P - Q cos 2 phi), P = (1 + r^2) / 2,
// Q = (1 - r^2) / 2. That periodic function has a cosine series h_0 + sum h_k cos(2 k phi)
// whose coefficients fall like ((1 - r) / (1 + r))^k, so the length from angle 0 to phi is
//   a (h_0 phi + sum h_k sin(2 k phi) / (2 k)),
// a sum of at most a few dozen terms for every ratio r at or above kMinimumRatio (the terms
// left out change a length by less than 2e-16 of a full turn's length). Flatter ellipses need
// too many terms and are not handled here.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/geometry/Geometry.h"

namespace platform::geometry_detail {

class EllipseLengthSeries {
 public:
  // The smallest minor-to-major ratio the series serves.
  static constexpr double kMinimumRatio = 1.0 / 3.0;

  // The series of an ellipse with semi-major axis a >= 0 and ratio r in [kMinimumRatio, 1].
  EllipseLengthSeries(double semiMajor, double minorMajorRatio);

  // The signed length from parametric angle 0 to phi (radians), in the axes' unit, is
  // PerRadian() * phi + Oscillation(phi): increasing and odd in phi, a * h_0 * 2 Pi per turn.
  // PerRadian is a h_0; Oscillation the periodic rest, of period Pi, below a in size.
  double PerRadian() const { return semiMajor_ * mean_; }
  double Oscillation(double phi) const;
  // d LengthTo / d phi at phi: the speed a sqrt(sin^2 phi + r^2 cos^2 phi), at least r a.
  double Speed(double phi) const;

 private:
  double semiMajor_;
  double p_, q_;                    // sqrt(P - Q cos 2 phi)
  double mean_ = 0;                 // h_0
  std::vector<double> sineTerms_;   // h_k / (2 k), k = 1..; trailing negligible terms dropped
};

// The points at the fractions k / count (k = 1..count) of the length of the elliptic arc,
// as EllipticArc::PointAtRatio places each (within 1e-14 of the length instead of 1e-13), the
// last one exactly its to point. The arc's ratio must be at least kMinimumRatio; an arc of
// length 0 gives its points at equal steps of the parameter.
std::vector<Coordinate> EllipsePointsAtEqualRatios(const EllipticArc& arc, std::int32_t count);

}  // namespace platform::geometry_detail
