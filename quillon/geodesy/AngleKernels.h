// Private to the geometry library: the arithmetic of the angle operations without their failure
// reporting, for callers that check their own values (the public operations in Angles.h report
// and return their neutral values; these only compute).
//
// Each kernel evaluates exactly the expression of its public operation, so that a caller that
// uses a kernel on the fast path and the public operation on the reporting path gets the same
// bits from both.
#pragma once

#include <cmath>

#include "quillon/geodesy/Angles.h"

namespace quillon::MyGeometricOperations::kernels {

inline double RadToDegValue(double radians) { return (radians * 180) / Pi; }
inline double DegToRadValue(double degrees) { return (degrees * Pi) / 180; }
inline double AsRadiansValue(double degrees) { return (degrees / 180) * Pi; }

inline double Sgn(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

// The quadrant-aware arc tangent of (x, y) with the library's Pi, -Pi < result <= Pi.
// Sets `failed` (and returns 0) when an argument is not finite or y / x overflows: the cases
// the public atan2 reports as failures.
inline double Atan2Value(double y, double x, bool& failed) {
  failed = false;
  if (!std::isfinite(y) || !std::isfinite(x)) {
    failed = true;
    return 0;
  }
  if (x > 0) {
    const double q = y / x;
    if (!std::isfinite(q)) {
      failed = true;
      return 0;
    }
    return std::atan(q);
  }
  if (x == 0) {
    if (y != 0) return (Sgn(y) * Pi) / 2;
    return 0;
  }
  const double q = y / x;
  if (!std::isfinite(q)) {
    failed = true;
    return 0;
  }
  const double angle = Pi - std::atan(std::fabs(q));
  if (y == 0) return angle;
  return angle * Sgn(y);
}

}  // namespace quillon::MyGeometricOperations::kernels
