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
// Trailing terms below this fraction of h_0 are dropped: the coefficients carry rounding of
// about 1e-16 of h_0, and the dropped terms, falling by at least half from one to the next,
// change a length by less than 1e-15 a h_0, under 2e-16 of a full turn's length.
constexpr double kDroppedBelow = 1e-14;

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
    if (std::abs(c) > kDroppedBelow * mean_) kept = k;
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
    // Newton steps from the point before, kept inside a shrinking bracket, starting where the
    // speed halfway along the first guess leads. The speed changes by at most a Q / r per
    // radian and is at least r a, so a Newton step from an error e leaves at most
    // Q / (2 a r^3) e^2 <= 6 e^2 / a for r >= 1/3: from e <= 1e-9 of the length (at most
    // 2 Pi a) that is below 1e-16 of it, and the step is taken without measuring again.
    const double halfway = u0 + 0.5 * (target - length0) / speedAt(u0);
    double length = length0;
    const double u = BracketedNewton(lengthTo, speedAt, u0, sweep,
                                     u0 + (target - length0) / speedAt(halfway), target,
                                     1e-14 * total, 1e-16 * sweep, 100, length0, length,
                                     1e-9 * total);
    u0 = u;
    length0 = length;
    return arc.Evaluate(u / sweep);
  });
}

}  // namespace platform::geometry_detail
