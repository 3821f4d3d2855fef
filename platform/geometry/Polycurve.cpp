// Multipart curves (Polycurve) and polylines. Segment and vertex indices run across all parts
// in order; measures along the geometry walk the parts in order and skip the gaps between them.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Error.h"
#include "platform/geometry/Geometry.h"

namespace platform {

// Every part must be empty, so a polycurve with no parts is empty too.
bool Polycurve::IsEmpty() const {
  for (std::int32_t i = 0; i < PartCount(); ++i) {
    if (!PartAt(i).IsEmpty()) return false;
  }
  return true;
}

std::int32_t Polycurve::SegmentCount() const {
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < PartCount(); ++i) count += PartAt(i).SegmentCount();
  return count;
}

const Segment& Polycurve::SegmentAt(std::int32_t index) const {
  if (index >= 0) {
    std::int32_t first = 0;
    for (std::int32_t i = 0; i < PartCount(); ++i) {
      const Path& part = PartAt(i);
      // A global index is mapped to a part by subtracting the segment counts of the parts before
      // it. With parts of 2 and 3 segments, index 3 is segment 1 of the second part.
      if (index < first + part.SegmentCount()) return part.SegmentAt(index - first);
      first += part.SegmentCount();
    }
  }
  // A negative index, or one past the last part's segments, ends here.
  Raise(ErrorNumber::SubscriptOutOfRange, "Segment index " + std::to_string(index) +
                                              " is out of range: the geometry has " +
                                              std::to_string(SegmentCount()) + " segments");
}

std::int32_t Polycurve::PointCount() const {
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < PartCount(); ++i) count += PartAt(i).PointCount();
  return count;
}

Coordinate Polycurve::PointAt(std::int32_t index) const {
  if (index >= 0) {
    std::int32_t first = 0;
    for (std::int32_t i = 0; i < PartCount(); ++i) {
      const Path& part = PartAt(i);
      // Each part counts its own end points, so parts that meet add their shared place twice. With
      // parts of 3 and 2 points, index 4 is point 1 of the second part.
      if (index < first + part.PointCount()) return part.PointAt(index - first);
      first += part.PointCount();
    }
  }
  Raise(ErrorNumber::SubscriptOutOfRange, "Point index " + std::to_string(index) +
                                              " is out of range: the geometry has " +
                                              std::to_string(PointCount()) + " points");
}

double Polycurve::Length() const {
  double length = 0;
  for (std::int32_t i = 0; i < PartCount(); ++i) length += PartAt(i).Length();
  return length;
}

Point Polycurve::FromPoint() const {
  Point p;
  // This is the first point of the first non-empty part. When every part is empty, the result is
  // an empty Point that still carries the spatial reference.
  for (std::int32_t i = 0; i < PartCount(); ++i) {
    if (!PartAt(i).IsEmpty()) {
      p = Point(PartAt(i).From());
      break;
    }
  }
  p.SetSpatialReference(SpatialReference());
  return p;
}

Point Polycurve::ToPoint() const {
  Point p;
  for (std::int32_t i = PartCount() - 1; i >= 0; --i) {
    if (!PartAt(i).IsEmpty()) {
      p = Point(PartAt(i).To());
      break;
    }
  }
  p.SetSpatialReference(SpatialReference());
  return p;
}

Point Polycurve::PointAtRatio(double ratio) const {
  // NaN is refused first because std::clamp would pass it through unchanged.
  if (std::isnan(ratio)) {
    Raise(ErrorNumber::InvalidArgument, "The ratio along a geometry is not a number");
  }
  // Ratios beyond the ends give the ends: -0.5 acts as 0 and 2 acts as 1.
  ratio = std::clamp(ratio, 0.0, 1.0);
  const double total = Length();
  if (std::isnan(total)) {  // a NaN coordinate: no position can be measured
    Point nowhere;
    nowhere.SetSpatialReference(SpatialReference());
    return nowhere;
  }
  // With no finite positive length there is nothing to walk, so any ratio below 1 gives the start
  // and exactly 1 gives the end.
  if (!(total > 0) || !std::isfinite(total)) return ratio < 1 ? FromPoint() : ToPoint();
  const double target = ratio * total;
  Point result;
  double walked = 0;
  const Segment* last = nullptr;
  // walked adds only segment lengths, so the gaps between parts are never measured. The outer loop
  // stops once a point is found.
  for (std::int32_t i = 0; i < PartCount() && result.IsEmpty(); ++i) {
    const Path& part = PartAt(i);
    for (std::int32_t j = 0; j < part.SegmentCount(); ++j) {
      const Segment& segment = part.SegmentAt(j);
      const double length = segment.Length();
      // Zero-length segments are skipped, which also keeps the division below from dividing by
      // zero.
      if (!(length > 0)) continue;
      last = &segment;
      // With segments of length 4 and 6 and a target of 7, the second segment is chosen at ratio
      // (7 - 4) / 6 = 0.5. A target exactly at a segment's end takes that segment's end, because
      // the test is >=.
      if (walked + length >= target) {
        result = Point(segment.PointAtRatio((target - walked) / length));
        break;
      }
      walked += length;
    }
  }
  if (result.IsEmpty() && last) result = Point(last->To());  // the sum fell short by rounding
  result.SetSpatialReference(SpatialReference());
  return result;
}

bool Polycurve::HasTrueCurves() const {
  for (std::int32_t i = 0; i < PartCount(); ++i) {
    const Path& part = PartAt(i);
    // A part of lines only cannot hold a curve, so its segments need no visit.
    if (part.HasOnlyLines()) continue;
    for (std::int32_t j = 0; j < part.SegmentCount(); ++j) {
      if (!part.SegmentAt(j).IsLine()) return true;
    }
  }
  return false;
}

void Polycurve::Densify(double maxDeviation) {
  for (std::int32_t i = 0; i < PartCount(); ++i) {
    Path& part = MutablePartAt(i);
    bool curved = false;
    for (std::int32_t j = 0; j < part.SegmentCount() && !curved; ++j) {
      curved = !part.SegmentAt(j).IsLine();
    }
    // Parts of lines only are left untouched.
    if (!curved) continue;
    Path lines;
    lines.SetSpatialReference(part.SpatialReference());
    std::vector<Coordinate> points;
    for (std::int32_t j = 0; j < part.SegmentCount(); ++j) {
      const Segment& segment = part.SegmentAt(j);
      if (segment.IsLine()) {
        lines.AddSegment(segment.CloneSegment());
        continue;
      }
      points.clear();
      // AppendDensified adds the points after the segment's start, so the chain of lines begins at
      // segment.From().
      segment.AppendDensified(points, maxDeviation);
      Coordinate previous = segment.From();
      for (const Coordinate& c : points) {
        lines.AddSegment(std::make_unique<Line>(previous, c));
        previous = c;
      }
    }
    // The rebuilt part carries the old part's spatial reference.
    part = std::move(lines);
  }
}

Envelope Polycurve::Extent() const {
  Envelope e;
  for (std::int32_t i = 0; i < PartCount(); ++i) e.Union(PartAt(i).Extent());
  return e;
}

void Polycurve::TransformCoordinates(const std::function<void(Coordinate&)>& fn) {
  for (std::int32_t i = 0; i < PartCount(); ++i) MutablePartAt(i).TransformCoordinates(fn);
}

// ---------------------------------------------------------------------------------------------
// Polyline

const Path& Polyline::PartAt(std::int32_t index) const {
  if (index < 0 || index >= PartCount()) {
    Raise(ErrorNumber::SubscriptOutOfRange, "Path index " + std::to_string(index) +
                                                " is out of range: the polyline has " +
                                                std::to_string(PartCount()) + " paths");
  }
  return paths_[static_cast<std::size_t>(index)];
}

Path& Polyline::MutablePartAt(std::int32_t index) {
  // The call reuses PartAt's bounds check and error message.
  return const_cast<Path&>(static_cast<const Polyline&>(*this).PartAt(index));
}

// The path is appended as given, with no joining to the previous path's end.
void Polyline::AddPath(Path path) { paths_.push_back(std::move(path)); }

void Polyline::AddPoint(const Coordinate& c) {
  // Points always go to the last path, and a first path is made when there is none.
  if (paths_.empty()) paths_.emplace_back();
  paths_.back().AddPoint(c);
}

namespace {

// Whether a segment has zero length (a repeated point or a collapsed curve). For a line this is
// exactly Length() == 0 (a hypotenuse is 0 only when both differences are), without the square
// root.
bool HasZeroLength(const Segment& segment) {
  // A curve's zero length can only be read from Length().
  if (!segment.IsLine()) return segment.Length() == 0;
  const Coordinate from = segment.From();
  const Coordinate to = segment.To();
  return to.X - from.X == 0 && to.Y - from.Y == 0;
}

// Whether Simplify would change the polyline: an empty path or a zero-length segment.
bool NeedsCleaning(const Polyline& line) {
  for (std::int32_t i = 0; i < line.PathCount(); ++i) {
    const Path& path = line.PathAt(i);
    // A path with no segment, such as one holding a lone point, is dropped by Simplify.
    if (path.SegmentCount() == 0) return true;
    if (path.HasOnlyLines()) {
      // With lines only, Lines() is scanned without the Segment dispatch.
      for (const Line& segment : path.Lines())
        if (HasZeroLength(segment)) return true;
      continue;
    }
    for (std::int32_t j = 0; j < path.SegmentCount(); ++j) {
      if (HasZeroLength(path.SegmentAt(j))) return true;
    }
  }
  return false;
}

}  // namespace

void Polyline::Simplify() {
  // The early return leaves the paths unchanged and copies nothing when there is nothing to
  // remove.
  if (!NeedsCleaning(*this)) return;  // every path is kept whole, as it is
  std::vector<Path> kept;
  for (const Path& path : paths_) {
    Path cleaned;
    cleaned.SetSpatialReference(path.SpatialReference());
    for (std::int32_t j = 0; j < path.SegmentCount(); ++j) {
      const Segment& segment = path.SegmentAt(j);
      // A zero-length line's ends coincide, so dropping it keeps the remaining chain connected.
      if (HasZeroLength(segment)) continue;
      cleaned.AddSegment(segment.CloneSegment());
    }
    // A path whose segments all had zero length, such as A-A, is left with none and removed.
    if (!cleaned.IsEmpty()) kept.push_back(std::move(cleaned));
  }
  paths_ = std::move(kept);
}

}  // namespace platform
