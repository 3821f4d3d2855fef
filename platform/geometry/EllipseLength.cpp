// The ellipse's length series and the points at equal fractions of an elliptic arc's length
// found on it. The coefficients come from the speed sampled at kSamples + 1 angles over half a
// turn of 2 phi (the discrete cosine transform of an even periodic function, exact up to
// aliasing from terms beyond 2 kSamples - kMaxTerms, below 1e-21 for the ratios served).
#include "platform/geometry/EllipseLength.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/geometry/GeometryMath.h"

namespace platform::geometry_detail {

namespace {

constexpr int kSamples = 64;   // sample intervals over theta = 2 phi in [0, Pi]
constexpr int kMaxTerms = 56;  // (1 - r) / (1 + r) <= 1/2: term 57 is below 1e-17 of h_0

// cos(Pi m / kSamples) for m = 0 .. 2 kSamples - 1.
const std::array<double, 2 * kSamples>& CosineTable() {
  static const std::array<double, 2 * kSamples> table = [] {
    std::array<double, 2 * kSamples> t{};
    for (int m = 0; m < 2 * kSamples; ++m) t[static_cast<std::size_t>(m)] = std::cos(kPi * m / kSamples);
    return t;
  }();
  return table;
}

}  // namespace

EllipseLengthSeries::EllipseLengthSeries(double semiMajor, double minorMajorRatio)
    : semiMajor_(semiMajor),
      p_(0.5 * (1 + minorMajorRatio * minorMajorRatio)),
      q_(0.5 * (1 - minorMajorRatio * minorMajorRatio)) {
  const auto& cosine = CosineTable();
  std::array<double, kSamples + 1> g{};
  for (int j = 0; j <= kSamples; ++j)
    g[static_cast<std::size_t>(j)] = std::sqrt(p_ - q_ * cosine[static_cast<std::size_t>(j)]);
  // Trapezoid weights: half at both ends of [0, Pi].
  double sum = 0.5 * (g[0] + g[kSamples]);
  for (int j = 1; j < kSamples; ++j) sum += g[static_cast<std::size_t>(j)];
  mean_ = sum / kSamples;
  std::array<double, kMaxTerms> h{};
  int kept = 0;
  for (int k = 1; k <= kMaxTerms; ++k) {
    double c = 0.5 * (g[0] + ((k % 2 == 0) ? g[kSamples] : -g[kSamples]));
    for (int j = 1; j < kSamples; ++j)
      c += g[static_cast<std::size_t>(j)] * cosine[static_cast<std::size_t>((k * j) % (2 * kSamples))];
    c *= 2.0 / kSamples;
    h[static_cast<std::size_t>(k - 1)] = c;
    if (std::abs(c) > 1e-17 * mean_) kept = k;
  }
  sineTerms_.resize(static_cast<std::size_t>(kept));
  for (int k = 1; k <= kept; ++k)
    sineTerms_[static_cast<std::size_t>(k - 1)] = h[static_cast<std::size_t>(k - 1)] / (2.0 * k);
}

double EllipseLengthSeries::Oscillation(double phi) const {
  // sin(2 k phi) by turning (cos 2 phi, sin 2 phi) k times: the rounding grows with k only, and
  // the terms fall faster than that.
  const double c1 = std::cos(2 * phi), s1 = std::sin(2 * phi);
  double ck = c1, sk = s1, sum = 0;
  for (const double term : sineTerms_) {
    sum += term * sk;
    const double next = ck * c1 - sk * s1;
    sk = sk * c1 + ck * s1;
    ck = next;
  }
  return semiMajor_ * sum;
}

double EllipseLengthSeries::Speed(double phi) const {
  return semiMajor_ * std::sqrt(p_ - q_ * std::cos(2 * phi));
}

std::vector<Coordinate> EllipsePointsAtEqualRatios(const EllipticArc& arc, std::int32_t count) {
  if (count < 1) return {};
  const EllipseLengthSeries series(arc.SemiMajor(), arc.MinorMajorRatio());
  const double from = arc.FromAngle(), sweep = std::abs(arc.CentralAngle());
  const double sign = arc.CentralAngle() < 0 ? -1.0 : 1.0;
  const double oscillationAtFrom = series.Oscillation(from);
  // The length from the from point to the parametric angle `from + sign * u`, u in [0, sweep].
  const auto lengthTo = [&](double u) {
    return series.PerRadian() * u + sign * (series.Oscillation(from + sign * u) - oscillationAtFrom);
  };
  const auto speedAt = [&](double u) { return series.Speed(from + sign * u); };
  const double total = lengthTo(sweep);
  double u0 = 0, length0 = 0;  // the point found last and the length up to it
  return PointsAtEqualFractions(arc, count, total, [&](double target, double) {
    // Newton steps from the point before, kept inside a shrinking bracket.
    double length = length0;
    const double u = BracketedNewton(lengthTo, speedAt, u0, sweep,
                                     u0 + (target - length0) / speedAt(u0), target,
                                     1e-14 * total, 1e-16 * sweep, 100, length0, length);
    u0 = u;
    length0 = length;
    return arc.Evaluate(u / sweep);
  });
}

}  // namespace platform::geometry_detail
