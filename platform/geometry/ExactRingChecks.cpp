// Exact checks on rings of straight lines (see the header for what each decides).
#include "platform/geometry/ExactRingChecks.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <cmath>

namespace platform::exact {

namespace {

// Magnitudes for which the exact orientation test is free of overflow and underflow.
constexpr double kTinyCoordinate = 1e-100;
constexpr double kHugeCoordinate = 1e100;

// Error-free transformations: the rounded result and its exact rounding error.
void TwoSum(double a, double b, double& sum, double& error) {
  sum = a + b;
  const double bVirtual = sum - a;
  const double aVirtual = sum - bVirtual;
  error = (a - aVirtual) + (b - bVirtual);
}

void TwoDiff(double a, double b, double& difference, double& error) {
  difference = a - b;
  const double bVirtual = a - difference;
  const double aVirtual = difference + bVirtual;
  error = (a - aVirtual) + (bVirtual - b);
}

void TwoProduct(double a, double b, double& product, double& error) {
  product = a * b;
  error = std::fma(a, b, -product);
}

// The sign of the exact sum of the terms (no overflow, at most 40 of them): the terms are grown
// into a non-overlapping expansion whose largest component carries the sign.
int SignOfExactSum(const double* terms, int count) {
  double expansion[40];
  int size = 0;
  for (int t = 0; t < count; ++t) {
    double q = terms[t];
    int kept = 0;
    for (int i = 0; i < size; ++i) {
      double sum = 0, error = 0;
      TwoSum(q, expansion[i], sum, error);
      if (error != 0) expansion[kept++] = error;
      q = sum;
    }
    if (q != 0) expansion[kept++] = q;
    size = kept;
  }
  if (size == 0) return 0;
  return expansion[size - 1] > 0 ? 1 : -1;
}

// Whether r, known to lie on the line through p and q, lies on the closed segment p-q.
bool WithinCollinear(const PlanePoint& p, const PlanePoint& q, const PlanePoint& r) {
  return std::min(p.X, q.X) <= r.X && r.X <= std::max(p.X, q.X) && std::min(p.Y, q.Y) <= r.Y &&
         r.Y <= std::max(p.Y, q.Y);
}

bool SameValues(const PlanePoint& u, const PlanePoint& v) { return u.X == v.X && u.Y == v.Y; }

bool SameBits(const PlanePoint& u, const PlanePoint& v) {
  return std::bit_cast<std::uint64_t>(u.X) == std::bit_cast<std::uint64_t>(v.X) &&
         std::bit_cast<std::uint64_t>(u.Y) == std::bit_cast<std::uint64_t>(v.Y);
}

bool Connected(const PlanePoint& u, const PlanePoint& v, SharedVertices shared) {
  return shared == SharedVertices::SameBits ? SameBits(u, v) : SameValues(u, v);
}

// A quick test that settles most calls of AllCollinear at the price of one pass of products:
// whether the points, taken as a closed polygon, enclose more area than points within
// AllCollinear's tolerance of one line can. Such points lie in a strip of width 2 * 1e-12 * R
// and length 2 * R about the first point (R: the farthest point's distance from it, at most
// sqrt(2) times the largest coordinate difference D), and no place in it is wound round more
// than n times by the n sides, so twice their signed area is at most 16e-12 * n * D^2, rounding
// included; 1e-10 * n * D^2 leaves a wide margin. False says nothing (nor for non-finite sums).
template <class Point>
bool EnclosesClearAreaOf(std::span<const Point> points) {
  const std::size_t n = points.size();
  if (n < 3) return false;
  const Point& origin = points.front();
  double px = points[1].X - origin.X, py = points[1].Y - origin.Y;
  double reach = std::max(std::fabs(px), std::fabs(py));
  double twiceArea = 0;
  for (std::size_t i = 2; i < n; ++i) {
    const double qx = points[i].X - origin.X, qy = points[i].Y - origin.Y;
    twiceArea += px * qy - py * qx;
    reach = std::max(reach, std::max(std::fabs(qx), std::fabs(qy)));
    px = qx;
    py = qy;
  }
  const double bound = 1e-10 * static_cast<double>(n) * reach * reach;
  return std::isfinite(twiceArea) && std::isfinite(bound) && std::fabs(twiceArea) > bound;
}

template <class Point>
bool AllCollinearOf(std::span<const Point> points) {
  if (EnclosesClearAreaOf(points)) return false;
  if (points.empty()) return true;
  const Point& origin = points.front();
  Point farthest = origin;
  double reach = 0;
  for (const Point& c : points) {
    if (!std::isfinite(c.X) || !std::isfinite(c.Y)) return false;
    const double d = std::hypot(c.X - origin.X, c.Y - origin.Y);
    if (d > reach) {
      reach = d;
      farthest = c;
    }
  }
  if (reach == 0) return true;
  const double ux = (farthest.X - origin.X) / reach, uy = (farthest.Y - origin.Y) / reach;
  for (const Point& c : points) {
    const double cross = ux * (c.Y - origin.Y) - uy * (c.X - origin.X);
    if (std::abs(cross) > 1e-12 * reach) return false;
  }
  return true;
}

}  // namespace

bool InExactRange(double v) {
  const double magnitude = std::fabs(v);
  return magnitude == 0 || (magnitude >= kTinyCoordinate && magnitude <= kHugeCoordinate);
}

int Orientation(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c) {
  const double left = (a.X - c.X) * (b.Y - c.Y);
  const double right = (a.Y - c.Y) * (b.X - c.X);
  const double det = left - right;
  constexpr double kEpsilon = 0x1p-53;  // half a unit in the last place of 1
  constexpr double kErrorBound = (3.0 + 16.0 * kEpsilon) * kEpsilon;
  const double bound = kErrorBound * (std::fabs(left) + std::fabs(right));
  if (det > bound) return 1;
  if (-det > bound) return -1;
  // (ax - cx)(by - cy) - (ay - cy)(bx - cx), every difference and product split exactly.
  double d[4][2];
  TwoDiff(a.X, c.X, d[0][0], d[0][1]);
  TwoDiff(b.Y, c.Y, d[1][0], d[1][1]);
  TwoDiff(a.Y, c.Y, d[2][0], d[2][1]);
  TwoDiff(b.X, c.X, d[3][0], d[3][1]);
  double terms[16];
  int count = 0;
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      TwoProduct(d[0][i], d[1][j], terms[count], terms[count + 1]);
      count += 2;
      TwoProduct(-d[2][i], d[3][j], terms[count], terms[count + 1]);
      count += 2;
    }
  }
  return SignOfExactSum(terms, count);
}

bool SegmentsMeet(const PlanePoint& p1, const PlanePoint& p2, const PlanePoint& q1,
                  const PlanePoint& q2) {
  const int o1 = Orientation(p1, p2, q1);
  const int o2 = Orientation(p1, p2, q2);
  const int o3 = Orientation(q1, q2, p1);
  const int o4 = Orientation(q1, q2, p2);
  if (o1 != o2 && o3 != o4) return true;
  return (o1 == 0 && WithinCollinear(p1, p2, q1)) || (o2 == 0 && WithinCollinear(p1, p2, q2)) ||
         (o3 == 0 && WithinCollinear(q1, q2, p1)) || (o4 == 0 && WithinCollinear(q1, q2, p2));
}

bool FoldsBack(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c) {
  if (Orientation(a, b, c) != 0) return false;
  // Collinear, and c != b: c folds back when it lies on a's side of b.
  if (a.X != b.X) return (a.X < b.X) == (c.X < b.X);
  return (a.Y < b.Y) == (c.Y < b.Y);
}

bool AllCollinear(std::span<const PlanePoint> points) { return AllCollinearOf(points); }

bool AllCollinear(std::span<const Coordinate> points) { return AllCollinearOf(points); }

namespace {

// The body of both AppendCheckableVertices: count lines (at least 3), line i's end points
// given by lineAt(i) as a pair of PlanePoints.
template <class LineAt>
bool AppendCheckableLines(std::size_t count, LineAt&& lineAt, SharedVertices shared,
                          std::vector<PlanePoint>& points) {
  const std::size_t first = points.size();
  for (std::size_t i = 0; i < count; ++i) {
    const auto [from, to] = lineAt(i);
    // InExactRange refuses NaN and infinities as well.
    if (!InExactRange(to.X) || !InExactRange(to.Y) || SameValues(from, to)) return false;
    if (i == 0) {
      if (!InExactRange(from.X) || !InExactRange(from.Y)) return false;
      points.push_back(from);
    } else if (!Connected(from, points.back(), shared)) {
      return false;
    }
    points.push_back(to);
  }
  return Connected(points[first], points.back(), shared);
}

}  // namespace

bool AppendCheckableVertices(const Ring& ring, SharedVertices shared,
                             std::vector<PlanePoint>& points) {
  const std::int32_t count = ring.SegmentCount();
  if (count < 3) return false;
  if (!ring.HasOnlyLines()) return false;
  const std::vector<Line>& lines = ring.Lines();
  return AppendCheckableLines(
      static_cast<std::size_t>(count),
      [&lines](std::size_t i) {
        const Line& segment = lines[i];
        const Coordinate from = segment.From(), to = segment.To();
        return std::pair{PlanePoint{from.X, from.Y}, PlanePoint{to.X, to.Y}};
      },
      shared, points);
}

bool AppendCheckableVertices(std::span<const double> x, std::span<const double> y,
                             SharedVertices shared, std::vector<PlanePoint>& points) {
  if (x.size() < 4) return false;
  return AppendCheckableLines(
      x.size() - 1,
      [x, y](std::size_t i) {
        return std::pair{PlanePoint{x[i], y[i]}, PlanePoint{x[i + 1], y[i + 1]}};
      },
      shared, points);
}

bool Inside(const PlanePoint& p, std::span<const PlanePoint> ring) {
  bool inside = false;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) {
    const PlanePoint& a = ring[i];
    const PlanePoint& b = ring[i + 1];
    if ((a.Y > p.Y) == (b.Y > p.Y)) continue;
    const int side = Orientation(a, b, p);
    if ((b.Y > a.Y) ? side > 0 : side < 0) inside = !inside;
  }
  return inside;
}

namespace {

// The squared distance from p to the closed segment a-b, in floating point: to the nearer end
// point where p lies beyond one, else to the line. The region test only picks the formula;
// near its border the formulas agree, so the value is off by rounding only.
double SquaredDistanceToSegment(const PlanePoint& p, const PlanePoint& a, const PlanePoint& b) {
  const double abX = b.X - a.X, abY = b.Y - a.Y;
  const double apX = p.X - a.X, apY = p.Y - a.Y;
  if (apX * abX + apY * abY <= 0) return apX * apX + apY * apY;
  const double bpX = p.X - b.X, bpY = p.Y - b.Y;
  if (bpX * abX + bpY * abY >= 0) return bpX * bpX + bpY * bpY;
  const double cross = abX * apY - abY * apX;
  return cross * cross / (abX * abX + abY * abY);
}

// The squared distance between the closed segments p1-p2 and q1-q2, known not to meet.
double SquaredDistanceBetween(const PlanePoint& p1, const PlanePoint& p2, const PlanePoint& q1,
                              const PlanePoint& q2) {
  return std::min(
      std::min(SquaredDistanceToSegment(p1, q1, q2), SquaredDistanceToSegment(p2, q1, q2)),
      std::min(SquaredDistanceToSegment(q1, p1, p2), SquaredDistanceToSegment(q2, p1, p2)));
}

// The sweep of SimpleAndDisjoint. With a clearance above zero it also answers, in `clear`,
// whether the clearance is proved between every two lines that are not consecutive and,
// for consecutive lines a-b and b-c, between a and b-c and between c and a-b. Boxes are then
// widened by the clearance plus a slack that covers the rounding of the distances (far below
// 1e-12 of the largest coordinate), so a pair the sweep passes over is farther apart than that.
bool Sweep(std::span<const std::span<const PlanePoint>> rings, std::vector<SweepSegment>& segments,
           double clearance, bool& clear) {
  segments.clear();
  double largest = 0;
  for (std::size_t r = 0; r < rings.size(); ++r) {
    const std::span<const PlanePoint> p = rings[r];
    for (std::size_t i = 0; i + 1 < p.size(); ++i) {
      segments.push_back({std::min(p[i].X, p[i + 1].X), std::max(p[i].X, p[i + 1].X),
                          std::min(p[i].Y, p[i + 1].Y), std::max(p[i].Y, p[i + 1].Y),
                          static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(i)});
      largest = std::max({largest, std::abs(p[i].X), std::abs(p[i].Y)});
    }
  }
  clear = clearance > 0;
  // The distance a pair must be seen at to count as clear.
  const double needed = clear ? clearance * (1 + 1e-9) + 1e-12 * (1 + largest) : 0;
  const double neededSquared = needed * needed;
  std::sort(segments.begin(), segments.end(),
            [](const SweepSegment& s, const SweepSegment& t) { return s.xMin < t.xMin; });
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const SweepSegment& s = segments[k];
    for (std::size_t l = k + 1; l < segments.size() && segments[l].xMin <= s.xMax + needed; ++l) {
      const SweepSegment& t = segments[l];
      if (t.yMin > s.yMax + needed || t.yMax + needed < s.yMin) continue;
      const std::span<const PlanePoint> ps = rings[s.ring];
      const std::span<const PlanePoint> pt = rings[t.ring];
      if (s.ring == t.ring) {
        const auto lines = static_cast<std::uint32_t>(ps.size() - 1);
        const std::uint32_t first = std::min(s.index, t.index);
        const std::uint32_t second = std::max(s.index, t.index);
        // The lines a-b and b-c when first's end is second's start, or when the closing
        // vertex joins the last line to the first.
        const bool joined = second == first + 1 || (first == 0 && second == lines - 1);
        if (joined) {
          const bool closing = second != first + 1;
          const PlanePoint& a = closing ? ps[second] : ps[first];
          const PlanePoint& b = closing ? ps[0] : ps[second];
          const PlanePoint& c = closing ? ps[1] : ps[second + 1];
          if (FoldsBack(a, b, c)) return false;
          if (clear)
            clear = SquaredDistanceToSegment(a, b, c) > neededSquared &&
                    SquaredDistanceToSegment(c, a, b) > neededSquared;
          continue;
        }
      }
      const PlanePoint &p1 = ps[s.index], &p2 = ps[s.index + 1];
      const PlanePoint &q1 = pt[t.index], &q2 = pt[t.index + 1];
      if (SegmentsMeet(p1, p2, q1, q2)) return false;
      if (clear) clear = SquaredDistanceBetween(p1, p2, q1, q2) > neededSquared;
    }
  }
  return true;
}

}  // namespace

bool SimpleAndDisjoint(std::span<const std::span<const PlanePoint>> rings,
                       std::vector<SweepSegment>& scratch) {
  bool clear = false;
  return Sweep(rings, scratch, 0, clear);
}

bool SimpleAndDisjoint(std::span<const std::span<const PlanePoint>> rings,
                       std::vector<SweepSegment>& scratch, double clearance, bool& clear) {
  const bool simple = Sweep(rings, scratch, clearance, clear);
  if (!simple) clear = false;
  return simple;
}

}  // namespace platform::exact
