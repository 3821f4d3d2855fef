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

Path::Path(const Path& other)
    : Geometry(other),
      pendingStart_(other.pendingStart_),
      hasPendingStart_(other.hasPendingStart_) {
  segments_.reserve(other.segments_.size());
  for (const SegmentPtr& segment : other.segments_) segments_.push_back(segment->CloneSegment());
}

Path& Path::operator=(const Path& other) {
  if (this != &other) {
    Path copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Path Path::FromPoints(const std::vector<Coordinate>& points) {
  Path path;
  for (const Coordinate& c : points) path.AddPoint(c);
  return path;
}

Envelope Path::Extent() const {
  Envelope e;
  if (segments_.empty() && hasPendingStart_) e.Include(pendingStart_.X, pendingStart_.Y);
  for (const SegmentPtr& segment : segments_) e.Union(segment->Extent());
  return e;
}

void Path::TransformCoordinates(const std::function<void(Coordinate&)>& fn) {
  if (hasPendingStart_) fn(pendingStart_);
  for (const SegmentPtr& segment : segments_) segment->TransformCoordinates(fn);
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
  return *segments_[static_cast<std::size_t>(index)];
}

Segment& Path::SegmentAt(std::int32_t index) {
  CheckSegmentIndex(index, SegmentCount());
  return *segments_[static_cast<std::size_t>(index)];
}

void Path::AddSegment(SegmentPtr segment) {
  RequireObject(segment, "the segment to add to a path");
  hasPendingStart_ = false;
  pendingStart_ = Coordinate{};
  segments_.push_back(std::move(segment));
}

void Path::AddPoint(const Coordinate& c) {
  if (segments_.empty() && !hasPendingStart_) {
    pendingStart_ = c;
    hasPendingStart_ = true;
    return;
  }
  AddSegment(std::make_unique<Line>(To(), c));
}

std::int32_t Path::PointCount() const {
  if (segments_.empty()) return hasPendingStart_ ? 1 : 0;
  return SegmentCount() + 1;
}

Coordinate Path::PointAt(std::int32_t index) const {
  const std::int32_t count = PointCount();
  if (index < 0 || index >= count) {
    Raise(ErrorNumber::SubscriptOutOfRange, "Point index " + std::to_string(index) +
                                                " is out of range: the path has " +
                                                std::to_string(count) + " points");
  }
  if (index < SegmentCount()) return segments_[static_cast<std::size_t>(index)]->From();
  return To();
}

std::vector<Coordinate> Path::Vertices() const {
  std::vector<Coordinate> vertices;
  if (segments_.empty()) {
    if (hasPendingStart_) vertices.push_back(pendingStart_);
    return vertices;
  }
  vertices.reserve(segments_.size() + 1);
  for (const SegmentPtr& segment : segments_) vertices.push_back(segment->From());
  vertices.push_back(segments_.back()->To());
  return vertices;
}

Coordinate Path::From() const {
  if (segments_.empty()) return hasPendingStart_ ? pendingStart_ : Coordinate{};
  return segments_.front()->From();
}

Coordinate Path::To() const {
  if (segments_.empty()) return hasPendingStart_ ? pendingStart_ : Coordinate{};
  return segments_.back()->To();
}

bool Path::IsClosed() const { return !segments_.empty() && SameXY(From(), To()); }

double Path::Length() const {
  double length = 0;
  for (const SegmentPtr& segment : segments_) length += segment->Length();
  return length;
}

std::vector<Coordinate> Path::Densified(double maxDeviation) const {
  std::vector<Coordinate> points;
  if (segments_.empty()) {
    if (hasPendingStart_) points.push_back(pendingStart_);
    return points;
  }
  points.push_back(From());
  for (const SegmentPtr& segment : segments_) segment->AppendDensified(points, maxDeviation);
  return points;
}

void Path::Reverse() {
  std::reverse(segments_.begin(), segments_.end());
  for (const SegmentPtr& segment : segments_) segment->Reverse();
}

// ---------------------------------------------------------------------------------------------
// Ring

Ring Ring::FromPoints(const std::vector<Coordinate>& points) {
  Ring ring(Path::FromPoints(points));
  ring.Close();
  return ring;
}

void Ring::Close() {
  if (segments_.empty() || SameXY(From(), To())) return;
  AddSegment(std::make_unique<Line>(To(), From()));
}

double Ring::Area() const {
  if (segments_.empty()) return 0;
  const Coordinate origin = From();
  double swept = 0;
  for (const SegmentPtr& segment : segments_) swept += DoubleSweptAreaAbout(*segment, origin);
  return -0.5 * swept;
}

}  // namespace platform
