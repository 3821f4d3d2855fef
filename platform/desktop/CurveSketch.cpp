/*
 * Builds a smooth polyline through the given points: one cubic Bezier segment for each consecutive
 * pair, with the repeated points removed first. Each control point lies a sixth of a tangent chord
 * away from its end point.
 */
#include "platform/desktop/CurveSketch.h"

#include "platform/core/Error.h"

namespace platform {

std::shared_ptr<Polyline> SmoothCurveThrough(const std::vector<Coordinate>& points) {
  std::vector<Coordinate> p;
  for (const Coordinate& c : points)
    if (p.empty() || p.back().X != c.X || p.back().Y != c.Y) p.push_back(c);
  if (p.size() < 2) Raise(ErrorNumber::InvalidArgument, "A curve needs two distinct points");
  const std::size_t n = p.size();
  // The tangent chord at point i (the neighbours' chord, the end chord at the ends).
  const auto chord = [&](std::size_t i) {
    const Coordinate& before = p[i == 0 ? 0 : i - 1];
    const Coordinate& after = p[i + 1 == n ? n - 1 : i + 1];
    // The end chord is doubled so that its single step matches the two-step inner chords. For
    // (0,0), (1,0), (3,0), the chord at the start is (2,0) and at the middle point (3,0).
    const double scale = (i == 0 || i + 1 == n) ? 2.0 : 1.0;  // an end chord spans one step
    return Coordinate{(after.X - before.X) * scale, (after.Y - before.Y) * scale};
  };
  Path path;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const Coordinate t0 = chord(i);
    const Coordinate t1 = chord(i + 1);
    // With that example, segment 0 gets c1 = (1/3, 0) and c2 = (1 - 3/6, 0) = (0.5, 0).
    const Coordinate c1{p[i].X + t0.X / 6, p[i].Y + t0.Y / 6};
    const Coordinate c2{p[i + 1].X - t1.X / 6, p[i + 1].Y - t1.Y / 6};
    path.AddSegment(std::make_unique<BezierCurve>(p[i], c1, c2, p[i + 1]));
  }
  auto polyline = std::make_shared<Polyline>();
  polyline->AddPath(std::move(path));
  return polyline;
}

}  // namespace platform
