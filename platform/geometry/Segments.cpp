// Segments: lines, circular arcs, elliptic arcs and cubic Bezier curves, each parameterised
// over t in [0, 1] from its from point to its to point.
//
// Lines and circular arcs are measured in closed form. Elliptic arcs and Bezier curves have
// no elementary arc length: their length is the integral of |derivative| by adaptive
// Gauss-Legendre quadrature (about 1e-13 relative), and a point at a ratio of the length is
// found by inverting that integral (Newton steps kept inside a shrinking bracket). Swept
// areas are closed forms for every type: for an arc around centre c from p0 to p1 through the
// angle theta (parametric for an ellipse), (c - o) x (p1 - p0) + a * b * theta.
//
// End points are stored as given so that consecutive segments of a path stay exactly
// connected; interior points of curves carry no Z or M (NaN).
#include <algorithm>
#include <cmath>

#include "platform/core/Error.h"
#include "platform/geometry/EllipseLength.h"
#include "platform/geometry/Geometry.h"
#include "platform/geometry/GeometryMath.h"

namespace platform {

namespace geometry_detail {
namespace {

constexpr int kGaussPoints = 10;

struct GaussRule {
  double x[kGaussPoints];
  double w[kGaussPoints];
};

// Nodes and weights of the Gauss-Legendre rule on [-1, 1] (Newton on the Legendre polynomial).
const GaussRule& Rule() {
  static const GaussRule rule = [] {
    GaussRule r{};
    const int n = kGaussPoints;
    for (int i = 0; i < n; ++i) {
      double x = std::cos(kPi * (i + 0.75) / (n + 0.5));
      double derivative = 1;
      for (int iteration = 0; iteration < 100; ++iteration) {
        double p0 = 1, p1 = x;
        for (int k = 2; k <= n; ++k) {
          const double p2 = ((2 * k - 1) * x * p1 - (k - 1) * p0) / k;
          p0 = p1;
          p1 = p2;
        }
        derivative = n * (x * p1 - p0) / (x * x - 1);
        const double step = p1 / derivative;
        x -= step;
        if (std::abs(step) < 1e-17) break;
      }
      r.x[i] = x;
      r.w[i] = 2 / ((1 - x * x) * derivative * derivative);
    }
    return r;
  }();
  return rule;
}

struct PieceValue {
  double value = 0;
  double absolute = 0;
};

PieceValue GaussPiece(const std::function<double(double)>& f, double a, double b) {
  const GaussRule& rule = Rule();
  const double half = 0.5 * (b - a), mid = 0.5 * (a + b);
  PieceValue sum;
  for (int i = 0; i < kGaussPoints; ++i) {
    const double v = f(mid + half * rule.x[i]);
    sum.value += rule.w[i] * v;
    sum.absolute += rule.w[i] * std::abs(v);
  }
  sum.value *= half;
  sum.absolute *= std::abs(half);
  return sum;
}

double Refine(const std::function<double(double)>& f, double a, double b, double whole,
              double tolerance, int depth) {
  const double mid = 0.5 * (a + b);
  const double left = GaussPiece(f, a, mid).value;
  const double right = GaussPiece(f, mid, b).value;
  const double both = left + right;
  if (!std::isfinite(both) || std::abs(both - whole) <= tolerance || depth >= 40) return both;
  return Refine(f, a, mid, left, 0.5 * tolerance, depth + 1) +
         Refine(f, mid, b, right, 0.5 * tolerance, depth + 1);
}

}  // namespace

double Integrate(const std::function<double(double)>& f, double a, double b, double relTol,
                 int pieces) {
  if (a == b) return 0;
  pieces = std::max(pieces, 1);
  std::vector<PieceValue> values(static_cast<std::size_t>(pieces));
  const double width = (b - a) / pieces;
  double scale = 0;
  for (int i = 0; i < pieces; ++i) {
    values[static_cast<std::size_t>(i)] = GaussPiece(f, a + i * width, a + (i + 1) * width);
    scale += values[static_cast<std::size_t>(i)].absolute;
  }
  if (!std::isfinite(scale)) return kNaN;
  double total = 0;
  for (int i = 0; i < pieces; ++i) {
    const double value = values[static_cast<std::size_t>(i)].value;
    total += scale == 0
                 ? value
                 : Refine(f, a + i * width, a + (i + 1) * width, value, relTol * scale / pieces, 0);
  }
  return total;
}

double DoubleSweptAreaAbout(const Segment& segment, const Coordinate& o) {
  const Coordinate from = segment.From(), to = segment.To();
  switch (segment.Type()) {
    case GeometryType::Line:
      return LineDoubleSweptArea(from, to, o);
    case GeometryType::CircularArc: {
      const auto& arc = static_cast<const CircularArc&>(segment);
      const Coordinate c = arc.Center();
      return Cross(c.X - o.X, c.Y - o.Y, to.X - from.X, to.Y - from.Y) +
             arc.Radius() * arc.Radius() * arc.CentralAngle();
    }
    case GeometryType::EllipticArc: {
      const auto& arc = static_cast<const EllipticArc&>(segment);
      const Coordinate c = arc.Center();
      const double a = arc.SemiMajor(), b = a * arc.MinorMajorRatio();
      return Cross(c.X - o.X, c.Y - o.Y, to.X - from.X, to.Y - from.Y) + a * b * arc.CentralAngle();
    }
    case GeometryType::BezierCurve: {
      const auto& curve = static_cast<const BezierCurve&>(segment);
      double x[4], y[4];
      for (int i = 0; i < 4; ++i) {
        x[i] = curve.ControlPoint(i).X - o.X;
        y[i] = curve.ControlPoint(i).Y - o.Y;
      }
      auto c = [&](int i, int j) { return Cross(x[i], y[i], x[j], y[j]); };
      return (6 * c(0, 1) + 3 * c(0, 2) + c(0, 3) + 3 * c(1, 2) + 3 * c(1, 3) + 6 * c(2, 3)) / 10;
    }
    default:
      return Integrate(
          [&](double t) {
            const Coordinate p = segment.Evaluate(t), d = segment.Derivative(t);
            return Cross(p.X - o.X, p.Y - o.Y, d.X, d.Y);
          },
          0, 1, 1e-14, 8);
  }
}

GreenIntegrals SegmentGreenIntegrals(const Segment& segment, const Coordinate& o) {
  if (segment.IsLine()) return LineGreenIntegrals(segment.From(), segment.To(), o);
  GreenIntegrals g;
  g.swept = DoubleSweptAreaAbout(segment, o);
  int pieces = 4;
  if (segment.Type() == GeometryType::CircularArc) {
    pieces = static_cast<int>(
        std::ceil(std::abs(static_cast<const CircularArc&>(segment).CentralAngle()) / (kPi / 4)));
  } else if (segment.Type() == GeometryType::EllipticArc) {
    const double angle = std::abs(static_cast<const EllipticArc&>(segment).CentralAngle());
    pieces = std::isfinite(angle) ? static_cast<int>(std::ceil(angle / (kPi / 4))) : 1;
  }
  g.x2dy = Integrate(
      [&](double t) {
        const double x = segment.Evaluate(t).X - o.X;
        return x * x * segment.Derivative(t).Y;
      },
      0, 1, 1e-14, pieces);
  g.y2dx = Integrate(
      [&](double t) {
        const double y = segment.Evaluate(t).Y - o.Y;
        return y * y * segment.Derivative(t).X;
      },
      0, 1, 1e-14, pieces);
  return g;
}

double DefaultDeviation(const Segment& segment) {
  const Envelope e = segment.Extent();
  return std::hypot(e.Width(), e.Height()) / 1000;
}

}  // namespace geometry_detail

using namespace geometry_detail;

namespace {

// Ratios outside 0..1 are clamped; a NaN ratio is refused.
double ClampRatio(double ratio) {
  if (std::isnan(ratio))
    Raise(ErrorNumber::InvalidArgument, "The ratio along a segment is not a number");
  return std::clamp(ratio, 0.0, 1.0);
}

// The number of lines for an arc through `angle` radians on a circle of radius `radius` whose
// chords stay within `deviation` of the curve: at least 8 per full turn, at most
// kMaxLinesPerCurve; 1 when the values are not finite.
int ArcLineCount(double angle, double radius, double deviation) {
  angle = std::abs(angle);
  double count = std::ceil(8 * angle / kTwoPi);
  if (deviation < radius) {
    const double step = 2 * std::acos(1 - deviation / radius);
    if (step > 0)
      count = std::max(count, std::ceil(angle / step));
    else
      count = kMaxLinesPerCurve;
  }
  if (!std::isfinite(count) || count < 1) return 1;
  return static_cast<int>(std::min(count, kMaxLinesPerCurve));
}

double Speed(const Segment& segment, double t) {
  const Coordinate d = segment.Derivative(t);
  return std::hypot(d.X, d.Y);
}

// The parameter t in [t0, 1] at which the curve's length from its start reaches target, found
// by Newton steps kept inside a shrinking bracket; length0 is the length up to t0, start the
// first guess, total the whole length. `length` receives the length up to the t returned.
double ParameterAtLength(const std::function<double(double)>& speed, double t0, double length0,
                         double target, double total, double start, int pieces, double& length) {
  const auto lengthAt = [&](double t) {
    const int subPieces = std::max(1, static_cast<int>(std::ceil(pieces * (t - t0))));
    return length0 + Integrate(speed, t0, t, 1e-13, subPieces);
  };
  return BracketedNewton(lengthAt, speed, t0, 1, start, target, 1e-13 * total, 1e-16, 200,
                         length0, length);
}

// The point at `ratio` of the length of a curve whose length needs quadrature.
Coordinate PointAtLengthRatio(const Segment& segment, double ratio, int pieces) {
  ratio = ClampRatio(ratio);
  if (ratio == 0) return segment.From();
  if (ratio == 1) return segment.To();
  auto speed = [&](double t) { return Speed(segment, t); };
  const double total = Integrate(speed, 0, 1, 1e-13, pieces);
  if (!(total > 0) || !std::isfinite(total)) return segment.Evaluate(ratio);
  double length = 0;
  return segment.Evaluate(
      ParameterAtLength(speed, 0, 0, ratio * total, total, ratio, pieces, length));
}

// The points at the ratios k / count of the length of a curve whose length needs quadrature,
// as PointAtLengthRatio finds each, but in one pass: each point's search starts at the one
// before, and only the piece between them is integrated.
std::vector<Coordinate> PointsAtLengthRatios(const Segment& segment, std::int32_t count,
                                             int pieces) {
  auto speed = [&](double t) { return Speed(segment, t); };
  const double total = count < 1 ? 0 : Integrate(speed, 0, 1, 1e-13, pieces);
  double t0 = 0, length0 = 0;  // the point found last and the length up to it
  return PointsAtEqualFractions(segment, count, total, [&](double target, double ratio) {
    // The first guess steps on from the point before along the curve's speed there.
    const double v0 = speed(t0);
    const double guess = v0 > 0 ? t0 + (target - length0) / v0 : ratio;
    double length = length0;
    const double t = ParameterAtLength(speed, t0, length0, target, total,
                                       std::isfinite(guess) ? guess : ratio, pieces, length);
    t0 = t;
    length0 = length;
    return segment.Evaluate(t);
  });
}

// Angle normalised into [0, 2 Pi).
double PositiveAngle(double angle) {
  double a = std::fmod(angle, kTwoPi);
  if (a < 0) a += kTwoPi;
  return a;
}

// True when the direction `angle` lies on the sweep from `fromAngle` through `centralAngle`.
bool Sweeps(double fromAngle, double centralAngle, double angle) {
  const double offset =
      centralAngle >= 0 ? PositiveAngle(angle - fromAngle) : PositiveAngle(fromAngle - angle);
  return offset <= std::abs(centralAngle);
}

Envelope EndPointsExtent(const Coordinate& a, const Coordinate& b) {
  Envelope e;
  e.Include(a.X, a.Y);
  e.Include(b.X, b.Y);
  return e;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Segment

double Segment::DoubleSweptArea() const { return DoubleSweptAreaAbout(*this, Coordinate{0, 0}); }

void Segment::AppendDensified(std::vector<Coordinate>& out, double) const { out.push_back(To()); }

// ---------------------------------------------------------------------------------------------
// Line

Envelope Line::Extent() const { return EndPointsExtent(from_, to_); }

void Line::TransformCoordinates(const std::function<void(Coordinate&)>& fn) {
  fn(from_);
  fn(to_);
}

double Line::Length() const { return std::hypot(to_.X - from_.X, to_.Y - from_.Y); }

std::vector<Coordinate> Segment::PointsAtEqualRatios(std::int32_t count) const {
  std::vector<Coordinate> out;
  if (count < 1) return out;
  out.reserve(static_cast<std::size_t>(count));
  const double step = 1.0 / static_cast<double>(count);
  for (std::int32_t k = 1; k <= count; ++k) out.push_back(PointAtRatio(static_cast<double>(k) * step));
  return out;
}

Coordinate Line::PointAtRatio(double ratio) const { return Evaluate(ClampRatio(ratio)); }

Coordinate Line::Evaluate(double t) const {
  if (t == 0) return from_;
  if (t == 1) return to_;
  auto along = [t](double a, double b) { return a + t * (b - a); };
  return Coordinate{along(from_.X, to_.X), along(from_.Y, to_.Y), along(from_.Z, to_.Z),
                    along(from_.M, to_.M)};
}

Coordinate Line::Derivative(double) const { return XY(to_.X - from_.X, to_.Y - from_.Y); }

double Line::DoubleSweptArea() const { return Cross(from_.X, from_.Y, to_.X, to_.Y); }

void Line::AppendDensified(std::vector<Coordinate>& out, double) const { out.push_back(to_); }

// ---------------------------------------------------------------------------------------------
// CircularArc

CircularArc CircularArc::FromCenter(const Coordinate& center, const Coordinate& from,
                                    const Coordinate& to, bool isCounterClockwise) {
  CircularArc arc;
  arc.center_ = center;
  arc.from_ = from;
  arc.radius_ = std::hypot(from.X - center.X, from.Y - center.Y);
  arc.fromAngle_ = std::atan2(from.Y - center.Y, from.X - center.X);
  const double turn = isCounterClockwise ? kTwoPi : -kTwoPi;
  if (SameXY(from, to) || arc.radius_ == 0) {
    arc.to_ = from;
    arc.centralAngle_ = turn;
    return arc;
  }
  const double dx = to.X - center.X, dy = to.Y - center.Y;
  const double distance = std::hypot(dx, dy);
  if (distance == 0) {
    Raise(ErrorNumber::InvalidArgument,
          "The to point of a circular arc lies on its centre, so it has no direction");
  }
  const double toAngle = std::atan2(dy, dx);
  double sweep = isCounterClockwise ? PositiveAngle(toAngle - arc.fromAngle_)
                                    : -PositiveAngle(arc.fromAngle_ - toAngle);
  if (sweep == 0) {  // the to point lies on the ray through from: it lands on from
    arc.to_ = from;
    arc.centralAngle_ = turn;
    return arc;
  }
  arc.centralAngle_ = sweep;
  arc.to_ = Coordinate{center.X + dx * (arc.radius_ / distance),
                       center.Y + dy * (arc.radius_ / distance), to.Z, to.M};
  return arc;
}

CircularArc CircularArc::FromThreePoints(const Coordinate& from, const Coordinate& through,
                                         const Coordinate& to) {
  const double bx = through.X - from.X, by = through.Y - from.Y;
  const double cx = to.X - from.X, cy = to.Y - from.Y;
  const double turn = Cross(bx, by, cx, cy);
  if (std::abs(turn) <= 1e-12 * std::hypot(bx, by) * std::hypot(cx, cy)) {
    Raise(ErrorNumber::InvalidArgument,
          "The three points of a circular arc are collinear (or two of them coincide)");
  }
  const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
  const double d = 2 * turn;
  const Coordinate center{from.X + (cy * b2 - by * c2) / d, from.Y + (bx * c2 - cx * b2) / d};
  CircularArc arc;
  arc.center_ = center;
  arc.from_ = from;
  arc.to_ = to;
  arc.radius_ = std::hypot(from.X - center.X, from.Y - center.Y);
  arc.fromAngle_ = std::atan2(from.Y - center.Y, from.X - center.X);
  const double toAngle = std::atan2(to.Y - center.Y, to.X - center.X);
  arc.centralAngle_ =
      turn > 0 ? PositiveAngle(toAngle - arc.fromAngle_) : -PositiveAngle(arc.fromAngle_ - toAngle);
  return arc;
}

CircularArc CircularArc::Circle(const Coordinate& center, double radius, bool isCounterClockwise) {
  if (radius < 0) Raise(ErrorNumber::InvalidArgument, "The radius of a circle is negative");
  CircularArc arc;
  arc.center_ = center;
  arc.radius_ = radius;
  arc.fromAngle_ = 0;
  arc.centralAngle_ = isCounterClockwise ? kTwoPi : -kTwoPi;
  arc.from_ = XY(center.X + radius, center.Y);
  arc.to_ = arc.from_;
  return arc;
}

Envelope CircularArc::Extent() const {
  Envelope e = EndPointsExtent(from_, to_);
  static constexpr double kAxisX[4] = {1, 0, -1, 0};
  static constexpr double kAxisY[4] = {0, 1, 0, -1};
  for (int k = 0; k < 4; ++k) {
    if (Sweeps(fromAngle_, centralAngle_, k * (kPi / 2))) {
      e.Include(center_.X + radius_ * kAxisX[k], center_.Y + radius_ * kAxisY[k]);
    }
  }
  return e;
}

void CircularArc::TransformCoordinates(const std::function<void(Coordinate&)>& fn) {
  const bool full = IsFullCircle();
  // A probe a quarter turn along the circle from the from point: which side of the centre-to-
  // from line it lands on after the transform gives the direction (a mirror reverses it).
  const double probeAngle = fromAngle_ + (centralAngle_ >= 0 ? kPi / 2 : -kPi / 2);
  Coordinate probe =
      XY(center_.X + radius_ * std::cos(probeAngle), center_.Y + radius_ * std::sin(probeAngle));
  fn(center_);
  fn(from_);
  fn(to_);
  fn(probe);
  if (full) to_ = from_;
  const double turn =
      Cross(from_.X - center_.X, from_.Y - center_.Y, probe.X - center_.X, probe.Y - center_.Y);
  const bool counterClockwise = turn != 0 ? turn > 0 : centralAngle_ >= 0;
  radius_ = std::hypot(from_.X - center_.X, from_.Y - center_.Y);
  fromAngle_ = std::atan2(from_.Y - center_.Y, from_.X - center_.X);
  if (full) {
    centralAngle_ = counterClockwise ? kTwoPi : -kTwoPi;
    return;
  }
  const double toAngle = std::atan2(to_.Y - center_.Y, to_.X - center_.X);
  centralAngle_ =
      counterClockwise ? PositiveAngle(toAngle - fromAngle_) : -PositiveAngle(fromAngle_ - toAngle);
}

Coordinate CircularArc::From() const { return from_; }
Coordinate CircularArc::To() const { return to_; }
double CircularArc::Length() const { return std::abs(centralAngle_) * radius_; }
Coordinate CircularArc::PointAtRatio(double ratio) const { return Evaluate(ClampRatio(ratio)); }

Coordinate CircularArc::Evaluate(double t) const {
  if (t == 0) return from_;
  if (t == 1) return to_;
  const double angle = fromAngle_ + t * centralAngle_;
  return XY(center_.X + radius_ * std::cos(angle), center_.Y + radius_ * std::sin(angle));
}

Coordinate CircularArc::Derivative(double t) const {
  const double angle = fromAngle_ + t * centralAngle_;
  const double speed = radius_ * centralAngle_;
  return XY(-speed * std::sin(angle), speed * std::cos(angle));
}

double CircularArc::DoubleSweptArea() const {
  return DoubleSweptAreaAbout(*this, Coordinate{0, 0});
}

void CircularArc::AppendDensified(std::vector<Coordinate>& out, double maxDeviation) const {
  if (maxDeviation <= 0) maxDeviation = DefaultDeviation(*this);
  const int count = ArcLineCount(centralAngle_, radius_, maxDeviation);
  for (int i = 1; i < count; ++i) out.push_back(Evaluate(static_cast<double>(i) / count));
  out.push_back(to_);
}

void CircularArc::Reverse() {
  std::swap(from_, to_);
  fromAngle_ = std::remainder(fromAngle_ + centralAngle_, kTwoPi);
  centralAngle_ = -centralAngle_;
}

bool CircularArc::IsFullCircle() const { return std::abs(centralAngle_) >= kTwoPi; }

// ---------------------------------------------------------------------------------------------
// EllipticArc

namespace {
// The point of the ellipse at parametric angle phi.
Coordinate EllipsePoint(const Coordinate& c, double a, double b, double rotation, double phi) {
  const double cr = std::cos(rotation), sr = std::sin(rotation);
  const double u = a * std::cos(phi), v = b * std::sin(phi);
  return XY(c.X + u * cr - v * sr, c.Y + u * sr + v * cr);
}
}  // namespace

EllipticArc::EllipticArc(const Coordinate& center, double semiMajor, double minorMajorRatio,
                         double rotation, double fromAngle, double centralAngle)
    : center_(center),
      semiMajor_(semiMajor),
      ratio_(minorMajorRatio),
      rotation_(rotation),
      fromAngle_(fromAngle),
      centralAngle_(centralAngle) {
  if (semiMajor < 0)
    Raise(ErrorNumber::InvalidArgument, "The semi-major axis of an ellipse is negative");
  if (minorMajorRatio <= 0 || minorMajorRatio > 1) {
    Raise(ErrorNumber::InvalidArgument,
          "The ratio of an ellipse's minor axis to its major axis must be above 0 and at most 1");
  }
  if (std::abs(centralAngle) > kTwoPi * (1 + 1e-12)) {
    Raise(ErrorNumber::InvalidArgument, "The central angle of an elliptic arc exceeds a full turn");
  }
  if (std::abs(centralAngle_) >= kTwoPi * (1 - 1e-15)) {
    centralAngle_ = centralAngle_ > 0 ? kTwoPi : -kTwoPi;
  }
  const double b = semiMajor_ * ratio_;
  from_ = EllipsePoint(center_, semiMajor_, b, rotation_, fromAngle_);
  to_ = IsFullEllipse()
            ? from_
            : EllipsePoint(center_, semiMajor_, b, rotation_, fromAngle_ + centralAngle_);
}

EllipticArc EllipticArc::Ellipse(const Coordinate& center, double semiMajor, double minorMajorRatio,
                                 double rotation, bool isCounterClockwise) {
  return EllipticArc(center, semiMajor, minorMajorRatio, rotation, 0,
                     isCounterClockwise ? kTwoPi : -kTwoPi);
}

bool EllipticArc::IsFullEllipse() const { return std::abs(centralAngle_) >= kTwoPi; }

Envelope EllipticArc::Extent() const {
  Envelope e = EndPointsExtent(from_, to_);
  const double a = semiMajor_, b = semiMajor_ * ratio_;
  const double cr = std::cos(rotation_), sr = std::sin(rotation_);
  // Parametric angles where dx/dphi = 0 and dy/dphi = 0, each with its opposite.
  const double xAngle = std::atan2(-b * sr, a * cr);
  const double yAngle = std::atan2(b * cr, a * sr);
  for (double angle : {xAngle, xAngle + kPi, yAngle, yAngle + kPi}) {
    if (Sweeps(fromAngle_, centralAngle_, angle)) {
      const Coordinate p = EllipsePoint(center_, a, b, rotation_, angle);
      e.Include(p.X, p.Y);
    }
  }
  return e;
}

void EllipticArc::TransformCoordinates(const std::function<void(Coordinate&)>& fn) {
  const bool full = IsFullEllipse();
  const double a = semiMajor_, b = semiMajor_ * ratio_;
  const double cr = std::cos(rotation_), sr = std::sin(rotation_);
  Coordinate majorEnd = XY(center_.X + a * cr, center_.Y + a * sr);
  Coordinate minorEnd = XY(center_.X - b * sr, center_.Y + b * cr);
  fn(center_);
  fn(from_);
  fn(to_);
  fn(majorEnd);
  fn(minorEnd);
  if (full) to_ = from_;
  // The transformed ellipse is c + p cos(phi) + q sin(phi) with conjugate semi-axes p and q;
  // its major axis lies at phi = shift, where |p cos + q sin| is largest.
  const double px = majorEnd.X - center_.X, py = majorEnd.Y - center_.Y;
  const double qx = minorEnd.X - center_.X, qy = minorEnd.Y - center_.Y;
  const double shift =
      0.5 * std::atan2(2 * (px * qx + py * qy), (px * px + py * py) - (qx * qx + qy * qy));
  const double cs = std::cos(shift), ss = std::sin(shift);
  const double ux = px * cs + qx * ss, uy = py * cs + qy * ss;
  const double vx = -px * ss + qx * cs, vy = -py * ss + qy * cs;
  const double sign = Cross(ux, uy, vx, vy) < 0 ? -1.0 : 1.0;  // mirrored: run the other way
  semiMajor_ = std::hypot(ux, uy);
  const double minor = std::hypot(vx, vy);
  ratio_ = semiMajor_ > 0 ? std::min(minor / semiMajor_, 1.0) : 1.0;
  rotation_ = std::atan2(uy, ux);
  fromAngle_ = sign * (fromAngle_ - shift);
  centralAngle_ = sign * centralAngle_;
}

Coordinate EllipticArc::From() const { return from_; }
Coordinate EllipticArc::To() const { return to_; }

namespace {
int EllipsePieces(double centralAngle) {
  const double pieces = std::ceil(std::abs(centralAngle) / (kPi / 4));
  return std::isfinite(pieces) && pieces >= 1 ? static_cast<int>(std::min(pieces, 8.0)) : 1;
}
}  // namespace

double EllipticArc::Length() const {
  if (semiMajor_ == 0 || centralAngle_ == 0) return 0;
  return Integrate([this](double t) { return Speed(*this, t); }, 0, 1, 1e-13,
                   EllipsePieces(centralAngle_));
}

Coordinate EllipticArc::PointAtRatio(double ratio) const {
  return PointAtLengthRatio(*this, ratio, EllipsePieces(centralAngle_));
}

std::vector<Coordinate> EllipticArc::PointsAtEqualRatios(std::int32_t count) const {
  // The length series serves all but flat ellipses, without quadrature at every point.
  if (ratio_ >= EllipseLengthSeries::kMinimumRatio) return EllipsePointsAtEqualRatios(*this, count);
  return PointsAtLengthRatios(*this, count, EllipsePieces(centralAngle_));
}

Coordinate EllipticArc::Evaluate(double t) const {
  if (t == 0) return from_;
  if (t == 1) return to_;
  return EllipsePoint(center_, semiMajor_, semiMajor_ * ratio_, rotation_,
                      fromAngle_ + t * centralAngle_);
}

Coordinate EllipticArc::Derivative(double t) const {
  const double phi = fromAngle_ + t * centralAngle_;
  const double cr = std::cos(rotation_), sr = std::sin(rotation_);
  const double du = -semiMajor_ * std::sin(phi) * centralAngle_;
  const double dv = semiMajor_ * ratio_ * std::cos(phi) * centralAngle_;
  return XY(du * cr - dv * sr, du * sr + dv * cr);
}

double EllipticArc::DoubleSweptArea() const {
  return DoubleSweptAreaAbout(*this, Coordinate{0, 0});
}

void EllipticArc::AppendDensified(std::vector<Coordinate>& out, double maxDeviation) const {
  // The ellipse is a circle of radius a squeezed along one axis; squeezing never lengthens the
  // distance from a point to a chord, so the circle's line count bounds the deviation.
  if (maxDeviation <= 0) maxDeviation = DefaultDeviation(*this);
  const int count = ArcLineCount(centralAngle_, semiMajor_, maxDeviation);
  for (int i = 1; i < count; ++i) out.push_back(Evaluate(static_cast<double>(i) / count));
  out.push_back(to_);
}

void EllipticArc::Reverse() {
  std::swap(from_, to_);
  fromAngle_ = std::remainder(fromAngle_ + centralAngle_, kTwoPi);
  centralAngle_ = -centralAngle_;
}

// ---------------------------------------------------------------------------------------------
// BezierCurve

Envelope BezierCurve::Extent() const {
  Envelope e = EndPointsExtent(p_[0], p_[3]);
  // Per axis, B'(t)/3 = (d0 - 2 d1 + d2) t^2 + 2 (d1 - d0) t + d0 with d_i = p_{i+1} - p_i.
  auto extremes = [this](auto coordinate, std::vector<double>& roots) {
    const double d0 = coordinate(p_[1]) - coordinate(p_[0]);
    const double d1 = coordinate(p_[2]) - coordinate(p_[1]);
    const double d2 = coordinate(p_[3]) - coordinate(p_[2]);
    const double a = d0 - 2 * d1 + d2, b = 2 * (d1 - d0), c = d0;
    if (std::abs(a) <= 1e-14 * (std::abs(d0) + std::abs(d1) + std::abs(d2))) {
      if (b != 0) roots.push_back(-c / b);
      return;
    }
    const double discriminant = b * b - 4 * a * c;
    if (discriminant < 0) return;
    const double root = std::sqrt(discriminant);
    roots.push_back((-b + root) / (2 * a));
    roots.push_back((-b - root) / (2 * a));
  };
  std::vector<double> roots;
  extremes([](const Coordinate& p) { return p.X; }, roots);
  extremes([](const Coordinate& p) { return p.Y; }, roots);
  for (double t : roots) {
    if (t > 0 && t < 1) {
      const Coordinate p = Evaluate(t);
      e.Include(p.X, p.Y);
    }
  }
  return e;
}

void BezierCurve::TransformCoordinates(const std::function<void(Coordinate&)>& fn) {
  for (Coordinate& p : p_) fn(p);
}

double BezierCurve::Length() const {
  return Integrate([this](double t) { return Speed(*this, t); }, 0, 1, 1e-13, 4);
}

Coordinate BezierCurve::PointAtRatio(double ratio) const {
  return PointAtLengthRatio(*this, ratio, 4);
}

std::vector<Coordinate> BezierCurve::PointsAtEqualRatios(std::int32_t count) const {
  return PointsAtLengthRatios(*this, count, 4);
}

Coordinate BezierCurve::Evaluate(double t) const {
  if (t == 0) return p_[0];
  if (t == 1) return p_[3];
  const double s = 1 - t;
  const double b0 = s * s * s, b1 = 3 * s * s * t, b2 = 3 * s * t * t, b3 = t * t * t;
  return XY(b0 * p_[0].X + b1 * p_[1].X + b2 * p_[2].X + b3 * p_[3].X,
            b0 * p_[0].Y + b1 * p_[1].Y + b2 * p_[2].Y + b3 * p_[3].Y);
}

Coordinate BezierCurve::Derivative(double t) const {
  const double s = 1 - t;
  const double c0 = 3 * s * s, c1 = 6 * s * t, c2 = 3 * t * t;
  return XY(c0 * (p_[1].X - p_[0].X) + c1 * (p_[2].X - p_[1].X) + c2 * (p_[3].X - p_[2].X),
            c0 * (p_[1].Y - p_[0].Y) + c1 * (p_[2].Y - p_[1].Y) + c2 * (p_[3].Y - p_[2].Y));
}

double BezierCurve::DoubleSweptArea() const {
  return DoubleSweptAreaAbout(*this, Coordinate{0, 0});
}

namespace {
// Halves the curve until its control points lie within maxDeviation of the chord (the curve
// lies inside their convex hull), appending the end point of every flat enough piece.
void FlattenBezier(const Coordinate (&p)[4], double maxDeviation, int depth,
                   std::vector<Coordinate>& out) {
  const double cx = p[3].X - p[0].X, cy = p[3].Y - p[0].Y;
  const double chord = std::hypot(cx, cy);
  auto distance = [&](const Coordinate& q) {
    const double dx = q.X - p[0].X, dy = q.Y - p[0].Y;
    return chord > 0 ? std::abs(Cross(cx, cy, dx, dy)) / chord : std::hypot(dx, dy);
  };
  const double flatness = std::max(distance(p[1]), distance(p[2]));
  if (!std::isfinite(flatness) || flatness <= maxDeviation || depth >= 16) {
    out.push_back(XY(p[3].X, p[3].Y));
    return;
  }
  auto mid = [](const Coordinate& a, const Coordinate& b) {
    return XY(0.5 * (a.X + b.X), 0.5 * (a.Y + b.Y));
  };
  const Coordinate p01 = mid(p[0], p[1]), p12 = mid(p[1], p[2]), p23 = mid(p[2], p[3]);
  const Coordinate p012 = mid(p01, p12), p123 = mid(p12, p23);
  const Coordinate split = mid(p012, p123);
  const Coordinate left[4] = {p[0], p01, p012, split};
  const Coordinate right[4] = {split, p123, p23, p[3]};
  FlattenBezier(left, maxDeviation, depth + 1, out);
  FlattenBezier(right, maxDeviation, depth + 1, out);
}
}  // namespace

void BezierCurve::AppendDensified(std::vector<Coordinate>& out, double maxDeviation) const {
  if (maxDeviation <= 0) maxDeviation = DefaultDeviation(*this);
  FlattenBezier(p_, maxDeviation, 0, out);
  out.back() = p_[3];  // the end point exactly as given, Z and M included
}

void BezierCurve::Reverse() {
  std::swap(p_[0], p_[3]);
  std::swap(p_[1], p_[2]);
}

}  // namespace platform
