// Spherical triangle and polygon areas and the spherical polygon centroid.
//
// The triangle measurement lives in one internal routine on plain doubles that both the public
// triangle operations and the polygon loop call, so the polygon loop allocates nothing per
// segment and enters the reporting machinery only for a triangle that fails. It evaluates
// exactly the library's expressions: DegToRad is (d * Pi) / 180 and the two-argument arc
// tangent is the library's quadrant rule built on the one-argument arc tangent and the
// library's Pi. When that arc tangent's quotient overflows, the library's own atan2 is called
// instead, so that it reports the fault and returns 0 just as a direct call would. A
// coordinate so large that its conversion to radians overflows (beyond 5e307 degrees) fails
// the triangle itself.
//
// Values that are computed identically for several triangles are computed once: the sphere
// radius, the sine and cosine of each vertex's latitude (the apex is shared by all triangles of
// a component, and the to point of one segment is the from point of the next when their
// coordinates are bit for bit equal), and the side between the apex and such a shared vertex
// (the side from the to point to the apex of one triangle is the side from the apex to the
// from point of the next: the haversine of the negated differences, which the odd sine and the
// squares leave the same bits). The results are the same bits as a triangle-by-triangle
// evaluation.
//
// A polygon of one ring with an area (the usual case) is its own single component: its apex
// and its segment ends are read from the caller's polygon before the polygon is snapped, into a
// reused buffer, instead of from a copy made by ConnectedComponents. So is each ring of a
// polygon whose rings are all exterior (a multipart polygon without holes) when the polygon is
// not snapped. Other polygons are cut into component copies by ConnectedComponents. A caller
// that carries its components' rings as flat arrays (SphericalRingsArea2) has them measured
// by the same fans.
#include "quillon/geodesy/SphericalArea.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Error.h"
#include "platform/geometry/FlatRing.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/geodesy/AngleKernels.h"
#include "quillon/geodesy/Angles.h"
#include "quillon/geodesy/Coordinates.h"
#include "quillon/geodesy/InputChecks.h"

namespace quillon::MyGeometricOperations {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;
using platform::ErrorNumber::DivisionByZero;
using platform::ErrorNumber::InvalidArgument;
using platform::ErrorNumber::Overflow;

// DegToRad's expression.
inline double Rad(double degrees) { return kernels::DegToRadValue(degrees); }

// The library's atan2(y, x): -Pi < result <= Pi, atan2(0, 0) = 0. When its quotient overflows
// the library's own atan2 is called, which reports the fault and returns 0.
inline double Atan2(double y, double x) {
  bool failed = false;
  const double value = kernels::Atan2Value(y, x, failed);
  return failed ? MyGeometricOperations::atan2(y, x) : value;
}

// A triangle corner: its coordinates in degrees and its latitude in radians with sine and
// cosine.
struct Corner {
  double x = 0, y = 0;
  double phi = 0, sinPhi = 0, cosPhi = 1;
};

inline Corner MakeCorner(double x, double y) {
  Corner c;
  c.x = x;
  c.y = y;
  c.phi = Rad(y);
  c.sinPhi = std::sin(c.phi);
  c.cosPhi = std::cos(c.phi);
  return c;
}

inline bool SameBits(double u, double v) {
  return std::bit_cast<std::uint64_t>(u) == std::bit_cast<std::uint64_t>(v);
}

// The two-argument arc tangent as Atan2 computes it, without the report: `failed` is set where
// Atan2 would report.
struct QuietAtan2 {
  bool failed = false;
  double operator()(double y, double x) {
    bool fault = false;
    const double value = kernels::Atan2Value(y, x, fault);
    failed = failed || fault;
    return value;
  }
};

// The reporting arc tangent as the same kind of callable.
struct ReportingAtan2 {
  double operator()(double y, double x) const { return Atan2(y, x); }
};

// Haversine great-circle distance on the unit sphere from p to q, in radians. h is clamped
// into [0, 1] so that rounding cannot take a square root of a negative number.
template <class Arctan = ReportingAtan2>
inline double Side(const Corner& p, const Corner& q, double deltaLambda, Arctan&& arctan = {}) {
  const double deltaPhi = p.phi - q.phi;
  const double sinHalfLambda = std::sin(deltaLambda / 2);
  const double sinHalfPhi = std::sin(deltaPhi / 2);
  double h = sinHalfLambda * sinHalfLambda * (q.cosPhi * p.cosPhi) + sinHalfPhi * sinHalfPhi;
  if (h < 0) h = 0;
  if (h > 1) h = 1;
  return 2 * arctan(std::sqrt(h), std::sqrt(1 - h));
}

// Bearing at p1 towards p (radians, 0..Two Pi), lambda = longitude of p minus that of p1.
template <class Arctan = ReportingAtan2>
inline double Bearing(const Corner& p1, const Corner& p, double lambda, Arctan&& arctan = {}) {
  double theta = arctan(p.cosPhi * std::sin(lambda),
                        p1.cosPhi * p.sinPhi - p1.sinPhi * p.cosPhi * std::cos(lambda));
  if (theta < 0) theta = theta + TwoPi;
  return theta;
}

// The sign of a triangle from the bearings at its first corner towards the second and third.
inline double TriangleSign(double theta12, double theta13) {
  const double d = theta13 - theta12;
  if (d > 0) return d > Pi ? -1.0 : 1.0;
  return std::fabs(d) > Pi ? 1.0 : -1.0;
}

// The spherical excess of a triangle with these sides (L'Huilier).
inline double SphericalExcess(double s12, double s23, double s31) {
  const double s = (s23 + s12 + s31) / 2;
  return 4 * std::atan(std::sqrt(std::fabs(std::tan(s / 2) * std::tan((s - s12) / 2) *
                                           std::tan((s - s23) / 2) * std::tan((s - s31) / 2))));
}

// Whether a triangle is one that measures 0 (two corners on one meridian with the third, or
// two corners in one place).
inline bool DegenerateTriangle(const Corner& c1, const Corner& c2, const Corner& c3) {
  return (std::fabs(c1.x - c2.x) < Tolerance && std::fabs(c1.x - c3.x) < Tolerance) ||
         (std::fabs(c1.x - c2.x) < Tolerance && std::fabs(c1.y - c2.y) < Tolerance) ||
         (std::fabs(c1.x - c3.x) < Tolerance && std::fabs(c1.y - c3.y) < Tolerance) ||
         (std::fabs(c2.x - c3.x) < Tolerance && std::fabs(c2.y - c3.y) < Tolerance);
}

void RequireFiniteCorner(double x, double y, const char* what) {
  if (!std::isfinite(x) || !std::isfinite(y))
    platform::Raise(InvalidArgument,
                    std::string("The ") + what +
                        " has no finite coordinates (NaN or infinite longitude or latitude)");
}

// R^2 of the sphere of the same volume as the spheroid (a, b): R = (a^2 * b)^(1/3).
inline double RadiusSquared(double a, double b) {
  const double radius = std::pow(a * a * b, 1.0 / 3);
  return radius * radius;
}

// The side between a fan's apex and a vertex, carried from one triangle to the next: `known`
// when `value` holds Side of the vertex that is the next triangle's first corner.
struct ApexSide {
  bool known = false;
  double value = 0;
};

// The signed area of the triangle (c1, c2, c3) on the sphere with R^2 = radiusSquared.
// Degenerate triangles give 0 and leave sign untouched. Raises on a floating-point fault.
// In a fan (c3 the apex) apexSide, when given, supplies the side c3-c1 if it is known (the
// caller clears it unless c1 is the last triangle's c2 bit for bit) and receives the side
// c2-c3 for the next triangle (unknown when this triangle stops before measuring it).
double TriangleArea(const Corner& c1, const Corner& c2, const Corner& c3, double radiusSquared,
                    double& sign, ApexSide* apexSide = nullptr) {
  const ApexSide given = apexSide != nullptr ? *apexSide : ApexSide{};
  if (apexSide != nullptr) apexSide->known = false;  // until this triangle measures c2-c3
  RequireFiniteCorner(c1.x, c1.y, "first point");
  RequireFiniteCorner(c2.x, c2.y, "second point");
  RequireFiniteCorner(c3.x, c3.y, "third point");
  if (DegenerateTriangle(c1, c2, c3)) return 0;

  const double lambda12 = Rad(c1.x - c2.x);  // P1 to P2, as the side's longitude difference
  const double lambda23 = Rad(c2.x - c3.x);
  const double lambda31 = Rad(c3.x - c1.x);  // P3 to P1; also lambda3 - lambda1 of the bearing
  if (!std::isfinite(c1.phi + c2.phi + c3.phi + lambda12 + lambda23 + lambda31))
    platform::Raise(Overflow,
                    "Overflow: a coordinate of the triangle is too large to convert "
                    "to radians");
  const double s12 = Side(c1, c2, lambda12);
  const double s23 = Side(c2, c3, lambda23);
  const double s31 = given.known ? given.value : Side(c3, c1, lambda31);
  if (apexSide != nullptr) *apexSide = {true, s23};

  const double theta12 = Bearing(c1, c2, -lambda12);
  const double theta13 = Bearing(c1, c3, lambda31);
  const double triangleSign = TriangleSign(theta12, theta13);
  const double excess = SphericalExcess(s12, s23, s31);
  platform::RequireFinite(excess, "the spherical excess of the triangle");
  const double area = radiusSquared * excess * triangleSign;
  platform::RequireFinite(area, "the area of the triangle");
  sign = triangleSign;
  return area;
}

const platform::Point& RequirePoint(const platform::Point* point, const char* what) {
  platform::RequireObject(point, what);
  return *point;
}

double TriangleOperation(const char* name, const platform::Point* p1, const platform::Point* p2,
                         const platform::Point* p3, double& sign, double a, double b) {
  return RunProcedure({name, kModule, Role::Top}, 0.0, [&] {
    const platform::Point& q1 = RequirePoint(p1, "first point");
    const platform::Point& q2 = RequirePoint(p2, "second point");
    const platform::Point& q3 = RequirePoint(p3, "third point");
    checks::RequirePositiveAxes(a, b);  // the sphere allows b > a
    return TriangleArea(MakeCorner(q1.X(), q1.Y()), MakeCorner(q2.X(), q2.Y()),
                        MakeCorner(q3.X(), q3.Y()), RadiusSquared(a, b), sign);
  });
}

// A point on the unit sphere, as SphericalLatLongToCart(longitude, latitude, ..., 1) gives it.
struct UnitVector {
  double x = 0, y = 0, z = 0;
};

inline UnitVector ToUnitSphere(double longitude, double latitude) {
  const double colatitude = Rad(90 - latitude);
  const double lambda = Rad(longitude);
  const double sinColatitude = 1 * std::sin(colatitude);
  UnitVector v;
  v.x = sinColatitude * std::cos(lambda);
  v.y = sinColatitude * std::sin(lambda);
  v.z = 1 * std::cos(colatitude);
  return v;
}

// The connected components: one polygon per exterior ring with the interior rings inside it,
// in the host's order; then every counter-clockwise ring that lies in no exterior ring, as a
// component of its own, in stored order, so that its negative area counts (a polygon of one
// counter-clockwise ring measures negative). Rings of zero planar area belong to no component.
std::vector<std::shared_ptr<platform::Polygon>> Components(const platform::Polygon& polygon) {
  std::vector<std::shared_ptr<platform::Polygon>> components = polygon.ConnectedComponents();
  std::int32_t covered = 0;
  for (const auto& component : components) covered += component->RingCount();
  if (covered == polygon.RingCount()) return components;

  std::vector<char> owned(static_cast<std::size_t>(polygon.RingCount()), 0);
  for (std::int32_t exterior : polygon.ExteriorRingIndices()) {
    owned[static_cast<std::size_t>(exterior)] = 1;
    for (std::int32_t interior : polygon.InteriorRingIndices(exterior))
      owned[static_cast<std::size_t>(interior)] = 1;
  }
  for (std::int32_t r = 0; r < polygon.RingCount(); ++r) {
    if (owned[static_cast<std::size_t>(r)] || !(polygon.RingAt(r).Area() < 0)) continue;
    auto orphan = std::make_shared<platform::Polygon>();
    orphan->SetSpatialReference(polygon.SpatialReference());
    orphan->AddRing(polygon.RingAt(r));
    components.push_back(std::move(orphan));
  }
  return components;
}

// A segment's end points as the fan measures them (a true curve by its ends).
struct SegmentEnds {
  double fromX, fromY, toX, toY;
};

// Appends the ends of every segment of the polygon's rings, in ring and segment order.
void AppendSegmentEnds(const platform::Polygon& polygon, std::vector<SegmentEnds>& out) {
  for (std::int32_t r = 0; r < polygon.RingCount(); ++r) {
    const platform::Ring& ring = polygon.RingAt(r);
    const std::int32_t count = ring.SegmentCount();
    for (std::int32_t j = 0; j < count; ++j) {
      const platform::Segment& segment = ring.SegmentAt(j);
      const platform::Coordinate f = segment.From();
      const platform::Coordinate t = segment.To();
      out.push_back({f.X, f.Y, t.X, t.Y});
    }
  }
}

// The segment-ends buffer of this thread, reused from polygon to polygon so that measuring a
// polygon allocates nothing once the buffer has grown to the largest polygon. A measurement
// that starts while the buffer is in use (a report that runs code which measures again) gets
// a buffer of its own.
class SegmentBuffer {
 public:
  SegmentBuffer() {
    if (!shared_.inUse) {
      shared_.inUse = true;
      buffer_ = &shared_.segments;
    } else {
      buffer_ = &own_;
    }
    buffer_->clear();
  }
  ~SegmentBuffer() {
    if (buffer_ == &shared_.segments) shared_.inUse = false;
  }
  SegmentBuffer(const SegmentBuffer&) = delete;
  SegmentBuffer& operator=(const SegmentBuffer&) = delete;

  std::vector<SegmentEnds>& Segments() { return *buffer_; }

 private:
  struct Shared {
    std::vector<SegmentEnds> segments;
    bool inUse = false;
  };
  static thread_local Shared shared_;
  std::vector<SegmentEnds>* buffer_ = nullptr;
  std::vector<SegmentEnds> own_;
};

thread_local SegmentBuffer::Shared SegmentBuffer::shared_;

// The running sums of a polygon's fans: the signed area and the area-weighted unit vectors.
struct FanSums {
  double area = 0;
  double x = 0, y = 0, z = 0;
};

// The fan triangles (from[k], to[k], apex) of a block, measured as TriangleArea measures them
// one after the other with the apex side carried (the side known before a triangle when it is
// chained to the one before: chained[k], its from corner that triangle's to corner bit for
// bit). The block runs stage by stage over all its triangles (corner checks, sides, bearings,
// excess), so that the processor overlaps the triangles' sine, arc tangent and square-root
// chains, which do not depend on one another. Writes the areas and the apex side after the
// last triangle and returns true; returns false, with nothing written, when a triangle would
// raise or report: the caller then measures the block one triangle at a time, which raises
// and reports as always.
constexpr std::size_t kFanBlock = 8;
bool FanBlockAreas(std::span<const Corner> from, std::span<const Corner> to,
                   std::span<const bool> chained, const Corner& apex, double radiusSquared,
                   ApexSide& apexSide, double* areas) {
  const std::size_t n = from.size();
  double lambda12[kFanBlock], lambda23[kFanBlock], lambda31[kFanBlock];
  double s12[kFanBlock], s23[kFanBlock], s31[kFanBlock], theta12[kFanBlock], theta13[kFanBlock];
  bool measured[kFanBlock];
  if (!std::isfinite(apex.x) || !std::isfinite(apex.y)) return false;
  for (std::size_t k = 0; k < n; ++k) {
    const Corner& c1 = from[k];
    const Corner& c2 = to[k];
    if (!std::isfinite(c1.x) || !std::isfinite(c1.y) || !std::isfinite(c2.x) ||
        !std::isfinite(c2.y))
      return false;
    measured[k] = !DegenerateTriangle(c1, c2, apex);
    if (!measured[k]) continue;
    lambda12[k] = Rad(c1.x - c2.x);
    lambda23[k] = Rad(c2.x - apex.x);
    lambda31[k] = Rad(apex.x - c1.x);
    if (!std::isfinite(c1.phi + c2.phi + apex.phi + lambda12[k] + lambda23[k] + lambda31[k]))
      return false;
  }
  QuietAtan2 arctan;
  for (std::size_t k = 0; k < n; ++k) {
    if (!measured[k]) continue;
    s12[k] = Side(from[k], to[k], lambda12[k], arctan);
    s23[k] = Side(to[k], apex, lambda23[k], arctan);
  }
  // The side from the apex to a triangle's first corner: the last triangle's side to the apex
  // when that triangle measured it and this one is chained to it.
  ApexSide carried = apexSide;
  for (std::size_t k = 0; k < n; ++k) {
    if (!chained[k]) carried.known = false;
    if (!measured[k]) {
      carried.known = false;
      continue;
    }
    s31[k] = carried.known ? carried.value : Side(apex, from[k], lambda31[k], arctan);
    carried = {true, s23[k]};
  }
  for (std::size_t k = 0; k < n; ++k) {
    if (!measured[k]) continue;
    theta12[k] = Bearing(from[k], to[k], -lambda12[k], arctan);
    theta13[k] = Bearing(from[k], apex, lambda31[k], arctan);
  }
  if (arctan.failed) return false;
  double area[kFanBlock];
  for (std::size_t k = 0; k < n; ++k) {
    area[k] = 0;
    if (!measured[k]) continue;
    const double excess = SphericalExcess(s12[k], s23[k], s31[k]);
    area[k] = radiusSquared * excess * TriangleSign(theta12[k], theta13[k]);
    if (!std::isfinite(excess) || !std::isfinite(area[k])) return false;
  }
  std::copy(area, area + n, areas);
  apexSide = carried;
  return true;
}

// Adds the fan of triangles from apexPoint (a component's planar centroid) to each segment of
// the component. triangleName names the triangle operation whose failures a failing triangle
// reports; that triangle counts 0.
void AddFan(const platform::Point& apexPoint, std::span<const SegmentEnds> segments,
            double radiusSquared, bool wantCentroid, const char* triangleName, FanSums& sums) {
  if (!std::isfinite(apexPoint.X()) || !std::isfinite(apexPoint.Y()))
    platform::Raise(InvalidArgument,
                    "The planar centroid of a connected component of the polygon is not finite");
  const Corner apex = MakeCorner(apexPoint.X(), apexPoint.Y());

  Corner to;  // the last triangle's second corner
  bool haveTo = false;
  ApexSide apexSide;  // the side from the apex to `to`, once a triangle has measured it
  // One triangle on its own; a failure is reported as the triangle operation's own, and the
  // triangle counts 0.
  const auto measureOne = [&](const Corner& c1, const Corner& c2) {
    double unusedSign = 0;
    try {
      return TriangleArea(c1, c2, apex, radiusSquared, unusedSign, &apexSide);
    } catch (...) {
      const platform::Error error = platform::CurrentExceptionAsError();
      RunProcedure({triangleName, kModule, Role::Top}, [&] { throw error; });
      return 0.0;
    }
  };
  if (!wantCentroid) {
    // Blocks of triangles measured side by side (FanBlockAreas); a block with a triangle that
    // would raise or report is measured again one triangle at a time.
    Corner fromBlock[kFanBlock], toBlock[kFanBlock];
    bool chained[kFanBlock];
    double areas[kFanBlock];
    for (std::size_t first = 0; first < segments.size(); first += kFanBlock) {
      const std::size_t n = std::min(kFanBlock, segments.size() - first);
      for (std::size_t k = 0; k < n; ++k) {
        const SegmentEnds& segment = segments[first + k];
        chained[k] = haveTo && SameBits(segment.fromX, to.x) && SameBits(segment.fromY, to.y);
        fromBlock[k] = chained[k] ? to : MakeCorner(segment.fromX, segment.fromY);
        to = MakeCorner(segment.toX, segment.toY);
        toBlock[k] = to;
        haveTo = true;
      }
      const ApexSide atStart = apexSide;
      if (FanBlockAreas(std::span(fromBlock, n), std::span(toBlock, n), std::span(chained, n),
                        apex, radiusSquared, apexSide, areas)) {
        for (std::size_t k = 0; k < n; ++k) sums.area = sums.area + areas[k];
        continue;
      }
      apexSide = atStart;
      for (std::size_t k = 0; k < n; ++k) {
        if (!chained[k]) apexSide.known = false;
        sums.area = sums.area + measureOne(fromBlock[k], toBlock[k]);
      }
    }
    return;
  }
  // With the centroid: triangle by triangle, each weighting the mean of its corners on the
  // unit sphere by its area.
  const UnitVector apexUnit = ToUnitSphere(apex.x, apex.y);
  Corner from;
  UnitVector fromUnit, toUnit;
  for (const SegmentEnds& segment : segments) {
    if (haveTo && SameBits(segment.fromX, to.x) && SameBits(segment.fromY, to.y)) {
      from = to;
      fromUnit = toUnit;
    } else {
      from = MakeCorner(segment.fromX, segment.fromY);
      fromUnit = ToUnitSphere(segment.fromX, segment.fromY);
      apexSide.known = false;
    }
    to = MakeCorner(segment.toX, segment.toY);
    toUnit = ToUnitSphere(segment.toX, segment.toY);
    haveTo = true;

    const double triangle = measureOne(from, to);
    sums.area = sums.area + triangle;

    double mx = (fromUnit.x + toUnit.x + apexUnit.x) / 3;
    double my = (fromUnit.y + toUnit.y + apexUnit.y) / 3;
    double mz = (fromUnit.z + toUnit.z + apexUnit.z) / 3;
    const double length = std::sqrt(mx * mx + my * my + mz * mz);
    platform::RequireFinite(length, "the length of a triangle's mean corner vector");
    if (length == 0)
      platform::Raise(DivisionByZero,
                      "Division by zero: the mean of a triangle's corners on the unit "
                      "sphere is the centre of the sphere");
    mx = mx / length;
    my = my / length;
    mz = mz / length;
    sums.x = sums.x + mx * triangle;
    sums.y = sums.y + my * triangle;
    sums.z = sums.z + mz * triangle;
  }
}

// Whether the polygon is one ring with an area: then it is its own single connected component
// (an exterior ring, or a counter-clockwise ring that lies in no exterior ring), and apex
// receives its planar centroid. False for every other polygon, and when the centroid fails
// (the polygon then takes the path through ConnectedComponents, which reports that failure in
// its place).
bool SingleRingComponent(const platform::Polygon& polygon, platform::Point& apex) {
  if (polygon.RingCount() != 1) return false;
  const double ringArea = polygon.RingAt(0).Area();
  if (!(ringArea > 0 || ringArea < 0)) return false;
  try {
    apex = polygon.Centroid();
  } catch (...) {
    return false;
  }
  return true;
}

// Whether every ring of the polygon is exterior (clockwise, with an area): then its connected
// components are its rings, one each, in stored order, with no holes.
bool AllRingsExterior(const platform::Polygon& polygon) {
  for (std::int32_t r = 0; r < polygon.RingCount(); ++r)
    if (!(polygon.RingAt(r).Area() > 0)) return false;
  return true;
}

// Raises when an end of the segment j of ring r is not finite.
void RequireFiniteEnds(const SegmentEnds& e, std::int32_t r, std::size_t j) {
  if (!std::isfinite(e.fromX) || !std::isfinite(e.fromY) || !std::isfinite(e.toX) ||
      !std::isfinite(e.toY))
    platform::Raise(InvalidArgument,
                    "The polygon has a vertex with a NaN or infinite coordinate (ring " +
                        std::to_string(r) + ", segment " + std::to_string(j) + ")");
}

// The shared body of the polygon operations. triangleName names the triangle operation
// whose failures a failing triangle reports.
double PolygonArea(const platform::Polygon* polygon, platform::Polygon* polygonToSnap,
                   const char* triangleName, bool wantCentroid, double& centroidLongitude,
                   double& centroidLatitude, double a, double b) {
  platform::RequireObject(polygon, "polygon");
  checks::RequirePositiveAxes(a, b);
  // The ends of all segments, read once: checked here, and measured as they stand when the
  // polygon is its own single component (they are read before the snap, so the measure uses
  // the unsnapped coordinates).
  SegmentBuffer buffer;
  std::vector<SegmentEnds>& segments = buffer.Segments();
  AppendSegmentEnds(*polygon, segments);
  {
    std::size_t k = 0;
    for (std::int32_t r = 0; r < polygon->RingCount(); ++r) {
      const std::int32_t count = polygon->RingAt(r).SegmentCount();
      for (std::int32_t j = 0; j < count; ++j, ++k)
        RequireFiniteEnds(segments[k], r, static_cast<std::size_t>(j));
    }
  }

  const double radiusSquared = RadiusSquared(a, b);
  FanSums sums;
  platform::Point apex;
  if (SingleRingComponent(*polygon, apex)) {
    if (polygonToSnap != nullptr) polygonToSnap->SnapToSpatialReference();
    AddFan(apex, segments, radiusSquared, wantCentroid, triangleName, sums);
  } else if (polygonToSnap == nullptr && AllRingsExterior(*polygon)) {
    // Each ring is a component of its own, in stored order, and its segments lie in the
    // buffer one ring after another: the steps of the component loop below, in its order,
    // without the copies.
    std::size_t first = 0;
    for (std::int32_t r = 0; r < polygon->RingCount(); ++r) {
      const auto count = static_cast<std::size_t>(polygon->RingAt(r).SegmentCount());
      apex = polygon->RingCentroid(r);
      AddFan(apex, std::span<const SegmentEnds>(segments).subspan(first, count), radiusSquared,
             wantCentroid, triangleName, sums);
      first += count;
    }
  } else {
    const std::vector<std::shared_ptr<platform::Polygon>> components = Components(*polygon);
    if (polygonToSnap != nullptr) polygonToSnap->SnapToSpatialReference();
    for (const std::shared_ptr<platform::Polygon>& component : components) {
      apex = component->Centroid();
      segments.clear();
      AppendSegmentEnds(*component, segments);
      AddFan(apex, segments, radiusSquared, wantCentroid, triangleName, sums);
    }
  }

  double area = sums.area;
  if (wantCentroid) {
    if (area > 0) {
      const double x = platform::RequireFinite(sums.x / area, "the centroid's X");
      const double y = platform::RequireFinite(sums.y / area, "the centroid's Y");
      const double z = platform::RequireFinite(sums.z / area, "the centroid's Z");
      SphericalCartToLatLong(centroidLongitude, centroidLatitude, x, y, z);
    } else {
      centroidLongitude = NoValue;
      centroidLatitude = NoValue;
    }
  }
  return platform::RequireFinite(area, "the polygon's area");
}

}  // namespace

double SphericalTriangleArea2(const platform::Point* p1, const platform::Point* p2,
                              const platform::Point* p3, double& sign, double a, double b) {
  return TriangleOperation("SphericalTriangleArea2", p1, p2, p3, sign, a, b);
}

double SphericalTriangleArea(const platform::Point* p1, const platform::Point* p2,
                             const platform::Point* p3, double& sign) {
  return TriangleOperation("SphericalTriangleArea", p1, p2, p3, sign, Wgs84SemiMajorAxis,
                           Wgs84SemiMinorAxis);
}

double SphericalPolygonArea2(platform::Polygon* polygon, bool wantCentroid,
                             double& centroidLongitude, double& centroidLatitude, double a,
                             double b) {
  return RunProcedure({"SphericalPolygonArea2", kModule, Role::Top}, 0.0, [&] {
    return PolygonArea(polygon, polygon, "SphericalTriangleArea2", wantCentroid, centroidLongitude,
                       centroidLatitude, a, b);
  });
}

double SphericalPolygonArea2Unsnapped(const platform::Polygon* polygon, bool wantCentroid,
                                      double& centroidLongitude, double& centroidLatitude, double a,
                                      double b) {
  return RunProcedure({"SphericalPolygonArea2", kModule, Role::Top}, 0.0, [&] {
    return PolygonArea(polygon, nullptr, "SphericalTriangleArea2", wantCentroid, centroidLongitude,
                       centroidLatitude, a, b);
  });
}

double SphericalRingsArea2(std::span<const double> x, std::span<const double> y,
                           std::span<const std::size_t> ringSizes,
                           std::span<const std::size_t> componentRings, double a, double b) {
  return RunProcedure({"SphericalPolygonArea2", kModule, Role::Top}, 0.0, [&] {
    checks::RequirePositiveAxes(a, b);
    SegmentBuffer buffer;
    std::vector<SegmentEnds>& segments = buffer.Segments();
    std::size_t first = 0;
    for (std::size_t r = 0; r < ringSizes.size(); ++r) {
      for (std::size_t j = first; j + 1 < first + ringSizes[r]; ++j) {
        segments.push_back({x[j], y[j], x[j + 1], y[j + 1]});
        RequireFiniteEnds(segments.back(), static_cast<std::int32_t>(r), j - first);
      }
      first += ringSizes[r];
    }
    // One fan per component, from its own planar centroid, over its rings' segments in order.
    const double radiusSquared = RadiusSquared(a, b);
    FanSums sums;
    std::size_t firstRing = 0, firstVertex = 0, firstSegment = 0;
    for (const std::size_t rings : componentRings) {
      const std::span<const std::size_t> sizes = ringSizes.subspan(firstRing, rings);
      std::size_t vertices = 0, lines = 0;
      for (const std::size_t size : sizes) {
        vertices += size;
        lines += size > 0 ? size - 1 : 0;
      }
      const std::optional<platform::Coordinate> apex = platform::flat_ring::Centroid(
          x.subspan(firstVertex, vertices), y.subspan(firstVertex, vertices), sizes);
      if (!apex)
        platform::Raise(InvalidArgument, "The polygon has no area, so it has no centroid");
      AddFan(platform::Point(apex->X, apex->Y),
             std::span<const SegmentEnds>(segments).subspan(firstSegment, lines), radiusSquared,
             false, "SphericalTriangleArea2", sums);
      firstRing += rings;
      firstVertex += vertices;
      firstSegment += lines;
    }
    return platform::RequireFinite(sums.area, "the polygon's area");
  });
}

double SphericalPolygonArea(const platform::Polygon* polygon, bool wantCentroid,
                            double& centroidLongitude, double& centroidLatitude) {
  return RunProcedure({"SphericalPolygonArea", kModule, Role::Top}, 0.0, [&] {
    return PolygonArea(polygon, nullptr, "SphericalTriangleArea", wantCentroid, centroidLongitude,
                       centroidLatitude, Wgs84SemiMajorAxis, Wgs84SemiMinorAxis);
  });
}

}  // namespace quillon::MyGeometricOperations
