// Projection of geometries between spatial references, the host's way: from the source system
// to its own geographic base (inverse projection, or nothing for a geographic system), then the
// longitudes and latitudes are taken as they are in the target's geographic base (never a
// datum shift, whatever the two datums), then to the target (forward projection, or nothing).
//
// Between two geographic systems the whole operation is the identity and only the spatial
// reference changes. Otherwise true curves are densified first (polylines and polygons, and
// the parts of a geometry bag), an envelope becomes the box around its four projected corners,
// and every other geometry has each defining coordinate projected. Empty points (NaN X or Y)
// stay empty; Z and M are kept. Every coordinate is projected (one batch, each vertex shared
// by two segments once) before any is written back, so a failure leaves the geometry
// unchanged; a geometry with true curves is densified and projected on a copy that replaces it.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Error.h"
#include "platform/geometry/Geometry.h"
#include "platform/spatialref/SpatialReference.h"
#include "platform/spatialref/SpatialReferenceImpl.h"

namespace platform {

// Declared with the geometry; defined here, where the spatial reference's grid is known.
void Geometry::SnapToSpatialReference() {
  const SpatialReferencePtr reference = spatialReference_;
  if (!reference) return;
  TransformCoordinates([&reference](Coordinate& c) {
    if (std::isfinite(c.X) && std::isfinite(c.Y)) reference->Snap(c.X, c.Y);
  });
}

namespace {

// Replaces true curves by lines, in place; raises for a lone true-curve segment.
void Densify(Geometry& geometry) {
  switch (geometry.Type()) {
    case GeometryType::Polyline:
    case GeometryType::Polygon: {
      auto& curve = static_cast<Polycurve&>(geometry);
      if (curve.HasTrueCurves()) curve.Densify();
      break;
    }
    case GeometryType::Path:
    case GeometryType::Ring: {
      auto& path = static_cast<Path&>(geometry);
      bool curved = false;
      for (std::int32_t i = 0; i < path.SegmentCount(); ++i) curved |= !path.SegmentAt(i).IsLine();
      if (!curved) break;
      Polyline holder;
      holder.AddPath(path);
      holder.Densify();
      if (geometry.Type() == GeometryType::Ring) {
        static_cast<Ring&>(geometry) = Ring(holder.PathAt(0));
      } else {
        path = holder.PathAt(0);
      }
      break;
    }
    case GeometryType::CircularArc:
    case GeometryType::EllipticArc:
    case GeometryType::BezierCurve:
      Raise(ErrorNumber::InvalidArgument,
            "Cannot project a true curve that is not part of a path, polyline or polygon");
    case GeometryType::Bag: {
      const auto& bag = static_cast<const GeometryBag&>(geometry);
      for (std::int32_t i = 0; i < bag.GeometryCount(); ++i) {
        if (bag.GeometryAt(i)) Densify(*bag.GeometryAt(i));
      }
      break;
    }
    default:
      break;
  }
}

// The coordinate transformation from the source to the target through their geographic bases.
// Each system keeps its own transformations to and from its base (built on first use and
// reused by every later call), so a projector only refers to them.
class Projector {
 public:
  // One step: transforms count points in place, setting ok[i] to 0 for a point that fails.
  using Step = std::function<void(std::size_t count, double* x, double* y, int* ok)>;

  // toSourceBase / fromTargetBase are empty for a geographic source / target.
  Projector(const SpatialReference& source, const SpatialReference& target, Step toSourceBase,
            Step fromTargetBase)
      : source_(source),
        target_(target),
        toSourceBase_(std::move(toSourceBase)),
        fromTargetBase_(std::move(fromTargetBase)) {}

  // Projects the points in place, all in one batch per step; raises InvalidArgument naming the
  // first point (in order) that cannot be projected, leaving the points unchanged. Points with a
  // NaN X or Y are left as they are.
  void Run(std::vector<Coordinate>& points) const {
    std::vector<std::size_t> index;
    std::vector<double> x, y;
    index.reserve(points.size());
    x.reserve(points.size());
    y.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (std::isnan(points[i].X) || std::isnan(points[i].Y)) continue;
      index.push_back(i);
      x.push_back(points[i].X);
      y.push_back(points[i].Y);
    }
    const std::size_t failed = Transform(x.size(), x.data(), y.data());
    if (failed < x.size()) RaiseFor(points[index[failed]]);
    for (std::size_t k = 0; k < index.size(); ++k) {
      points[index[k]].X = x[k];
      points[index[k]].Y = y[k];
    }
  }

  // The same for points given as arrays.
  void Run(std::span<double> x, std::span<double> y) const {
    thread_local std::vector<std::size_t> index;
    thread_local std::vector<double> px, py;
    index.clear();
    px.clear();
    py.clear();
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (std::isnan(x[i]) || std::isnan(y[i])) continue;
      index.push_back(i);
      px.push_back(x[i]);
      py.push_back(y[i]);
    }
    const std::size_t failed = Transform(px.size(), px.data(), py.data());
    if (failed < px.size()) RaiseFor(Coordinate{x[index[failed]], y[index[failed]]});
    for (std::size_t k = 0; k < index.size(); ++k) {
      x[index[k]] = px[k];
      y[index[k]] = py[k];
    }
  }

 private:
  // Transforms the n points (none with a NaN X or Y) in place, through both steps; the place
  // of the first point that could not be projected, or n when all were (the values are then
  // meaningless).
  std::size_t Transform(std::size_t n, double* x, double* y) const {
    if (n == 0) return 0;
    thread_local std::vector<int> ok, ok2;
    ok.assign(n, 1);
    ok2.assign(n, 1);
    if (toSourceBase_) toSourceBase_(n, x, y, ok.data());
    if (fromTargetBase_) {
      // Points that already failed are not fed on (their values are meaningless).
      for (std::size_t k = 0; k < n; ++k) {
        if (!ok[k] || !std::isfinite(x[k]) || !std::isfinite(y[k])) {
          ok[k] = 0;
          x[k] = 0;
          y[k] = 0;
        }
      }
      fromTargetBase_(n, x, y, ok2.data());
    }
    for (std::size_t k = 0; k < n; ++k) {
      if (!ok[k] || !ok2[k] || !std::isfinite(x[k]) || !std::isfinite(y[k])) return k;
    }
    return n;
  }

  [[noreturn]] void RaiseFor(const Coordinate& c) const {
    Raise(ErrorNumber::InvalidArgument, "Cannot project the point (" + std::to_string(c.X) + ", " +
                                            std::to_string(c.Y) + ") from " + source_.Name() +
                                            " to " + target_.Name());
  }

  const SpatialReference& source_;
  const SpatialReference& target_;
  Step toSourceBase_, fromTargetBase_;
};

bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The defining coordinates of a geometry, gathered in traversal order. A coordinate whose X and
// Y repeat the previous one bit for bit (a segment's start is the previous segment's end) is
// kept once: projecting it again would give the same result, so each vertex is projected once.
struct Gathered {
  std::vector<Coordinate> points;  // the coordinates, repeats stored once
  std::vector<std::size_t> entry;  // for each gathered coordinate, its place in points

  void Add(const Coordinate& c) {
    if (points.empty() || !SameBits(points.back().X, c.X) || !SameBits(points.back().Y, c.Y)) {
      points.push_back(c);
    }
    entry.push_back(points.size() - 1);
  }
};

// Gathers the coordinates ProjectCoordinates projects: an envelope's four corners (none when
// empty), the parts of a bag in order, every defining coordinate of anything else.
void Gather(Geometry& geometry, Gathered& gathered) {
  switch (geometry.Type()) {
    case GeometryType::Envelope: {
      const auto& box = static_cast<const Envelope&>(geometry);
      if (box.IsEmpty()) return;
      gathered.Add({box.XMin(), box.YMin()});
      gathered.Add({box.XMin(), box.YMax()});
      gathered.Add({box.XMax(), box.YMax()});
      gathered.Add({box.XMax(), box.YMin()});
      return;
    }
    case GeometryType::Bag: {
      const auto& bag = static_cast<const GeometryBag&>(geometry);
      for (std::int32_t i = 0; i < bag.GeometryCount(); ++i) {
        if (bag.GeometryAt(i)) Gather(*bag.GeometryAt(i), gathered);
      }
      return;
    }
    default:
      geometry.TransformCoordinates([&gathered](Coordinate& c) { gathered.Add(c); });
      return;
  }
}

// Writes the projected coordinates back in the order Gather read them; `next` walks
// gathered.entry. An envelope becomes the box around its projected corners.
void Scatter(Geometry& geometry, const Gathered& gathered, std::size_t& next) {
  const auto take = [&gathered, &next]() -> const Coordinate& {
    return gathered.points[gathered.entry[next++]];
  };
  switch (geometry.Type()) {
    case GeometryType::Envelope: {
      auto& box = static_cast<Envelope&>(geometry);
      if (box.IsEmpty()) return;
      Envelope projected;
      for (int corner = 0; corner < 4; ++corner) {
        const Coordinate& c = take();
        projected.Include(c.X, c.Y);
      }
      box = projected;
      return;
    }
    case GeometryType::Bag: {
      const auto& bag = static_cast<const GeometryBag&>(geometry);
      for (std::int32_t i = 0; i < bag.GeometryCount(); ++i) {
        if (bag.GeometryAt(i)) Scatter(*bag.GeometryAt(i), gathered, next);
      }
      return;
    }
    default:
      geometry.TransformCoordinates([&take](Coordinate& c) {
        const Coordinate& projected = take();
        c.X = projected.X;
        c.Y = projected.Y;
      });
      return;
  }
}

// Projects a geometry with no true curves in place. Every coordinate is projected before any
// is written, so on failure (raised by the projector) the geometry is unchanged.
void ProjectCoordinates(Geometry& geometry, const Projector& projector) {
  Gathered gathered;
  Gather(geometry, gathered);
  if (gathered.entry.empty()) return;
  projector.Run(gathered.points);
  std::size_t next = 0;
  Scatter(geometry, gathered, next);
}

// Whether Densify would change (or refuse) the geometry: it holds a true curve somewhere.
bool NeedsDensify(const Geometry& geometry) {
  switch (geometry.Type()) {
    case GeometryType::Polyline:
    case GeometryType::Polygon:
      return static_cast<const Polycurve&>(geometry).HasTrueCurves();
    case GeometryType::Path:
    case GeometryType::Ring: {
      const auto& path = static_cast<const Path&>(geometry);
      for (std::int32_t i = 0; i < path.SegmentCount(); ++i) {
        if (!path.SegmentAt(i).IsLine()) return true;
      }
      return false;
    }
    case GeometryType::CircularArc:
    case GeometryType::EllipticArc:
    case GeometryType::BezierCurve:
      return true;
    case GeometryType::Bag: {
      const auto& bag = static_cast<const GeometryBag&>(geometry);
      for (std::int32_t i = 0; i < bag.GeometryCount(); ++i) {
        if (bag.GeometryAt(i) && NeedsDensify(*bag.GeometryAt(i))) return true;
      }
      return false;
    }
    default:
      return false;
  }
}

// Copies the projected copy's contents into the caller's geometry of the same type (the
// spatial reference is set afterwards).
void Assign(Geometry& to, const Geometry& from) {
  switch (to.Type()) {
    case GeometryType::Point:
      static_cast<Point&>(to) = static_cast<const Point&>(from);
      return;
    case GeometryType::Multipoint:
      static_cast<Multipoint&>(to) = static_cast<const Multipoint&>(from);
      return;
    case GeometryType::Envelope:
      static_cast<Envelope&>(to) = static_cast<const Envelope&>(from);
      return;
    case GeometryType::Polyline:
      static_cast<Polyline&>(to) = static_cast<const Polyline&>(from);
      return;
    case GeometryType::Polygon:
      static_cast<Polygon&>(to) = static_cast<const Polygon&>(from);
      return;
    case GeometryType::Path:
      static_cast<Path&>(to) = static_cast<const Path&>(from);
      return;
    case GeometryType::Ring:
      static_cast<Ring&>(to) = static_cast<const Ring&>(from);
      return;
    case GeometryType::Line:
      static_cast<Line&>(to) = static_cast<const Line&>(from);
      return;
    case GeometryType::Bag: {
      const auto& toBag = static_cast<const GeometryBag&>(to);
      const auto& fromBag = static_cast<const GeometryBag&>(from);
      for (std::int32_t i = 0; i < toBag.GeometryCount(); ++i) {
        if (toBag.GeometryAt(i)) Assign(*toBag.GeometryAt(i), *fromBag.GeometryAt(i));
      }
      return;
    }
    default:
      // Nothing else holds coordinates that reach this point (true curves raised earlier).
      return;
  }
}

void SetSpatialReferenceDeep(Geometry& geometry, const SpatialReferencePtr& target) {
  geometry.SetSpatialReference(target);
  if (geometry.Type() == GeometryType::Bag) {
    const auto& bag = static_cast<const GeometryBag&>(geometry);
    for (std::int32_t i = 0; i < bag.GeometryCount(); ++i) {
      if (bag.GeometryAt(i)) SetSpatialReferenceDeep(*bag.GeometryAt(i), target);
    }
  }
}

// The projector from source to target, or nothing when the two are the same system or both
// geographic (or both unknown): the coordinates then stay as they are. Raises when only one of
// them is unknown.
std::optional<Projector> ProjectorBetween(const SpatialReferencePtr& source,
                                          const SpatialReferencePtr& target) {
  const bool sourceUnknown = !source || source->IsUnknown();
  const bool targetUnknown = target->IsUnknown();
  if (sourceUnknown != targetUnknown) {
    Raise(ErrorNumber::InvalidArgument, "Cannot project between an unknown coordinate system and " +
                                            (sourceUnknown ? target->Name() : source->Name()));
  }
  const bool identity = sourceUnknown || source->IsSame(*target) ||
                        (source->IsGeographic() && target->IsGeographic());
  if (identity) return std::nullopt;
  Projector::Step toSourceBase, fromTargetBase;
  if (source->IsProjected()) {
    const SpatialReference* system = source.get();
    toSourceBase = [system](std::size_t n, double* x, double* y, int* ok) {
      SpatialReferenceAccess::Transform(*system, true, n, x, y, ok);
    };
  }
  if (target->IsProjected()) {
    const SpatialReference* system = target.get();
    fromTargetBase = [system](std::size_t n, double* x, double* y, int* ok) {
      SpatialReferenceAccess::Transform(*system, false, n, x, y, ok);
    };
  }
  return Projector(*source, *target, std::move(toSourceBase), std::move(fromTargetBase));
}

}  // namespace

void Project(Geometry& geometry, const SpatialReferencePtr& target) {
  RequireObject(target, "the spatial reference to project to");
  const SpatialReferencePtr source = geometry.SpatialReference();
  if (const std::optional<Projector> projector = ProjectorBetween(source, target)) {
    if (NeedsDensify(geometry)) {
      // Densify changes the geometry, so it works on a copy that replaces the caller's geometry
      // only when every coordinate has been projected.
      GeometryPtr work = geometry.Clone();
      Densify(*work);
      ProjectCoordinates(*work, *projector);
      Assign(geometry, *work);
    } else {
      ProjectCoordinates(geometry, *projector);
    }
  }
  SetSpatialReferenceDeep(geometry, target);
}

void ProjectVertices(const SpatialReferencePtr& source, const SpatialReferencePtr& target,
                     std::span<double> x, std::span<double> y) {
  RequireObject(target, "the spatial reference to project to");
  if (const std::optional<Projector> projector = ProjectorBetween(source, target))
    projector->Run(x, y);
}

}  // namespace platform
