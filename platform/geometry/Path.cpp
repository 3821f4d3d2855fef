// Paths and rings: chains of segments, each starting where the previous one ended. Callers
// keep paths connected (AddSegment appends the segment as given; AddPoint always connects).
//
// A ring's signed area is minus half the sum of its segments' swept areas, taken about the
// ring's first point (which keeps the sums small for coordinates far from the origin, and
// makes a missing closing line contribute nothing, so an unclosed ring measures as if
// closed). Clockwise rings are positive.
#include <algorithm>
#include <string>

#include "platform/core/Error.h"
#include "platform/geometry/Geometry.h"
#include "platform/geometry/GeometryMath.h"

namespace platform {

using namespace geometry_detail;

// The lines are copied as values, while each curve is cloned, so the copy owns its own curve
// segments. Null entries stay null, because they mark segments that are plain lines.
Path::Path(const Path& other)
    : Geometry(other),
      lines_(other.lines_),
      pendingStart_(other.pendingStart_),
      hasPendingStart_(other.hasPendingStart_) {
  // An empty curves_ means the path holds only lines, and the copy keeps it empty so that it stays
  // on that path too.
  if (other.curves_.empty()) return;
  curves_.reserve(other.curves_.size());
  for (const SegmentPtr& curve : other.curves_)
    curves_.push_back(curve ? curve->CloneSegment() : nullptr);
}

Path& Path::operator=(const Path& other) {
  if (this != &other) {
    // The whole copy, curve clones included, is built before *this is touched, so a clone that
    // throws leaves this path as it was.
    Path copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Path Path::FromPoints(const std::vector<Coordinate>& points) {
  Path path;
  // n points make n - 1 segments, because the first point only becomes the pending start.
  path.Reserve(static_cast<std::int32_t>(points.size()) - 1);
  // For points A, B and C, A becomes the pending start, then the segments A-B and B-C are added.
  for (const Coordinate& c : points) path.AddPoint(c);
  return path;
}

Envelope Path::Extent() const {
  Envelope e;
  // A path of one point has no segment, so its extent is that point alone.
  if (lines_.empty() && hasPendingStart_) e.Include(pendingStart_.X, pendingStart_.Y);
  for (std::int32_t i = 0; i < SegmentCount(); ++i) e.Union(SegmentAt(i).Extent());
  return e;
}

void Path::TransformCoordinates(const std::function<void(Coordinate&)>& fn) {
  if (hasPendingStart_) fn(pendingStart_);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // curves_ is either empty or parallel to lines_. A transformed curve's line is rebuilt from
    // the curve's new ends, so lines_ keeps the right endpoints.
    if (!curves_.empty() && curves_[i]) {
      curves_[i]->TransformCoordinates(fn);
      lines_[i] = Line(curves_[i]->From(), curves_[i]->To());
    } else {
      lines_[i].TransformCoordinates(fn);
    }
  }
}

namespace {
void CheckSegmentIndex(std::int32_t index, std::int32_t count) {
  if (index < 0 || index >= count) {
    Raise(ErrorNumber::SubscriptOutOfRange, "Segment index " + std::to_string(index) +
                                                " is out of range: the path has " +
                                                std::to_string(count) + " segments");
  }
}
}  // namespace

const Segment& Path::SegmentAt(std::int32_t index) const {
  CheckSegmentIndex(index, SegmentCount());
  const auto k = static_cast<std::size_t>(index);
  // An empty curves_ or a null entry means the stored line is the segment itself.
  if (!curves_.empty() && curves_[k]) return *curves_[k];
  return lines_[k];
}

void Path::AddSegment(SegmentPtr segment) {
  RequireObject(segment, "the segment to add to a path");
  // A pending lone point is dropped, not joined: the segment is appended exactly as given.
  hasPendingStart_ = false;
  pendingStart_ = Coordinate{};
  if (segment->IsLine()) {
    lines_.push_back(static_cast<const Line&>(*segment));
    // Once curves_ exists it must stay parallel to lines_, so each new line gets a null entry.
    if (!curves_.empty()) curves_.push_back(nullptr);
    return;
  }
  // At the first curve, curves_ grows to one null per existing line.
  if (curves_.empty()) curves_.resize(lines_.size());
  // lines_ also holds the chord between the curve's ends, so From, To and PointAt can read lines_
  // alone.
  lines_.emplace_back(segment->From(), segment->To());
  curves_.push_back(std::move(segment));
}

void Path::AddPoint(const Coordinate& c) {
  if (lines_.empty() && !hasPendingStart_) {
    pendingStart_ = c;
    hasPendingStart_ = true;
    return;
  }
  // The new line starts at the current end: the pending start, or the last segment's end.
  const Coordinate from = To();
  hasPendingStart_ = false;
  pendingStart_ = Coordinate{};
  lines_.emplace_back(from, c);
  if (!curves_.empty()) curves_.push_back(nullptr);
}

std::int32_t Path::PointCount() const {
  if (lines_.empty()) return hasPendingStart_ ? 1 : 0;
  // Connected segments share their vertices, so n segments have n + 1 points.
  return SegmentCount() + 1;
}

Coordinate Path::PointAt(std::int32_t index) const {
  const std::int32_t count = PointCount();
  if (index < 0 || index >= count) {
    Raise(ErrorNumber::SubscriptOutOfRange, "Point index " + std::to_string(index) +
                                                " is out of range: the path has " +
                                                std::to_string(count) + " points");
  }
  // Point i is the start of segment i, and the last point is the path's end. With 2 segments,
  // points 0 and 1 come from lines_ and point 2 from To().
  if (index < SegmentCount()) return lines_[static_cast<std::size_t>(index)].From();
  return To();
}

std::vector<Coordinate> Path::Vertices() const {
  std::vector<Coordinate> vertices;
  vertices.reserve(lines_.size() + 1);
  ForEachVertex([&vertices](const Coordinate& c) { vertices.push_back(c); });
  return vertices;
}

Coordinate Path::From() const {
  if (lines_.empty()) return hasPendingStart_ ? pendingStart_ : Coordinate{};
  return lines_.front().From();
}

Coordinate Path::To() const {
  if (lines_.empty()) return hasPendingStart_ ? pendingStart_ : Coordinate{};
  return lines_.back().To();
}

bool Path::IsClosed() const { return !lines_.empty() && SameXY(From(), To()); }

double Path::Length() const {
  double length = 0;
  // With only lines, chord lengths are summed directly without the Segment dispatch.
  if (curves_.empty()) {
    for (const Line& line : lines_) length += line.Length();
    return length;
  }
  for (std::int32_t i = 0; i < SegmentCount(); ++i) length += SegmentAt(i).Length();
  return length;
}

std::vector<Coordinate> Path::Densified(double maxDeviation) const {
  std::vector<Coordinate> points;
  if (lines_.empty()) {
    if (hasPendingStart_) points.push_back(pendingStart_);
    return points;
  }
  // The size is known only for lines; each curve appends a number of points that cannot be told in
  // advance.
  if (curves_.empty()) points.reserve(lines_.size() + 1);
  // The start is pushed once, and each segment then appends the points after its own start.
  points.push_back(From());
  for (std::int32_t i = 0; i < SegmentCount(); ++i)
    SegmentAt(i).AppendDensified(points, maxDeviation);
  return points;
}

void Path::Reverse() {
  std::reverse(lines_.begin(), lines_.end());
  for (Line& line : lines_) line.Reverse();
  // curves_ is reversed in step with lines_, so the entries stay parallel.
  std::reverse(curves_.begin(), curves_.end());
  for (const SegmentPtr& curve : curves_)
    if (curve) curve->Reverse();
}

// ---------------------------------------------------------------------------------------------
// Ring

Ring Ring::FromPoints(const std::vector<Coordinate>& points) {
  Ring ring(Path::FromPoints(points));
  ring.Close();
  return ring;
}

void Ring::Close() {
  // An empty or already closed ring is left alone. Otherwise a line back to the first point closes
  // it.
  if (lines_.empty() || SameXY(From(), To())) return;
  AddPoint(From());
}

double Ring::Area() const {
  if (lines_.empty()) return 0;
  const Coordinate origin = From();
  double swept = 0;
  if (curves_.empty()) {
    // DoubleSweptAreaAbout's sum for a line, written out so that it is computed in line.
    for (const Line& line : lines_) {
      const Coordinate from = line.From(), to = line.To();
      // Lines that start or end at the origin give 0. For the clockwise unit square
      // (0,0),(0,1),(1,1),(1,0), the two other lines give -1 each, so swept is -2 and the area is
      // 1.
      swept += Cross(from.X - origin.X, from.Y - origin.Y, to.X - origin.X, to.Y - origin.Y);
    }
  } else {
    for (std::int32_t i = 0; i < SegmentCount(); ++i)
      swept += DoubleSweptAreaAbout(SegmentAt(i), origin);
  }
  return -0.5 * swept;
}

}  // namespace platform
