// Polygons: a flat ordered list of rings. Exterior rings run clockwise (positive area),
// interior rings counter-clockwise (negative area).
//
// Ring roles are derived, never stored. An interior ring belongs to the exterior ring E that
// contains it when no smaller exterior ring lying inside E contains it too (so a hole in an
// island inside a hole belongs to the island). Containment is tested with one point of the
// inner ring that is not on the outer ring's boundary (a vertex, else a segment midpoint)
// against a finely densified copy of the outer ring. An interior ring that no exterior ring
// contains belongs to no connected component.
//
// Simplify decides roles by nesting instead (a ring inside an even number of rings is exterior),
// since the orientation is what it repairs; for a correctly oriented valid polygon both agree.
//
// Area and centroid are exact for true curves (closed-form swept areas; centroid moments by
// closed form for lines and quadrature for curves). The label point and the topological
// operations (Simplify, IsSimple) work on linearised copies through GEOS; Simplify first tries
// an exact check (orientation predicates, a sweep over the lines) that recognises a polygon of
// lines needing no repair and then only orients and orders its rings, as GEOS would have.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Error.h"
#include "platform/geometry/ExactRingChecks.h"
#include "platform/geometry/Geometry.h"
#include "platform/geometry/GeometryMath.h"
#include "platform/geometry/GeosAdapter.h"

namespace platform {

using namespace geometry_detail;

namespace {

// A ring densified finely enough to decide containment, with the distance under which a point
// counts as lying on its boundary. The densified points are made at the first point that is not
// settled by the extent alone (the ring must outlive the shape).
class RingShape {
 public:
  explicit RingShape(const Ring& ring) : ring_(&ring), extent_(ring.Extent()) {
    const double diagonal = std::hypot(extent_.Width(), extent_.Height());
    deviation_ = std::isfinite(diagonal) ? diagonal * 1e-7 : 0;
    boundaryTolerance_ = std::max(2 * deviation_, diagonal * 1e-12);
  }

  const Envelope& Extent() const { return extent_; }
  double BoundaryTolerance() const { return boundaryTolerance_; }
  // The ring densified, closed.
  const std::vector<Coordinate>& Points() const {
    if (!densified_) {
      points_ = ring_->Densified(deviation_);
      if (!points_.empty() && !SameXY(points_.front(), points_.back())) {
        points_.push_back(points_.front());
      }
      densified_ = true;
    }
    return points_;
  }

 private:
  const Ring* ring_;
  Envelope extent_;
  double deviation_ = 0;
  double boundaryTolerance_ = 0;
  mutable std::vector<Coordinate> points_;
  mutable bool densified_ = false;
};

// +1 inside, -1 outside, 0 on the boundary (even-odd rule).
int Locate(const RingShape& shape, double x, double y) {
  const double margin = shape.BoundaryTolerance();
  const Envelope& extent = shape.Extent();
  if (x < extent.XMin() - margin || x > extent.XMax() + margin || y < extent.YMin() - margin ||
      y > extent.YMax() + margin) {
    return -1;
  }
  bool inside = false;
  const std::vector<Coordinate>& p = shape.Points();
  for (std::size_t i = 1; i < p.size(); ++i) {
    const Coordinate& a = p[i - 1];
    const Coordinate& b = p[i];
    const double ex = b.X - a.X, ey = b.Y - a.Y;
    const double length2 = ex * ex + ey * ey;
    double t = length2 > 0 ? ((x - a.X) * ex + (y - a.Y) * ey) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    if (std::hypot(a.X + t * ex - x, a.Y + t * ey - y) <= shape.BoundaryTolerance()) return 0;
    if ((a.Y > y) != (b.Y > y)) {
      const double crossingX = a.X + (y - a.Y) / (b.Y - a.Y) * ex;
      if (x < crossingX) inside = !inside;
    }
  }
  return inside ? 1 : -1;
}

// Whether `inner` lies inside `outer`, judged at its first point off outer's boundary.
bool LiesInside(const Ring& inner, const RingShape& outer) {
  for (std::int32_t i = 0; i < inner.PointCount(); ++i) {
    const Coordinate c = inner.PointAt(i);
    const int location = Locate(outer, c.X, c.Y);
    if (location != 0) return location > 0;
  }
  for (std::int32_t i = 0; i < inner.SegmentCount(); ++i) {
    const Coordinate c = inner.SegmentAt(i).PointAtRatio(0.5);
    const int location = Locate(outer, c.X, c.Y);
    if (location != 0) return location > 0;
  }
  return false;
}

// The rings' roles: exterior rings in stored order with the interior rings each owns, and the
// interior rings no exterior ring owns.
struct Roles {
  std::vector<std::int32_t> exteriors;
  std::vector<std::vector<std::int32_t>> holes;  // parallel to exteriors
  std::vector<std::int32_t> orphans;
};

Roles ComputeRoles(const std::vector<Ring>& rings) {
  Roles roles;
  std::vector<double> areas;
  std::vector<std::int32_t> interiors;
  for (std::size_t i = 0; i < rings.size(); ++i) {
    areas.push_back(rings[i].Area());
    if (areas.back() > 0) roles.exteriors.push_back(static_cast<std::int32_t>(i));
    if (areas.back() < 0) interiors.push_back(static_cast<std::int32_t>(i));
  }
  const std::size_t exteriorCount = roles.exteriors.size();
  roles.holes.resize(exteriorCount);
  if (interiors.empty()) return roles;
  std::vector<RingShape> shapes;
  shapes.reserve(exteriorCount);
  for (std::int32_t e : roles.exteriors) shapes.emplace_back(rings[static_cast<std::size_t>(e)]);
  // nested[j][k]: exterior j lies inside exterior k and is smaller.
  std::vector<std::vector<char>> nested(exteriorCount, std::vector<char>(exteriorCount, 0));
  for (std::size_t j = 0; j < exteriorCount; ++j) {
    for (std::size_t k = 0; k < exteriorCount; ++k) {
      const auto rj = static_cast<std::size_t>(roles.exteriors[j]);
      const auto rk = static_cast<std::size_t>(roles.exteriors[k]);
      if (j != k && areas[rj] < areas[rk]) nested[j][k] = LiesInside(rings[rj], shapes[k]);
    }
  }
  for (std::int32_t h : interiors) {
    const Ring& hole = rings[static_cast<std::size_t>(h)];
    std::vector<char> inside(exteriorCount);
    for (std::size_t k = 0; k < exteriorCount; ++k) inside[k] = LiesInside(hole, shapes[k]);
    bool owned = false;
    for (std::size_t k = 0; k < exteriorCount; ++k) {
      if (!inside[k]) continue;
      bool deeper = false;
      for (std::size_t j = 0; j < exteriorCount && !deeper; ++j) deeper = nested[j][k] && inside[j];
      if (!deeper) {
        roles.holes[k].push_back(h);
        owned = true;
      }
    }
    if (!owned) roles.orphans.push_back(h);
  }
  return roles;
}

// The ring linearised for GEOS (closed).
std::vector<Coordinate> Linearised(const Ring& ring) {
  std::vector<Coordinate> points = ring.Densified(0);
  if (!points.empty() && !SameXY(points.front(), points.back())) points.push_back(points.front());
  return points;
}

// Whether the points hold at least three distinct (X, Y) places.
bool HasThreeDistinctPoints(const std::vector<Coordinate>& points) {
  const Coordinate* first = nullptr;
  const Coordinate* second = nullptr;
  for (const Coordinate& c : points) {
    if (first == nullptr) {
      first = &c;
    } else if (SameXY(c, *first)) {
      continue;
    } else if (second == nullptr) {
      second = &c;
    } else if (!SameXY(c, *second)) {
      return true;
    }
  }
  return false;
}

// Shells, each with its holes: the structure a GEOS multipolygon is built from.
struct Structure {
  std::vector<std::int32_t> shells;
  std::vector<std::vector<std::int32_t>> holes;  // parallel to shells
};

// The structure the rings' orientations give: each exterior ring with the interior rings it
// owns (orphaned interior rings are left out).
Structure FromRoles(const Roles& roles) { return Structure{roles.exteriors, roles.holes}; }

// The structure containment gives, whatever the orientations: a ring inside an even number of
// other rings is a shell, one inside an odd number a hole of the shell it lies in directly.
// Indices are positions in `rings`.
Structure FromNesting(std::span<const Ring* const> rings) {
  const std::size_t n = rings.size();
  std::vector<RingShape> shapes;
  shapes.reserve(n);
  for (const Ring* ring : rings) shapes.emplace_back(*ring);
  std::vector<std::vector<char>> inside(n, std::vector<char>(n, 0));  // [i][j]: i lies in j
  std::vector<int> depth(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      if (i != j && LiesInside(*rings[i], shapes[j])) {
        inside[i][j] = 1;
        ++depth[i];
      }
    }
  }
  Structure structure;
  std::vector<std::int32_t> shellOf(n, -1);
  for (std::size_t i = 0; i < n; ++i) {
    if (depth[i] % 2 == 0) {
      shellOf[i] = static_cast<std::int32_t>(structure.shells.size());
      structure.shells.push_back(static_cast<std::int32_t>(i));
    }
  }
  structure.holes.resize(structure.shells.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (depth[i] % 2 == 0) continue;
    for (std::size_t j = 0; j < n; ++j) {  // the enclosing shell one level up
      if (inside[i][j] && depth[j] == depth[i] - 1) {
        structure.holes[static_cast<std::size_t>(shellOf[j])].push_back(
            static_cast<std::int32_t>(i));
        break;
      }
    }
  }
  return structure;
}

Structure FromNesting(const std::vector<Ring>& rings) {
  std::vector<const Ring*> pointers;
  pointers.reserve(rings.size());
  for (const Ring& ring : rings) pointers.push_back(&ring);
  return FromNesting(pointers);
}

// The GEOS multipolygon of the structure, from the rings already linearised (closed; indices
// as in the structure).
geos::GeosGeometry ToGeos(const std::vector<std::vector<Coordinate>>& linearised,
                          const Structure& structure) {
  std::vector<geos::GeosGeometry> polygons;
  for (std::size_t k = 0; k < structure.shells.size(); ++k) {
    std::vector<geos::GeosGeometry> holes;
    for (std::int32_t h : structure.holes[k]) {
      holes.push_back(geos::MakeLinearRing(linearised[static_cast<std::size_t>(h)]));
    }
    const auto shell = static_cast<std::size_t>(structure.shells[k]);
    polygons.push_back(
        geos::MakePolygon(geos::MakeLinearRing(linearised[shell]), std::move(holes)));
  }
  return geos::MakeMultiPolygon(std::move(polygons));
}

geos::GeosGeometry ToGeos(const std::vector<Ring>& rings, const Structure& structure) {
  std::vector<std::vector<Coordinate>> linearised(rings.size());
  for (std::size_t k = 0; k < structure.shells.size(); ++k) {
    for (std::int32_t index : structure.holes[k]) {
      linearised[static_cast<std::size_t>(index)] =
          Linearised(rings[static_cast<std::size_t>(index)]);
    }
    const auto shell = static_cast<std::size_t>(structure.shells[k]);
    linearised[shell] = Linearised(rings[shell]);
  }
  return ToGeos(linearised, structure);
}

void RequireFiniteCoordinates(const std::vector<Ring>& rings) {
  for (const Ring& ring : rings) {
    for (const Coordinate& c : ring.Densified(0)) {
      if (!IsFiniteXY(c)) {
        Raise(ErrorNumber::InvalidArgument,
              "Geometry has a coordinate that is not a finite number");
      }
    }
  }
}

// The ring without zero-length segments (repeated points), closed.
Ring WithoutRepeatedPoints(const Ring& ring) {
  Ring cleaned;
  cleaned.SetSpatialReference(ring.SpatialReference());
  for (std::int32_t i = 0; i < ring.SegmentCount(); ++i) {
    const Segment& segment = ring.SegmentAt(i);
    if (segment.Length() == 0) continue;
    cleaned.AddSegment(segment.CloneSegment());
  }
  cleaned.Close();
  return cleaned;
}

// Whether a ring's linearised points enclose nothing: fewer than three distinct places, or all
// on one line.
bool IsDegenerate(const std::vector<Coordinate>& points) {
  return !HasThreeDistinctPoints(points) || exact::AllCollinear(points);
}

bool IsDegenerate(const Ring& ring) { return IsDegenerate(Linearised(ring)); }

// ---------------------------------------------------------------------------------------------
// The exact check that lets Simplify skip GEOS for a polygon that needs no repair.
//
// It accepts only polygons of lines whose rings are closed, connected, free of repeated
// points, not degenerate, each simple, and pairwise disjoint (no touching at all), with
// finite coordinates of moderate magnitude; and whose nesting, decided exactly, is the one
// FromNesting finds. Such a polygon is valid for GEOS as Simplify builds it, so the outcome is
// the one the GEOS path gives. Anything else (a touch, a crossing, a collinear spike, a
// curve, a coordinate out of range, a doubtful nesting) goes the GEOS way. The checks on the
// rings' lines are those of ExactRingChecks.h.

bool SameStructure(const Structure& a, const Structure& b) {
  return a.shells == b.shells && a.holes == b.holes;
}

// Vertices of rings that passed the first half of the exact check, one list per ring (closed),
// in working storage kept per thread: checking polygon after polygon then allocates only when
// one is bigger than any before it. Valid until the next check on the same thread.
using CheckedVertices = std::vector<std::vector<exact::PlanePoint>>;

// The first half of the exact check: every ring checkable and not degenerate, each simple and
// all pairwise disjoint. The rings' vertices, or nothing when the check does not accept them.
const CheckedVertices* SimpleDisjointVertices(const std::vector<Ring>& rings) {
  thread_local CheckedVertices vertices;
  thread_local std::vector<std::span<const exact::PlanePoint>> views;
  thread_local std::vector<exact::SweepSegment> sweep;
  if (vertices.size() < rings.size()) vertices.resize(rings.size());
  views.clear();
  for (std::size_t k = 0; k < rings.size(); ++k) {
    std::vector<exact::PlanePoint>& points = vertices[k];
    points.clear();
    if (!exact::AppendCheckableVertices(rings[k], exact::SharedVertices::EqualValues, points) ||
        exact::AllCollinear(points)) {
      return nullptr;
    }
    views.emplace_back(points);
  }
  if (!exact::SimpleAndDisjoint(views, sweep)) return nullptr;
  return &vertices;
}

// The structure of a polygon Simplify may keep as it is without asking GEOS, or nothing when
// the exact check does not accept it (see above).
std::optional<Structure> ValidStructure(const std::vector<Ring>& rings) {
  const CheckedVertices* checked = SimpleDisjointVertices(rings);
  if (checked == nullptr) return std::nullopt;
  const CheckedVertices& vertices = *checked;
  const std::size_t n = rings.size();
  if (n == 1) return Structure{{0}, {{}}};
  // Disjoint rings nest as a tree: one vertex of a ring decides whether it lies in another.
  std::vector<std::vector<char>> inside(n, std::vector<char>(n, 0));  // [i][j]: i lies in j
  std::vector<int> depth(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < n; ++j) {
      if (i != j && exact::Inside(vertices[i].front(), vertices[j])) {
        inside[i][j] = 1;
        ++depth[i];
      }
    }
  }
  Structure exactNesting;
  std::vector<std::int32_t> shellOf(n, -1);
  for (std::size_t i = 0; i < n; ++i) {
    if (depth[i] % 2 == 0) {
      shellOf[i] = static_cast<std::int32_t>(exactNesting.shells.size());
      exactNesting.shells.push_back(static_cast<std::int32_t>(i));
    }
  }
  exactNesting.holes.resize(exactNesting.shells.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (depth[i] % 2 == 0) continue;
    for (std::size_t j = 0; j < n; ++j) {  // the ring it lies in directly
      if (inside[i][j] && depth[j] == depth[i] - 1) {
        exactNesting.holes[static_cast<std::size_t>(shellOf[j])].push_back(
            static_cast<std::int32_t>(i));
        break;
      }
    }
  }
  // The GEOS path builds the polygon from FromNesting's (tolerance-based) nesting; only when
  // it agrees with the exact one is the polygon known to be valid as built.
  if (!SameStructure(exactNesting, FromNesting(rings))) return std::nullopt;
  return exactNesting;
}

}  // namespace

const Ring& Polygon::RingAt(std::int32_t index) const {
  if (index < 0 || index >= RingCount()) {
    Raise(ErrorNumber::SubscriptOutOfRange, "Ring index " + std::to_string(index) +
                                                " is out of range: the polygon has " +
                                                std::to_string(RingCount()) + " rings");
  }
  return rings_[static_cast<std::size_t>(index)];
}

Path& Polygon::MutablePartAt(std::int32_t index) {
  return const_cast<Ring&>(static_cast<const Polygon&>(*this).RingAt(index));
}

void Polygon::AddRing(Ring ring) { rings_.push_back(std::move(ring)); }

std::int32_t Polygon::ExteriorRingCount() const {
  return static_cast<std::int32_t>(ExteriorRingIndices().size());
}

std::vector<std::int32_t> Polygon::ExteriorRingIndices() const {
  std::vector<std::int32_t> indices;
  for (std::int32_t i = 0; i < RingCount(); ++i) {
    if (rings_[static_cast<std::size_t>(i)].Area() > 0) indices.push_back(i);
  }
  return indices;
}

std::vector<std::int32_t> Polygon::InteriorRingIndices(std::int32_t exteriorIndex) const {
  if (!(RingAt(exteriorIndex).Area() > 0)) {
    Raise(ErrorNumber::InvalidArgument,
          "Ring " + std::to_string(exteriorIndex) + " is not an exterior (clockwise) ring");
  }
  const Roles roles = ComputeRoles(rings_);
  const auto found = std::find(roles.exteriors.begin(), roles.exteriors.end(), exteriorIndex);
  return roles.holes[static_cast<std::size_t>(found - roles.exteriors.begin())];
}

std::vector<std::vector<std::int32_t>> Polygon::ComponentRingIndices() const {
  const Roles roles = ComputeRoles(rings_);
  std::vector<std::vector<std::int32_t>> components;
  components.reserve(roles.exteriors.size());
  for (std::size_t k = 0; k < roles.exteriors.size(); ++k) {
    std::vector<std::int32_t>& component = components.emplace_back();
    component.reserve(roles.holes[k].size() + 1);
    component.push_back(roles.exteriors[k]);
    component.insert(component.end(), roles.holes[k].begin(), roles.holes[k].end());
  }
  return components;
}

std::vector<std::shared_ptr<Polygon>> Polygon::ConnectedComponents() const {
  std::vector<std::shared_ptr<Polygon>> components;
  for (const std::vector<std::int32_t>& indices : ComponentRingIndices()) {
    auto component = std::make_shared<Polygon>();
    component->SetSpatialReference(SpatialReference());
    component->rings_.reserve(indices.size());
    for (std::int32_t index : indices) component->AddRing(rings_[static_cast<std::size_t>(index)]);
    components.push_back(std::move(component));
  }
  return components;
}

std::vector<std::shared_ptr<Polygon>> Polygon::TakeComponents(
    const std::vector<std::vector<std::int32_t>>& componentRingIndices) {
  // Each ring is moved at its last use and copied at any earlier one.
  std::vector<std::int32_t> usesLeft(rings_.size(), 0);
  for (const std::vector<std::int32_t>& indices : componentRingIndices) {
    for (std::int32_t index : indices) {
      RingAt(index);  // raises for an index out of range
      ++usesLeft[static_cast<std::size_t>(index)];
    }
  }
  std::vector<std::shared_ptr<Polygon>> components;
  components.reserve(componentRingIndices.size());
  for (const std::vector<std::int32_t>& indices : componentRingIndices) {
    auto component = std::make_shared<Polygon>();
    component->SetSpatialReference(SpatialReference());
    component->rings_.reserve(indices.size());
    for (std::int32_t index : indices) {
      const auto k = static_cast<std::size_t>(index);
      if (--usesLeft[k] == 0)
        component->rings_.push_back(std::move(rings_[k]));
      else
        component->rings_.push_back(rings_[k]);
    }
    components.push_back(std::move(component));
  }
  rings_.clear();
  return components;
}

std::vector<Ring> Polygon::TakeRings() {
  std::vector<Ring> rings = std::move(rings_);
  rings_.clear();
  return rings;
}

double Polygon::Area() const {
  double area = 0;
  for (const Ring& ring : rings_) area += ring.Area();
  return area;
}

namespace {

// The sums behind a polygon's area centroid: the Green integrals of every segment (and of the
// closing line of an unclosed ring) about the first point of the first non-empty ring, and,
// when kWithArea, the polygon's Area() summed ring by ring in the same pass, each ring about
// its own first point exactly as Ring::Area() takes it.
struct CentroidSums {
  Coordinate origin;
  GreenIntegrals sum;
  double area = 0;
};

template <bool kWithArea>
CentroidSums SumsForCentroid(std::span<const Ring> rings) {
  CentroidSums sums;
  for (const Ring& ring : rings) {
    if (!ring.IsEmpty()) {
      sums.origin = ring.From();
      break;
    }
  }
  auto add = [&sums](const GreenIntegrals& g) {
    sums.sum.swept += g.swept;
    sums.sum.x2dy += g.x2dy;
    sums.sum.y2dx += g.y2dx;
  };
  for (const Ring& ring : rings) {
    const Coordinate ringOrigin = ring.From();
    double ringSwept = 0;
    for (std::int32_t i = 0; i < ring.SegmentCount(); ++i) {
      const Segment& segment = ring.SegmentAt(i);
      if constexpr (kWithArea) ringSwept += DoubleSweptAreaAbout(segment, ringOrigin);
      add(SegmentGreenIntegrals(segment, sums.origin));
    }
    if (!ring.IsEmpty() && !ring.IsClosed()) {
      add(SegmentGreenIntegrals(Line(ring.To(), ring.From()), sums.origin));
    }
    if constexpr (kWithArea) sums.area += ring.IsEmpty() ? 0 : -0.5 * ringSwept;
  }
  return sums;
}

// The centroid the sums give; raises when their swept area is 0.
Point CentroidOf(const CentroidSums& sums, const SpatialReferencePtr& reference) {
  if (sums.sum.swept == 0) {
    Raise(ErrorNumber::InvalidArgument, "The polygon has no area, so it has no centroid");
  }
  Point centroid(sums.origin.X + sums.sum.x2dy / sums.sum.swept,
                 sums.origin.Y - sums.sum.y2dx / sums.sum.swept);
  centroid.SetSpatialReference(reference);
  return centroid;
}

}  // namespace

Point Polygon::Centroid() const {
  return CentroidOf(SumsForCentroid<false>(rings_), SpatialReference());
}

Point Polygon::RingCentroid(std::int32_t index) const {
  return CentroidOf(SumsForCentroid<false>(std::span<const Ring>(&RingAt(index), 1)),
                    SpatialReference());
}

std::optional<Point> Polygon::CentroidUnlessArealess() const {
  const CentroidSums sums = SumsForCentroid<true>(rings_);
  if (sums.area == 0) return std::nullopt;
  return CentroidOf(sums, SpatialReference());
}

Point Polygon::LabelPoint() const {
  Point label;
  label.SetSpatialReference(SpatialReference());
  if (rings_.size() == 1) {
    // One ring is its own shell whatever its orientation: the polygon GEOS gets is the one the
    // general path below builds, without copying the ring or working out a nesting.
    const std::vector<Coordinate> points = Linearised(rings_.front());
    if (IsDegenerate(points)) return label;
    const Coordinate c = geos::PointOnSurface(geos::MakePolygon(geos::MakeLinearRing(points), {}));
    label.PutCoords(c.X, c.Y);
    return label;
  }
  // The rings that enclose something, by reference, each linearised once.
  std::vector<const Ring*> kept;
  std::vector<std::vector<Coordinate>> linearised;
  for (const Ring& ring : rings_) {
    std::vector<Coordinate> points = Linearised(ring);
    if (IsDegenerate(points)) continue;
    kept.push_back(&ring);
    linearised.push_back(std::move(points));
  }
  if (kept.empty()) return label;
  const Coordinate c = geos::PointOnSurface(ToGeos(linearised, FromNesting(kept)));
  label.PutCoords(c.X, c.Y);
  return label;
}

bool Polygon::Simplify() {
  // Nothing to repair (checked exactly): only the orientation and order may change, exactly as
  // the GEOS path below would leave them. The rings are then already what WithoutRepeatedPoints
  // would make of them. A lone ring that passes is its own shell: it is only oriented.
  if (rings_.size() == 1) {
    if (SimpleDisjointVertices(rings_) != nullptr) {
      if (rings_.front().Area() < 0) rings_.front().Reverse();
      return true;
    }
  } else if (const std::optional<Structure> valid = ValidStructure(rings_)) {
    std::vector<Ring> result;
    result.reserve(rings_.size());
    for (std::size_t k = 0; k < valid->shells.size(); ++k) {
      Ring& shell = rings_[static_cast<std::size_t>(valid->shells[k])];
      if (shell.Area() < 0) shell.Reverse();
      result.push_back(std::move(shell));
      for (std::int32_t h : valid->holes[k]) {
        Ring& hole = rings_[static_cast<std::size_t>(h)];
        if (hole.Area() > 0) hole.Reverse();
        result.push_back(std::move(hole));
      }
    }
    rings_ = std::move(result);
    return true;
  }
  std::vector<Ring> rings;
  for (const Ring& ring : rings_) {
    Ring cleaned = WithoutRepeatedPoints(ring);
    if (!IsDegenerate(cleaned)) rings.push_back(std::move(cleaned));
  }
  // The stored orientations are what may need repair, so the rings' roles come from how they
  // nest; for a polygon whose orientations are right, both agree.
  const Structure structure = FromNesting(rings);
  const geos::GeosGeometry linear = ToGeos(rings, structure);
  std::vector<Ring> result;
  if (geos::IsValid(linear)) {
    // Valid as it stands: keep the true curves, orient and order the rings.
    for (std::size_t k = 0; k < structure.shells.size(); ++k) {
      Ring shell = rings[static_cast<std::size_t>(structure.shells[k])];
      if (shell.Area() < 0) shell.Reverse();
      result.push_back(std::move(shell));
      for (std::int32_t h : structure.holes[k]) {
        Ring hole = rings[static_cast<std::size_t>(h)];
        if (hole.Area() > 0) hole.Reverse();
        result.push_back(std::move(hole));
      }
    }
  } else {
    // Repair the linearised copy; true curves are lost.
    const geos::GeosGeometry repaired = geos::MakeValidPolygonal(linear);
    for (const auto& polygon : geos::PolygonRings(repaired)) {
      for (std::size_t r = 0; r < polygon.size(); ++r) {
        Ring ring = WithoutRepeatedPoints(Ring::FromPoints(polygon[r]));
        if (IsDegenerate(ring)) continue;
        const bool exterior = r == 0;
        if ((ring.Area() > 0) != exterior) ring.Reverse();
        result.push_back(std::move(ring));
      }
    }
  }
  rings_ = std::move(result);
  return false;
}

bool Polygon::IsSimple() const {
  RequireFiniteCoordinates(rings_);
  for (const Ring& ring : rings_) {
    if (!ring.IsClosed() || IsDegenerate(ring) || ring.Area() == 0) return false;
  }
  const Roles roles = ComputeRoles(rings_);
  if (!roles.orphans.empty()) return false;
  // Every interior ring must belong to exactly one exterior ring.
  std::size_t owned = 0;
  for (const auto& holes : roles.holes) owned += holes.size();
  if (owned + roles.exteriors.size() != rings_.size()) return false;
  return geos::IsValid(ToGeos(rings_, FromRoles(roles)));
}

}  // namespace platform
