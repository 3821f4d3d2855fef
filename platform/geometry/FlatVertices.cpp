// Flat vertex arrays to and from paths (see FlatVertices.h).
#include "platform/geometry/FlatVertices.h"

namespace platform {

void FlatVertices::AppendTo(Path& path) const {
  const std::size_t count = Size();
  if (count == 0) return;
  // The path's segment list grows at most once for the whole append.
  path.Reserve(path.SegmentCount() + static_cast<std::int32_t>(count));
  std::size_t first = 0;
  if (path.PointCount() > 0) {
    const Coordinate end = path.To();
    // Only X and Y are compared, as numbers (so -0 matches +0). A joint whose Z or M differ still
    // drops the repeat.
    if (end.X == x[0] && end.Y == y[0]) first = 1;
  }
  for (std::size_t i = first; i < count; ++i) path.AddPoint(At(i));
}

void FlatVertices::Assign(const Path& path, bool hasZ, bool hasM) {
  Reset(hasZ, hasM);
  const auto count = static_cast<std::size_t>(path.PointCount());
  x.reserve(count);
  y.reserve(count);
  if (hasZ) z.reserve(count);
  if (hasM) m.reserve(count);
  // Arrays not selected by hasZ/hasM stay empty after Reset, so At reads NaN for them.
  path.ForEachVertex([&](const Coordinate& c) {
    x.push_back(c.X);
    y.push_back(c.Y);
    if (hasZ) z.push_back(c.Z);
    if (hasM) m.push_back(c.M);
  });
}

}  // namespace platform
