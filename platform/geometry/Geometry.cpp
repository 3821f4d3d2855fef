// The simple geometries (Point, Envelope, Multipoint, GeometryBag) and what every geometry
// shares: its extent and snapping to the spatial reference's grid.
//
// An envelope is empty while any of its bounds is NaN; including a point with a NaN
// coordinate, or an empty envelope, changes nothing. A point is empty when X or Y is NaN.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Error.h"
#include "platform/geometry/Geometry.h"

namespace platform {

// A geometry kind without its own extent reports an empty envelope.
Envelope Geometry::Extent() const { return Envelope(); }

// ---------------------------------------------------------------------------------------------
// Point

bool Point::IsEmpty() const { return std::isnan(c_.X) || std::isnan(c_.Y); }

Envelope Point::Extent() const {
  if (IsEmpty()) return Envelope();
  return Envelope(c_.X, c_.Y, c_.X, c_.Y);
}

void Point::TransformCoordinates(const std::function<void(Coordinate&)>& fn) {
  // An empty point's NaN coordinates are never handed to fn.
  if (!IsEmpty()) fn(c_);
}

// ---------------------------------------------------------------------------------------------
// Envelope

Envelope::Envelope(double xMin, double yMin, double xMax, double yMax)
    : xMin_(std::min(xMin, xMax)),
      yMin_(std::min(yMin, yMax)),
      xMax_(std::max(xMin, xMax)),
      yMax_(std::max(yMin, yMax)) {
  // std::min and std::max can drop a NaN, depending on argument order. To keep the envelope empty
  // rather than partly set, every bound is made NaN whenever any input is NaN.
  if (std::isnan(xMin) || std::isnan(yMin) || std::isnan(xMax) || std::isnan(yMax)) {
    xMin_ = yMin_ = xMax_ = yMax_ = kNaN;
  }
}

bool Envelope::IsEmpty() const {
  return std::isnan(xMin_) || std::isnan(yMin_) || std::isnan(xMax_) || std::isnan(yMax_);
}

void Envelope::TransformCoordinates(const std::function<void(Coordinate&)>& fn) {
  if (IsEmpty()) return;
  Coordinate lower{xMin_, yMin_}, upper{xMax_, yMax_};
  fn(lower);
  // The corners are rebuilt through the constructor, so a mirroring transform that swaps them
  // still leaves min <= max. For example, x -> -x turns corners 1 and 5 into -1 and -5, and the
  // rebuilt bounds become -5 and -1.
  fn(upper);
  *this = Envelope(lower.X, lower.Y, upper.X, upper.Y);
}

// An empty envelope measures 0, not NaN.
double Envelope::Width() const { return IsEmpty() ? 0 : xMax_ - xMin_; }
double Envelope::Height() const { return IsEmpty() ? 0 : yMax_ - yMin_; }

void Envelope::Include(double x, double y) {
  if (std::isnan(x) || std::isnan(y)) return;
  // The first point included gives a degenerate box of that point alone.
  if (IsEmpty()) {
    xMin_ = xMax_ = x;
    yMin_ = yMax_ = y;
    return;
  }
  xMin_ = std::min(xMin_, x);
  yMin_ = std::min(yMin_, y);
  xMax_ = std::max(xMax_, x);
  yMax_ = std::max(yMax_, y);
}

void Envelope::Union(const Envelope& other) {
  if (other.IsEmpty()) return;
  // Including the two opposite corners covers the whole other envelope.
  Include(other.xMin_, other.yMin_);
  Include(other.xMax_, other.yMax_);
}

// ---------------------------------------------------------------------------------------------
// Multipoint

Envelope Multipoint::Extent() const {
  Envelope e;
  // Points with a NaN X or Y are skipped by Include.
  for (const Coordinate& c : points_) e.Include(c.X, c.Y);
  return e;
}

void Multipoint::TransformCoordinates(const std::function<void(Coordinate&)>& fn) {
  for (Coordinate& c : points_) fn(c);
}

Point Multipoint::PointAt(std::int32_t index) const {
  if (index < 0 || index >= PointCount()) {
    Raise(ErrorNumber::SubscriptOutOfRange, "Point index " + std::to_string(index) +
                                                " is out of range: the multipoint has " +
                                                std::to_string(PointCount()) + " points");
  }
  Point p(points_[static_cast<std::size_t>(index)]);
  // The point carries the multipoint's spatial reference.
  p.SetSpatialReference(SpatialReference());
  return p;
}

// ---------------------------------------------------------------------------------------------
// GeometryBag

GeometryBag::GeometryBag(const GeometryBag& other) : Geometry(other) {
  items_.reserve(other.items_.size());
  // Each item is cloned, so the copy shares no geometry with the original.
  for (const GeometryPtr& item : other.items_) items_.push_back(item->Clone());
}

Envelope GeometryBag::Extent() const {
  Envelope e;
  // Empty item extents leave the union unchanged.
  for (const GeometryPtr& item : items_) e.Union(item->Extent());
  return e;
}

void GeometryBag::TransformCoordinates(const std::function<void(Coordinate&)>& fn) {
  for (const GeometryPtr& item : items_) item->TransformCoordinates(fn);
}

const GeometryPtr& GeometryBag::GeometryAt(std::int32_t index) const {
  if (index < 0 || index >= GeometryCount()) {
    Raise(ErrorNumber::SubscriptOutOfRange, "Geometry index " + std::to_string(index) +
                                                " is out of range: the bag holds " +
                                                std::to_string(GeometryCount()) + " geometries");
  }
  return items_[static_cast<std::size_t>(index)];
}

void GeometryBag::AddGeometry(GeometryPtr geometry) {
  RequireObject(geometry, "the geometry to add to a geometry bag");
  items_.push_back(std::move(geometry));
}

namespace {
bool Finite(const Coordinate& c) { return std::isfinite(c.X) && std::isfinite(c.Y); }
}  // namespace

bool HasNonFiniteCoordinates(const Geometry& shape) {
  switch (shape.Type()) {
    case GeometryType::Point:
      // An empty point has NaN coordinates, so it counts as non-finite.
      return !Finite(static_cast<const Point&>(shape).Coords());
    case GeometryType::Multipoint:
      for (const Coordinate& c :
           static_cast<const Multipoint&>(shape).Coordinates())
        if (!Finite(c)) return true;
      return false;
    case GeometryType::Polyline:
    case GeometryType::Polygon: {
      const auto& curve = static_cast<const Polycurve&>(shape);
      bool nonFinite = false;
      for (std::int32_t part = 0; part < curve.PartCount(); ++part) {
        // Every vertex of the part is visited; the flag is checked between parts to stop early.
        curve.PartAt(part).ForEachVertex(
            [&nonFinite](const Coordinate& c) { nonFinite |= !Finite(c); });
        if (nonFinite) return true;
      }
      return false;
    }
    default:
      // Envelopes, bags, segments and paths are not inspected and give false.
      return false;
  }
}

}  // namespace platform
