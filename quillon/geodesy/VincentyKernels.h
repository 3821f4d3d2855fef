// Private to the geometry library: the arithmetic of Vincenty's inverse iteration, shared by
// the public distance operations (Vincenty.cpp) and the loops that measure many segments
// (PolylineMeasures.cpp), so that both give the same bits for a pair.
//
// Every function here is inline and allocates nothing.
//
// Angles: longitudes and latitudes in degrees; the iteration works in radians; azimuths come
// out in degrees, 0 <= azimuth < 360. a and b are the semi-axes (b <= a), f the flattening the
// caller uses with them (the WGS 1984 members pass the stored 1/298.257223563, not (a - b) / a).
//
// Two ways of running:
// - Checked = false (the fast path): nothing is reported. A value that the reporting path would
//   report or that needs the fallback (a non-finite value, an arc tangent whose quotient
//   overflows, no convergence after 40 steps) makes the run give up (return false) and write
//   nothing; the caller then solves the pair again on the reporting path.
// - Checked = true (the reporting path): the public angle operations are called where the fast
//   path would give up, so they report the fault as a direct call would. (The reporting path's
//   own checks, which raise at the line of the operation that makes them, stay in Vincenty.cpp.)
// Both evaluate the same expressions in the same order, so a pair that converges has the same
// bits on either path.
//
// The reduced latitude U = atan((1 - f) tan(latitude)) with its sine and cosine depends only on
// one latitude and f, so a chain of segments computes it once per vertex (ReducedLatitude); the
// iteration then starts from the two vertices' values.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

#include "quillon/geodesy/AngleKernels.h"
#include "quillon/geodesy/Angles.h"

namespace quillon::MyGeometricOperations::kernels {

inline constexpr int kVincentyMaxIterations = 40;

// DegToRad, RadToDeg and atan2 as the iteration uses them (see the head of this file).
template <bool Checked>
inline double ToRadians(double degrees) {
  const double value = DegToRadValue(degrees);
  if constexpr (Checked) {
    if (!std::isfinite(value)) return DegToRad(degrees);
  }
  return value;
}

template <bool Checked>
inline double ToDegrees(double radians) {
  const double value = RadToDegValue(radians);
  if constexpr (Checked) {
    if (!std::isfinite(value)) return RadToDeg(radians);
  }
  return value;
}

template <bool Checked>
inline double ArcTan2(double y, double x) {
  bool failed = false;
  const double value = Atan2Value(y, x, failed);
  if (failed) {
    if constexpr (Checked) return MyGeometricOperations::atan2(y, x);
    return std::nan("");
  }
  return value;
}

// Whether RadToDegValue(Atan2Value(y, x)) is finite, without evaluating the arc tangent: the
// arc tangent fails exactly when an argument is not finite or y / x overflows, and otherwise
// lies in -Pi..Pi.
inline bool Atan2Defined(double y, double x) {
  if (!std::isfinite(y) || !std::isfinite(x)) return false;
  if (x == 0) return true;
  return std::isfinite(y / x);
}

// The longitude difference in degrees brought into (-180, 180]; unchanged when already there.
inline double WrapLongitudeDifference(double difference) {
  if (difference > 180 || difference <= -180) {
    difference = std::remainder(difference, 360.0);  // exact, in [-180, 180]
    if (difference <= -180) difference += 360;
    difference += 0.0;  // -0 becomes 0
  }
  return difference;
}

struct InverseResult {
  double distance = 0;
  double startAzimuth = 0;
  double endAzimuth = 0;
};

// U = atan((1 - f) tan(latitude)) of one vertex with its sine and cosine. U is NaN when the
// latitude is too large to convert to radians (only the reporting path can meet that).
struct ReducedLatitude {
  double U = 0;
  double sinU = 0;
  double cosU = 1;
};

template <bool Checked>
inline double ReducedLatitudeAngle(double latitude, double f) {
  return std::atan((1 - f) * std::tan(ToRadians<Checked>(latitude)));
}

inline ReducedLatitude WithSineAndCosine(double U) { return {U, std::sin(U), std::cos(U)}; }

// The state of Vincenty's iteration for one pair between steps: lambda and the values the
// last step computed from it.
struct IterationState {
  double lambda = 0;
  double lambdaPrevious = TwoPi;
  int iterationsLeft = kVincentyMaxIterations;
  double sinLambda = 0, cosLambda = 0;
  double sinSigma = 0, cosSigma = 0, sigma = 0, cos2Alpha = 0, cos2SigmaM = 0;
};

// Whether the iteration takes another step.
inline bool IterationGoesOn(const IterationState& s) {
  return std::fabs(s.lambda - s.lambdaPrevious) > Tolerance && s.iterationsLeft > 0;
}

// One step of the iteration; false when the new lambda is not finite (sin(sigma) = 0 or
// nearly divides by zero), where the pair needs the fallback.
template <bool Checked>
inline bool IterationStep(double L, const ReducedLatitude& r1, const ReducedLatitude& r2,
                          double f, IterationState& s) {
  const double sinU1 = r1.sinU;
  const double cosU1 = r1.cosU;
  const double sinU2 = r2.sinU;
  const double cosU2 = r2.cosU;
  s.sinLambda = std::sin(s.lambda);
  s.cosLambda = std::cos(s.lambda);
  const double t1 = cosU1 * sinU2 - sinU1 * cosU2 * s.cosLambda;
  const double t2 = s.sinLambda * cosU2;
  s.sinSigma = std::sqrt(t1 * t1 + t2 * t2);
  s.cosSigma = cosU1 * cosU2 * s.cosLambda + sinU2 * sinU1;
  s.sigma = ArcTan2<Checked>(s.sinSigma, s.cosSigma);
  const double sinAlpha = cosU1 * cosU2 * s.sinLambda / s.sinSigma;
  s.cos2Alpha = 1 - sinAlpha * sinAlpha;
  if (s.cos2Alpha == 0) {
    s.cos2SigmaM = 0;
  } else {
    s.cos2SigmaM = s.cosSigma - 2 * sinU1 * sinU2 / s.cos2Alpha;
  }
  const double C = f / 16 * s.cos2Alpha * (4 + f * (4 - 3 * s.cos2Alpha));
  s.lambdaPrevious = s.lambda;
  s.lambda = L + (1 - C) * f * sinAlpha *
                     (s.sigma + C * s.sinSigma *
                                    (s.cos2SigmaM +
                                     C * s.cosSigma * (-1 + 2 * (s.cos2SigmaM * s.cos2SigmaM))));
  --s.iterationsLeft;
  return std::isfinite(s.lambda);
}

// The result of an iteration that has stopped. Returns true when it converged with a finite
// distance and finite azimuths (result filled, each negative azimuth with 360 added); false
// when the pair needs the fallback (on the fast path: the reporting path). With WantAzimuths
// = false only the distance is written; the azimuths are checked for being finite without
// being computed, so the decision is the same as with them.
template <bool Checked, bool WantAzimuths = true>
inline bool IterationResult(const ReducedLatitude& r1, const ReducedLatitude& r2, double a,
                            double b, const IterationState& s, InverseResult& result) {
  if (!(std::fabs(s.lambda - s.lambdaPrevious) <= Tolerance)) return false;  // not converged
  const double sinU1 = r1.sinU;
  const double cosU1 = r1.cosU;
  const double sinU2 = r2.sinU;
  const double cosU2 = r2.cosU;
  const double cos2Alpha = s.cos2Alpha, cos2SigmaM = s.cos2SigmaM;
  const double sinSigma = s.sinSigma, cosSigma = s.cosSigma;

  const double u2 = cos2Alpha * (a * a - b * b) / (b * b);
  const double A = 1 + u2 / 16384 * (4096 + u2 * (-768 + u2 * (320 - 175 * u2)));
  const double B = u2 / 1024 * (256 + u2 * (-128 + u2 * (74 - 47 * u2)));
  const double deltaSigma =
      B * sinSigma *
      (cos2SigmaM + B / 4 *
                        (cosSigma * (-1 + 2 * (cos2SigmaM * cos2SigmaM)) -
                         B / 6 * cos2SigmaM * (-3 + 4 * (sinSigma * sinSigma)) *
                             (-3 + 4 * (cos2SigmaM * cos2SigmaM))));
  const double distance = b * A * (s.sigma - deltaSigma);

  const double startY = cosU2 * s.sinLambda;
  const double startX = cosU1 * sinU2 - sinU1 * cosU2 * s.cosLambda;
  const double endY = cosU1 * s.sinLambda;
  const double endX = -sinU1 * cosU2 + cosU1 * sinU2 * s.cosLambda;
  if constexpr (WantAzimuths) {
    double startAzimuth = ToDegrees<Checked>(ArcTan2<Checked>(startY, startX));
    double endAzimuth = ToDegrees<Checked>(ArcTan2<Checked>(endY, endX));
    if (!std::isfinite(distance) || !std::isfinite(startAzimuth) || !std::isfinite(endAzimuth))
      return false;
    if (startAzimuth < 0) startAzimuth = startAzimuth + 360;
    if (endAzimuth < 0) endAzimuth = endAzimuth + 360;
    result.startAzimuth = startAzimuth;
    result.endAzimuth = endAzimuth;
  } else {
    static_assert(!Checked, "the reporting path always computes the azimuths");
    if (!std::isfinite(distance) || !Atan2Defined(startY, startX) || !Atan2Defined(endY, endX))
      return false;
  }
  result.distance = distance;
  return true;
}

// The iteration from the wrapped longitude difference L (radians) and the two reduced
// latitudes, to its result (IterationResult).
template <bool Checked, bool WantAzimuths = true>
inline bool VincentyIteration(double L, const ReducedLatitude& r1, const ReducedLatitude& r2,
                              double a, double b, double f, InverseResult& result) {
  IterationState s;
  s.lambda = L;
  while (IterationGoesOn(s)) {
    // Stop before a value that is not finite goes round again.
    if (!IterationStep<Checked>(L, r1, r2, f, s)) return false;
  }
  return IterationResult<Checked, WantAzimuths>(r1, r2, a, b, s, result);
}

// The geodesic lengths of consecutive segments on one spheroid, on the fast path: the reduced
// latitude of a vertex is computed once when the next segment starts at a latitude with the
// same bits as the one the last segment ended at. Length gives the same bits as the fast path
// of the public distance operations; false means the pair must be measured by the public
// operation, which reports or falls back (so does a pair with a coordinate that is not
// finite). The axes must be valid (the callers check them before the loop).
class InverseChain {
 public:
  InverseChain(double a, double b, double f) : a_(a), b_(b), f_(f) {}

  // The distance only.
  bool Length(double longitude1, double latitude1, double longitude2, double latitude2,
              double& distance) {
    InverseResult solved;
    if (!Solve<false>(longitude1, latitude1, longitude2, latitude2, solved)) return false;
    distance = solved.distance;
    return true;
  }

  // The lengths of the lines between consecutive vertices (longitude X, latitude Y, in
  // degrees), written to lengths (one fewer than the vertices); false when Length would
  // give up on any of them (lengths then meaningless). Each length has the bits Length gives
  // it. The lines of a block are iterated side by side, a step of each in turn: their
  // iterations do not depend on one another, so the processor overlaps one line's divisions
  // and square roots with the next line's.
  template <class Vertex>
  bool Lengths(std::span<const Vertex> vertices, double* lengths) {
    constexpr std::size_t kBlock = 8;
    for (std::size_t first = 0; first + 1 < vertices.size(); first += kBlock) {
      const std::size_t lines = std::min(kBlock, vertices.size() - 1 - first);
      ReducedLatitude reduced[kBlock + 1];
      double L[kBlock];
      IterationState state[kBlock];
      bool iterating[kBlock];
      for (std::size_t k = 0; k < lines; ++k) {
        const Vertex& p1 = vertices[first + k];
        const Vertex& p2 = vertices[first + k + 1];
        iterating[k] = false;
        lengths[first + k] = 0;
        if (!std::isfinite(p1.X) || !std::isfinite(p1.Y) || !std::isfinite(p2.X) ||
            !std::isfinite(p2.Y))
          return false;
        if (k == 0) reduced[0] = Reduced(p1.Y);
        reduced[k + 1] = Reduced(p2.Y);
        if (p1.X == p2.X && p1.Y == p2.Y) continue;  // identical positions: length 0
        const double difference = p2.X - p1.X;
        if (!std::isfinite(difference)) return false;
        L[k] = ToRadians<false>(WrapLongitudeDifference(difference));
        state[k] = IterationState{};
        state[k].lambda = L[k];
        iterating[k] = true;
      }
      for (bool any = true; any;) {
        any = false;
        for (std::size_t k = 0; k < lines; ++k) {
          if (!iterating[k]) continue;
          if (!IterationGoesOn(state[k])) {
            iterating[k] = false;
            InverseResult solved;
            if (!IterationResult<false, false>(reduced[k], reduced[k + 1], a_, b_, state[k],
                                               solved))
              return false;
            lengths[first + k] = solved.distance;
            continue;
          }
          if (!IterationStep<false>(L[k], reduced[k], reduced[k + 1], f_, state[k]))
            return false;
          any = true;
        }
      }
    }
    return true;
  }

  // The distance and both azimuths (identical positions: 0, 0 and 0).
  bool Inverse(double longitude1, double latitude1, double longitude2, double latitude2,
               InverseResult& result) {
    return Solve<true>(longitude1, latitude1, longitude2, latitude2, result);
  }

 private:
  // The reduced latitude of the last vertex asked for, kept by the bits of its latitude.
  ReducedLatitude Reduced(double latitude) {
    if (!haveLast_ || !SameBits(latitude, lastLatitude_)) {
      last_ = WithSineAndCosine(ReducedLatitudeAngle<false>(latitude, f_));
      lastLatitude_ = latitude;
      haveLast_ = true;
    }
    return last_;
  }

  template <bool WantAzimuths>
  bool Solve(double longitude1, double latitude1, double longitude2, double latitude2,
             InverseResult& result) {
    if (!std::isfinite(longitude1) || !std::isfinite(latitude1) || !std::isfinite(longitude2) ||
        !std::isfinite(latitude2))
      return false;
    if (longitude1 == longitude2 && latitude1 == latitude2) {
      result = InverseResult{};
      return true;
    }
    const double difference = longitude2 - longitude1;
    if (!std::isfinite(difference)) return false;
    const double L = ToRadians<false>(WrapLongitudeDifference(difference));
    const ReducedLatitude r1 = Reduced(latitude1);
    const ReducedLatitude r2 = Reduced(latitude2);
    return VincentyIteration<false, WantAzimuths>(L, r1, r2, a_, b_, f_, result);
  }

  static bool SameBits(double u, double v) { return u == v && std::signbit(u) == std::signbit(v); }

  double a_, b_, f_;
  bool haveLast_ = false;
  double lastLatitude_ = 0;
  ReducedLatitude last_;
};

}  // namespace quillon::MyGeometricOperations::kernels
