// Topological operations on whole geometries (see TopologicalOperations.h): conversion of the
// model's shapes to GEOS and back, and the operations built on it.
#include "platform/geometry/TopologicalOperations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/core/Error.h"
#include "platform/geometry/EnvelopeIndex.h"
#include "platform/geometry/GeosAdapter.h"

namespace platform {
namespace {

// The topological dimension of a shape kind union accepts: 0 points, 1 lines, 2 areas.
int DimensionOf(const Geometry& shape) {
  switch (shape.Type()) {
    case GeometryType::Point:
    case GeometryType::Multipoint:
      return 0;
    case GeometryType::Polyline:
      return 1;
    case GeometryType::Polygon:
      return 2;
    default:
      Raise(ErrorNumber::InvalidArgument,
            "Only points, multipoints, polylines and polygons can be combined: geometry type " +
                std::to_string(static_cast<int>(shape.Type())) + " cannot");
  }
}

// Appends the GEOS points of a point or multipoint (empty points skipped).
void AppendGeosPoints(const Geometry& shape, std::vector<geos::GeosGeometry>& out) {
  auto append = [&out](const Coordinate& c) {
    if (!std::isnan(c.X) && !std::isnan(c.Y)) out.push_back(geos::MakePoint(c));
  };
  if (shape.Type() == GeometryType::Point) {
    append(static_cast<const Point&>(shape).Coords());
  } else {
    for (const Coordinate& c : static_cast<const Multipoint&>(shape).Coordinates()) append(c);
  }
}

// Appends one GEOS line string per path of the polyline (true curves linearised; paths with
// fewer than 2 points skipped).
void AppendGeosLines(const Polyline& polyline, std::vector<geos::GeosGeometry>& out) {
  for (std::int32_t i = 0; i < polyline.PathCount(); ++i) {
    const std::vector<Coordinate> points = polyline.PathAt(i).Densified(0);
    if (points.size() >= 2) out.push_back(geos::MakeLineString(points));
  }
}

// A copy of the polygon cleaned up by Simplify (which leaves each exterior ring followed by its
// holes) with its true curves linearised.
Polygon CleanedLinear(const Polygon& polygon) {
  Polygon clean(polygon);
  clean.Simplify();
  clean.Densify();
  return clean;
}

// Appends one GEOS polygon per exterior ring of a polygon as CleanedLinear leaves it.
void AppendGeosPolygons(const Polygon& clean, std::vector<geos::GeosGeometry>& out) {
  geos::GeosGeometry shell;
  std::vector<geos::GeosGeometry> holes;
  auto flush = [&]() {
    if (shell) out.push_back(geos::MakePolygon(std::move(shell), std::move(holes)));
    shell = geos::GeosGeometry();
    holes.clear();
  };
  for (std::int32_t i = 0; i < clean.RingCount(); ++i) {
    const Ring& ring = clean.RingAt(i);
    geos::GeosGeometry linear = geos::MakeLinearRing(ring.Vertices());
    if (ring.Area() > 0) {
      flush();
      shell = std::move(linear);
    } else {
      holes.push_back(std::move(linear));
    }
  }
  flush();
}

// Appends the GEOS geometry of a non-empty envelope: a polygon, or its segment when it has no
// width or no height.
void AppendGeosEnvelope(const Envelope& envelope, std::vector<geos::GeosGeometry>& out) {
  const double x0 = envelope.XMin(), y0 = envelope.YMin();
  const double x1 = envelope.XMax(), y1 = envelope.YMax();
  if (x0 < x1 && y0 < y1) {
    out.push_back(
        geos::MakePolygon(geos::MakeLinearRing({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}), {}));
  } else {
    out.push_back(geos::MakeLineString({{x0, y0}, {x1, y1}}));
  }
}

// Appends the GEOS parts of a point, multipoint, polyline, polygon or envelope.
void AppendGeos(const Geometry& shape, std::vector<geos::GeosGeometry>& out) {
  switch (shape.Type()) {
    case GeometryType::Point:
    case GeometryType::Multipoint:
      AppendGeosPoints(shape, out);
      break;
    case GeometryType::Polyline:
      AppendGeosLines(static_cast<const Polyline&>(shape), out);
      break;
    case GeometryType::Polygon:
      AppendGeosPolygons(CleanedLinear(static_cast<const Polygon&>(shape)), out);
      break;
    case GeometryType::Envelope:
      if (!shape.IsEmpty()) AppendGeosEnvelope(static_cast<const Envelope&>(shape), out);
      break;
    default:
      Raise(ErrorNumber::InvalidArgument,
            "Only points, multipoints, polylines, polygons and envelopes can be tested: "
            "geometry type " +
                std::to_string(static_cast<int>(shape.Type())) + " cannot");
  }
}

using PolygonCoordinates = std::vector<std::vector<std::vector<Coordinate>>>;

// Appends a GEOS polygon given as its rings (shell first) to the model's polygon: the shell
// turned clockwise and followed by its holes turned counter-clockwise.
void AppendPolygonRings(const std::vector<std::vector<Coordinate>>& rings, Polygon& polygon) {
  for (std::size_t r = 0; r < rings.size(); ++r) {
    Ring ring = Ring::FromPoints(rings[r]);
    if ((ring.Area() > 0) != (r == 0)) ring.Reverse();
    polygon.AddRing(std::move(ring));
  }
}

// The model's polygon for GEOS polygons given as their rings, one after another.
std::shared_ptr<Polygon> PolygonFromRings(const PolygonCoordinates& polygons) {
  auto polygon = std::make_shared<Polygon>();
  for (const auto& rings : polygons) AppendPolygonRings(rings, *polygon);
  return polygon;
}

// ---------------------------------------------------------------------------------------------
// Clipping helpers.

// a + t (b - a) in X, Y, Z and M (NaN where either end has none).
Coordinate Lerp(const Coordinate& a, const Coordinate& b, double t) {
  return Coordinate{a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y), a.Z + t * (b.Z - a.Z),
                    a.M + t * (b.M - a.M)};
}

bool InsideClosed(const Envelope& e, const Coordinate& c) {
  return c.X >= e.XMin() && c.X <= e.XMax() && c.Y >= e.YMin() && c.Y <= e.YMax();
}

// The sides of an envelope a cut can lie on.
enum class Side { None, XMin, XMax, YMin, YMax };

// The point at t along a -> b, put exactly on the side it was cut at (the other coordinate
// clamped into the envelope), Z and M interpolated.
Coordinate CutPoint(const Coordinate& a, const Coordinate& b, double t, Side side,
                    const Envelope& e) {
  if (side == Side::None) return t == 0 ? a : b;
  Coordinate c = Lerp(a, b, t);
  c.X = std::clamp(c.X, e.XMin(), e.XMax());
  c.Y = std::clamp(c.Y, e.YMin(), e.YMax());
  if (side == Side::XMin) c.X = e.XMin();
  if (side == Side::XMax) c.X = e.XMax();
  if (side == Side::YMin) c.Y = e.YMin();
  if (side == Side::YMax) c.Y = e.YMax();
  return c;
}

// The stretch of segment a -> b inside the closed envelope (Liang-Barsky): parameters t0 <= t1
// with the sides they were cut at (None: the segment's own end), or false when none is inside.
struct Stretch {
  double t0 = 0, t1 = 1;
  Side side0 = Side::None, side1 = Side::None;
};

bool InsideStretch(const Coordinate& a, const Coordinate& b, const Envelope& e, Stretch& s) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.X - e.XMin(), e.XMax() - a.X, a.Y - e.YMin(), e.YMax() - a.Y};
  const Side sides[4] = {Side::XMin, Side::XMax, Side::YMin, Side::YMax};
  s = Stretch{};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;  // parallel to the side and outside it
      continue;
    }
    const double t = q[k] / p[k];
    if (p[k] < 0 && t > s.t0) {
      s.t0 = t;
      s.side0 = sides[k];
    } else if (p[k] > 0 && t < s.t1) {
      s.t1 = t;
      s.side1 = sides[k];
    }
  }
  return s.t0 <= s.t1;
}

// Whether the points hold at least two distinct (X, Y) places.
bool HasLength(const std::vector<Coordinate>& points) {
  for (const Coordinate& c : points) {
    if (c.X != points.front().X || c.Y != points.front().Y) return true;
  }
  return false;
}

std::shared_ptr<Polyline> ClipPolyline(const Polyline& polyline, const Envelope& e) {
  auto result = std::make_shared<Polyline>();
  std::vector<Coordinate> piece;
  auto finish = [&]() {
    if (HasLength(piece)) result->AddPath(Path::FromPoints(piece));
    piece.clear();
  };
  for (std::int32_t i = 0; i < polyline.PathCount(); ++i) {
    const std::vector<Coordinate> points = polyline.PathAt(i).Densified(0);
    for (const Coordinate& c : points) {
      if (!std::isfinite(c.X) || !std::isfinite(c.Y)) {
        Raise(ErrorNumber::InvalidArgument,
              "Geometry has a coordinate that is not a finite number");
      }
    }
    for (std::size_t k = 1; k < points.size(); ++k) {
      const Coordinate& a = points[k - 1];
      const Coordinate& b = points[k];
      Stretch s;
      if (!InsideStretch(a, b, e, s)) {
        finish();
        continue;
      }
      const Coordinate start = CutPoint(a, b, s.t0, s.side0, e);
      if (piece.empty() || piece.back().X != start.X || piece.back().Y != start.Y) {
        finish();
        piece.push_back(start);
      }
      piece.push_back(CutPoint(a, b, s.t1, s.side1, e));
      if (s.side1 != Side::None) finish();
    }
    finish();
  }
  return result;
}

// Inserts points along each edge of the closed ring that lies on one side of the envelope, so
// that neighbours on a side are at most spacing apart; the new points lie exactly on the side
// and carry no Z or M yet.
std::vector<Coordinate> DensifiedAlongSides(const std::vector<Coordinate>& ring, const Envelope& e,
                                            double spacing) {
  std::vector<Coordinate> out;
  out.reserve(ring.size());
  for (std::size_t k = 0; k < ring.size(); ++k) {
    if (k > 0) {
      const Coordinate& a = ring[k - 1];
      const Coordinate& b = ring[k];
      const bool onX = a.X == b.X && (a.X == e.XMin() || a.X == e.XMax());
      const bool onY = a.Y == b.Y && (a.Y == e.YMin() || a.Y == e.YMax());
      const double length = onX ? std::abs(b.Y - a.Y) : std::abs(b.X - a.X);
      if ((onX || onY) && length > spacing) {
        const double steps = std::ceil(length / spacing);
        if (steps > 1e7) {
          Raise(ErrorNumber::InvalidArgument,
                "The densification spacing is too small for the envelope");
        }
        const auto n = static_cast<std::int64_t>(steps);
        for (std::int64_t j = 1; j < n; ++j) {
          const double t = static_cast<double>(j) / steps;
          Coordinate c{kNaN, kNaN, kNaN, kNaN};
          c.X = onX ? a.X : a.X + t * (b.X - a.X);
          c.Y = onY ? a.Y : a.Y + t * (b.Y - a.Y);
          out.push_back(c);
        }
      }
    }
    out.push_back(ring[k]);
  }
  return out;
}

// Sets Z and M of the ring's vertices that have none (known[i] false) by linear interpolation
// along the ring's length between the nearest vertices on either side that have them (the ring
// is closed: its last point repeats its first).
void FillAlongRing(std::vector<Coordinate>& ring, std::vector<char>& known) {
  const std::size_t n = ring.size() - 1;  // distinct vertices
  if (n < 2) return;
  std::size_t anchor = n;
  for (std::size_t i = 0; i < n; ++i) {
    if (known[i]) {
      anchor = i;
      break;
    }
  }
  if (anchor == n) return;  // nothing to interpolate from
  // Walk once around from the anchor, filling each gap between consecutive known vertices.
  std::size_t from = anchor;
  for (std::size_t step = 1; step <= n; ++step) {
    const std::size_t i = (anchor + step) % n;
    if (!known[i]) continue;
    double total = 0;
    std::vector<double> at;
    for (std::size_t j = from; j != i; j = (j + 1) % n) {
      const std::size_t next = (j + 1) % n;
      total += std::hypot(ring[next].X - ring[j].X, ring[next].Y - ring[j].Y);
      at.push_back(total);
    }
    std::size_t index = 0;
    for (std::size_t j = (from + 1) % n; j != i; j = (j + 1) % n, ++index) {
      const double t = total > 0 ? at[index] / total : 0;
      const Coordinate value = Lerp(ring[from], ring[i], t);
      ring[j].Z = value.Z;
      ring[j].M = value.M;
      known[j] = 1;
    }
    from = i;
  }
  ring[n] = ring[0];
}

// The edges of the cleaned polygon that may be cut: those not inside the envelope.
std::vector<std::pair<Coordinate, Coordinate>> CutCandidates(const Polygon& clean,
                                                             const Envelope& e) {
  std::vector<std::pair<Coordinate, Coordinate>> edges;
  for (std::int32_t r = 0; r < clean.RingCount(); ++r) {
    const std::vector<Coordinate> points = clean.RingAt(r).Vertices();
    for (std::size_t k = 1; k < points.size(); ++k) {
      if (!InsideClosed(e, points[k - 1]) || !InsideClosed(e, points[k])) {
        edges.emplace_back(points[k - 1], points[k]);
      }
    }
  }
  return edges;
}

// Z and M for a clipped vertex that is not an input vertex: interpolated on the candidate edge
// it lies on (the nearest one, within a small multiple of rounding). False when none passes.
bool ValuesOnEdges(const std::vector<std::pair<Coordinate, Coordinate>>& edges, Coordinate& c) {
  c.Z = c.M = kNaN;
  double best = std::numeric_limits<double>::infinity();
  for (const auto& [a, b] : edges) {
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double length2 = dx * dx + dy * dy;
    if (length2 == 0) continue;
    const double t = std::clamp(((c.X - a.X) * dx + (c.Y - a.Y) * dy) / length2, 0.0, 1.0);
    const double distance = std::hypot(a.X + t * dx - c.X, a.Y + t * dy - c.Y);
    const double scale = std::abs(a.X) + std::abs(a.Y) + std::abs(dx) + std::abs(dy);
    if (distance <= 1e-12 * scale && distance < best) {
      best = distance;
      const Coordinate value = Lerp(a, b, t);
      c.Z = value.Z;
      c.M = value.M;
    }
  }
  return best != std::numeric_limits<double>::infinity();
}

std::shared_ptr<Polygon> ClipPolygon(const Polygon& polygon, const Envelope& e, double spacing) {
  const Polygon clean = CleanedLinear(polygon);
  std::vector<geos::GeosGeometry> parts;
  AppendGeosPolygons(clean, parts);
  PolygonCoordinates clipped = geos::PolygonRings(geos::ClipByRect(
      geos::MakeCollection(std::move(parts)), e.XMin(), e.YMin(), e.XMax(), e.YMax()));
  // The input's vertices with their Z and M, by place.
  std::map<std::pair<double, double>, Coordinate> byPlace;
  for (std::int32_t r = 0; r < clean.RingCount(); ++r) {
    for (const Coordinate& c : clean.RingAt(r).Vertices()) byPlace.emplace(std::pair{c.X, c.Y}, c);
  }
  const auto edges = CutCandidates(clean, e);
  for (auto& rings : clipped) {
    for (auto& ring : rings) {
      if (spacing > 0) ring = DensifiedAlongSides(ring, e, spacing);
      std::vector<char> known(ring.size(), 0);
      for (std::size_t i = 0; i < ring.size(); ++i) {
        Coordinate& c = ring[i];
        const auto found = byPlace.find({c.X, c.Y});
        if (found != byPlace.end()) {
          c.Z = found->second.Z;
          c.M = found->second.M;
          known[i] = 1;
        } else {
          known[i] = ValuesOnEdges(edges, c);
        }
      }
      FillAlongRing(ring, known);
    }
  }
  return PolygonFromRings(clipped);
}

std::shared_ptr<Polyline> PolylineFromGeos(const geos::GeosGeometry& geometry) {
  auto polyline = std::make_shared<Polyline>();
  for (const auto& line : geos::LineCoordinates(geometry)) {
    polyline->AddPath(Path::FromPoints(line));
  }
  return polyline;
}

std::shared_ptr<Multipoint> MultipointFromGeos(const geos::GeosGeometry& geometry) {
  auto multipoint = std::make_shared<Multipoint>();
  for (const Coordinate& c : geos::PointCoordinates(geometry)) multipoint->AddPoint(c);
  return multipoint;
}

// A key for a point's place: exact (X, Y) with -0 read as 0 when cell is 0, else the grid cell of
// that size holding it.
std::pair<double, double> CellOf(const Coordinate& c, double cell) {
  if (cell == 0) return {c.X + 0.0, c.Y + 0.0};
  return {std::floor(c.X / cell), std::floor(c.Y / cell)};
}

// The neighbouring cell index below / above q (the next representable one where q is so large
// that q - 1 == q).
double CellBelow(double q) { return q - 1 != q ? q - 1 : std::nextafter(q, -HUGE_VAL); }
double CellAbove(double q) { return q + 1 != q ? q + 1 : std::nextafter(q, HUGE_VAL); }

struct PairHash {
  std::size_t operator()(const std::pair<double, double>& p) const {
    return std::hash<double>()(p.first) * 31 + std::hash<double>()(p.second);
  }
};


// ---------------------------------------------------------------------------------------------
// Polygon construction helpers.

using LinePaths = std::vector<std::vector<Coordinate>>;

// The paths of the polylines as bare X, Y vertex lists (true curves linearised).
LinePaths PathsOf(const std::vector<GeometryPtr>& lines) {
  LinePaths paths;
  for (const GeometryPtr& shape : lines) {
    if (!shape || shape->IsEmpty()) continue;
    if (shape->Type() != GeometryType::Polyline)
      Raise(ErrorNumber::InvalidArgument,
            "Polygons are built from polylines only: geometry type " +
                std::to_string(static_cast<int>(shape->Type())) + " cannot take part");
    const auto& polyline = static_cast<const Polyline&>(*shape);
    for (std::int32_t p = 0; p < polyline.PathCount(); ++p) {
      std::vector<Coordinate> path = polyline.PathAt(p).Densified(0);
      for (Coordinate& c : path) {
        if (!std::isfinite(c.X) || !std::isfinite(c.Y))
          Raise(ErrorNumber::InvalidArgument,
                "A line with a coordinate that is not a finite number bounds no polygon");
        c = Coordinate{c.X, c.Y};
      }
      if (path.size() >= 2) paths.push_back(std::move(path));
    }
  }
  return paths;
}

double DistanceSquared(double ax, double ay, double bx, double by) {
  const double dx = ax - bx;
  const double dy = ay - by;
  return dx * dx + dy * dy;
}

// Clustering of vertices, the first thing ConstructPolygonsFromGeometries does: moves every
// vertex onto its cluster's centre and returns, per path, the clusters of its first and last
// vertex, and per cluster how many vertices it holds.
struct Clustering {
  std::vector<std::pair<std::int32_t, std::int32_t>> EndClusters;  // per path: first, last
  std::vector<std::int32_t> Members;
};

// The distinct places of the vertices and whether each has another distinct place within the
// tolerance. Every vertex is sorted once by (strip, Y, X), strips being the tolerance's width
// in X: equal places then lie side by side, and a place's neighbours lie in its own strip and
// the next one within the tolerance in Y (found by one binary search), so the work stays near
// O(n log n) even where many places share an X.
struct Places {
  std::vector<Coordinate> At;                       // each distinct place
  std::vector<char> Near;                           // it has a neighbour within the tolerance
  std::vector<std::uint32_t> PlaceOf;  // per vertex, the paths' vertices one after another
};

// Sorts the items by less: in slices through the loop (when one is given and the items are many),
// the sorted slices then merged pairwise, a level at a time. Items that compare equal may end
// in any order among themselves.
template <class T, class Less>
void SortThroughLoop(std::vector<T>& items, const Less& less, const IndexLoop& loop) {
  constexpr std::size_t kSlices = 16;
  constexpr std::size_t kLeast = 1 << 16;  // fewer items are sorted at once
  const std::size_t n = items.size();
  if (!loop || n < kLeast) {
    std::sort(items.begin(), items.end(), less);
    return;
  }
  std::vector<std::size_t> bounds(kSlices + 1);
  for (std::size_t s = 0; s <= kSlices; ++s) bounds[s] = n / kSlices * s + std::min(s, n % kSlices);
  const auto at = [&](std::size_t slice) {
    return items.begin() + static_cast<std::ptrdiff_t>(bounds[std::min(slice, kSlices)]);
  };
  loop(kSlices, [&](std::size_t s) { std::sort(at(s), at(s + 1), less); });
  for (std::size_t width = 1; width < kSlices; width *= 2) {
    loop((kSlices + 2 * width - 1) / (2 * width), [&](std::size_t m) {
      const std::size_t first = 2 * m * width;
      std::inplace_merge(at(first), at(first + width), at(first + 2 * width), less);
    });
  }
}

Places FindPlaces(const LinePaths& paths, double tolerance, const IndexLoop& loop) {
  struct Vertex {
    double strip, y, x;
    std::uint32_t index;  // in PlaceOf's order
  };
  std::vector<Vertex> vertices;
  std::size_t total = 0;
  for (const auto& path : paths) total += path.size();
  if (total > std::numeric_limits<std::uint32_t>::max())
    Raise(ErrorNumber::InvalidArgument, "Too many vertices to build polygons from in one run");
  vertices.reserve(total);
  for (const auto& path : paths)
    for (const Coordinate& c : path)
      vertices.push_back({std::floor(c.X / tolerance), c.Y + 0.0, c.X + 0.0,
                          static_cast<std::uint32_t>(vertices.size())});
  // Vertices at one place may come in any order: they all get that place.
  SortThroughLoop(
      vertices,
      [](const Vertex& a, const Vertex& b) {
        if (a.strip != b.strip) return a.strip < b.strip;
        if (a.y != b.y) return a.y < b.y;
        return a.x < b.x;
      },
      loop);
  Places places;
  places.PlaceOf.resize(total);
  places.At.reserve(total);
  std::vector<double> strips;
  strips.reserve(total);
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Vertex& v = vertices[i];
    if (i == 0 || v.x != vertices[i - 1].x || v.y != vertices[i - 1].y) {
      places.At.push_back(Coordinate{v.x, v.y});
      strips.push_back(v.strip);
    }
    places.PlaceOf[v.index] = static_cast<std::uint32_t>(places.At.size() - 1);
  }

  const std::vector<Coordinate>& at = places.At;
  const std::size_t n = at.size();
  const double limit = tolerance * tolerance;
  places.Near.assign(n, 0);
  const auto pair = [&](std::size_t a, std::size_t b) {
    if (DistanceSquared(at[a].X, at[a].Y, at[b].X, at[b].Y) <= limit)
      places.Near[a] = places.Near[b] = 1;
  };
  std::size_t next = 0;  // the first place of the strip after the current one
  for (std::size_t begin = 0; begin < n; begin = next) {
    const double current = strips[begin];
    next = begin;
    while (next < n && strips[next] == current) ++next;
    std::size_t after = next;
    while (after < n && strips[after] == CellAbove(current)) ++after;
    for (std::size_t i = begin; i < next; ++i) {
      for (std::size_t j = i + 1; j < next && at[j].Y - at[i].Y <= tolerance; ++j) pair(i, j);
      // The next strip, from the first place not below Y - tolerance.
      const auto first = std::partition_point(
          at.begin() + static_cast<std::ptrdiff_t>(next),
          at.begin() + static_cast<std::ptrdiff_t>(after),
          [&](const Coordinate& c) { return c.Y < at[i].Y - tolerance; });
      for (auto j = static_cast<std::size_t>(first - at.begin());
           j < after && at[j].Y - at[i].Y <= tolerance; ++j)
        pair(i, j);
    }
  }
  return places;
}

Clustering ClusterVertices(LinePaths& paths, double tolerance, const IndexLoop& loop) {
  const Places places = FindPlaces(paths, tolerance, loop);
  const std::vector<std::uint32_t>& placeOf = places.PlaceOf;
  const std::vector<char>& near = places.Near;

  // A place without a neighbour is a cluster of its own, where its first vertex stands. The
  // vertices at places with neighbours are clustered one by one in input order; no other
  // cluster can take them (their candidates all lie within the tolerance), so the result is
  // the rule's for every vertex.
  struct Cluster {
    double x, y;
    std::vector<std::pair<double, double>> others;  // members other than the centre
  };
  std::vector<Cluster> clusters;
  std::unordered_map<std::pair<double, double>, std::vector<std::int32_t>, PairHash> grid;
  const double limit = tolerance * tolerance;
  Clustering result;
  result.EndClusters.resize(paths.size());
  result.Members.assign(places.At.size(), 0);  // the places' own clusters first
  std::vector<std::int32_t> candidates;
  std::size_t vertex = 0;  // in PlaceOf's order
  for (std::size_t p = 0; p < paths.size(); ++p) {
    const std::size_t last = paths[p].size() - 1;
    for (std::size_t v = 0; v <= last; ++v) {
      Coordinate& c = paths[p][v];
      const std::uint32_t place = placeOf[vertex++];
      std::int32_t id = static_cast<std::int32_t>(place);
      if (near[place]) {
        const auto [cx, cy] = CellOf(c, tolerance);
        candidates.clear();
        for (double gx : {CellBelow(cx), cx, CellAbove(cx)}) {
          for (double gy : {CellBelow(cy), cy, CellAbove(cy)}) {
            const auto found = grid.find({gx, gy});
            if (found != grid.end())
              candidates.insert(candidates.end(), found->second.begin(), found->second.end());
          }
        }
        std::sort(candidates.begin(), candidates.end());
        std::int32_t joined = -1;
        for (std::int32_t k : candidates) {
          Cluster& cluster = clusters[static_cast<std::size_t>(k)];
          if (DistanceSquared(c.X, c.Y, cluster.x, cluster.y) > limit) continue;
          const bool nearAll = std::all_of(
              cluster.others.begin(), cluster.others.end(),
              [&](const std::pair<double, double>& m) {
                return DistanceSquared(c.X, c.Y, m.first, m.second) <= limit;
              });
          if (!nearAll) continue;
          joined = k;
          break;
        }
        if (joined < 0) {
          joined = static_cast<std::int32_t>(clusters.size());
          clusters.push_back(Cluster{c.X, c.Y, {}});
          grid[{cx, cy}].push_back(joined);
          result.Members.push_back(0);
        } else {
          Cluster& cluster = clusters[static_cast<std::size_t>(joined)];
          if (c.X != cluster.x || c.Y != cluster.y) cluster.others.emplace_back(c.X, c.Y);
          c.X = cluster.x;
          c.Y = cluster.y;
        }
        id = static_cast<std::int32_t>(places.At.size()) + joined;
      }
      ++result.Members[static_cast<std::size_t>(id)];
      if (v == 0) result.EndClusters[p].first = id;
      if (v == last) result.EndClusters[p].second = id;
    }
  }
  return result;
}

// Dangling ends, snapped after clustering: each is moved onto the nearest segment within the
// tolerance, and the meeting point is put into that segment.
void SnapDanglingEnds(LinePaths& paths, const Clustering& clustering, double tolerance) {
  struct End {
    std::size_t path;
    bool last;
  };
  std::vector<End> ends;
  for (std::size_t p = 0; p < paths.size(); ++p) {
    const auto [first, last] = clustering.EndClusters[p];
    if (clustering.Members[static_cast<std::size_t>(first)] == 1)
      ends.push_back({p, false});
    if (clustering.Members[static_cast<std::size_t>(last)] == 1)
      ends.push_back({p, true});
  }
  if (ends.empty()) return;

  // Every segment with its path and position.
  std::vector<IndexBox> boxes;
  std::vector<std::pair<std::size_t, std::size_t>> segments;
  for (std::size_t p = 0; p < paths.size(); ++p) {
    for (std::size_t i = 0; i + 1 < paths[p].size(); ++i) {
      const Coordinate& a = paths[p][i];
      const Coordinate& b = paths[p][i + 1];
      boxes.push_back({std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X),
                       std::max(a.Y, b.Y)});
      segments.emplace_back(p, i);
    }
  }
  const EnvelopeIndex index(boxes);

  struct Insertion {
    std::size_t segment;  // position after which the point goes
    double along;         // 0..1 along the segment
    Coordinate point;
  };
  std::vector<std::vector<Insertion>> insertions(paths.size());
  std::vector<std::pair<std::size_t, Coordinate>> moves;  // (path * 2 + last, new place)
  const double limit = tolerance * tolerance;
  std::vector<std::int32_t> found;
  for (const End& end : ends) {
    const auto& path = paths[end.path];
    const Coordinate& c = end.last ? path.back() : path.front();
    const std::size_t ownSegment = end.last ? path.size() - 2 : 0;
    found.clear();
    index.Query({c.X - tolerance, c.Y - tolerance, c.X + tolerance, c.Y + tolerance}, found);
    std::sort(found.begin(), found.end());
    double best = limit;
    std::int32_t bestSegment = -1;
    double bestAlong = 0;
    for (std::int32_t k : found) {
      const auto [p, i] = segments[static_cast<std::size_t>(k)];
      if (p == end.path && i == ownSegment) continue;
      const Coordinate& a = paths[p][i];
      const Coordinate& b = paths[p][i + 1];
      const double dx = b.X - a.X;
      const double dy = b.Y - a.Y;
      const double length2 = dx * dx + dy * dy;
      double along = length2 > 0 ? ((c.X - a.X) * dx + (c.Y - a.Y) * dy) / length2 : 0;
      along = std::clamp(along, 0.0, 1.0);
      const double d2 = DistanceSquared(c.X, c.Y, a.X + along * dx, a.Y + along * dy);
      if (d2 < best || (bestSegment < 0 && d2 <= best)) {
        best = d2;
        bestSegment = k;
        bestAlong = along;
      }
    }
    if (bestSegment < 0 || best == 0) continue;  // nothing near, or already on the segment
    const auto [p, i] = segments[static_cast<std::size_t>(bestSegment)];
    const Coordinate& a = paths[p][i];
    const Coordinate& b = paths[p][i + 1];
    Coordinate meeting;
    if (bestAlong == 0) {
      meeting = a;
    } else if (bestAlong == 1) {
      meeting = b;
    } else {
      meeting = Coordinate{a.X + bestAlong * (b.X - a.X), a.Y + bestAlong * (b.Y - a.Y)};
      insertions[p].push_back({i, bestAlong, meeting});
    }
    moves.emplace_back(end.path * 2 + (end.last ? 1 : 0), meeting);
  }
  for (const auto& [key, place] : moves) {
    auto& path = paths[key / 2];
    (key % 2 ? path.back() : path.front()) = place;
  }
  for (std::size_t p = 0; p < paths.size(); ++p) {
    auto& added = insertions[p];
    if (added.empty()) continue;
    std::sort(added.begin(), added.end(), [](const Insertion& x, const Insertion& y) {
      return x.segment != y.segment ? x.segment < y.segment : x.along < y.along;
    });
    std::vector<Coordinate> merged;
    merged.reserve(paths[p].size() + added.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < paths[p].size(); ++i) {
      merged.push_back(paths[p][i]);
      for (; next < added.size() && added[next].segment == i; ++next)
        merged.push_back(added[next].point);
    }
    paths[p] = std::move(merged);
  }
}

}  // namespace

GeometryPtr ConstructUnion(const std::vector<GeometryPtr>& shapes) {
  const Geometry* first = nullptr;
  for (const GeometryPtr& shape : shapes) {
    if (shape) {
      first = shape.get();
      break;
    }
  }
  if (!first) return std::make_shared<GeometryBag>();
  const int dimension = DimensionOf(*first);
  std::vector<geos::GeosGeometry> parts;
  for (const GeometryPtr& shape : shapes) {
    if (!shape || shape->IsEmpty()) continue;
    if (DimensionOf(*shape) != dimension) {
      Raise(ErrorNumber::InvalidArgument,
            "Shapes of different dimensions (points, lines, areas) cannot be combined");
    }
    AppendGeos(*shape, parts);
  }
  GeometryPtr result;
  if (parts.empty()) {
    if (dimension == 0) result = std::make_shared<Multipoint>();
    if (dimension == 1) result = std::make_shared<Polyline>();
    if (dimension == 2) result = std::make_shared<Polygon>();
  } else {
    const geos::GeosGeometry merged = geos::UnaryUnion(geos::MakeCollection(std::move(parts)));
    if (dimension == 0) result = MultipointFromGeos(merged);
    if (dimension == 1) result = PolylineFromGeos(geos::LineMerge(merged));
    if (dimension == 2) result = PolygonFromRings(geos::PolygonRings(merged));
  }
  result->SetSpatialReference(first->SpatialReference());
  return result;
}

std::vector<std::shared_ptr<Polygon>> ConstructPolygonsFromGeometries(
    std::vector<GeometryPtr> lines, double clusterTolerance, const IndexLoop& loop) {
  if (!std::isfinite(clusterTolerance) || clusterTolerance <= 0)
    Raise(ErrorNumber::InvalidArgument,
          "The cluster tolerance must be a number above 0, not " + std::to_string(clusterTolerance));
  SpatialReferencePtr spatialReference;
  for (const GeometryPtr& shape : lines) {
    if (shape) {
      spatialReference = shape->SpatialReference();
      break;
    }
  }
  // Each stage's working data is released as soon as the next has what it needs, so that GEOS
  // works beside as little else as possible.
  std::vector<geos::GeosGeometry> parts;
  {
    LinePaths paths = PathsOf(lines);
    lines.clear();
    {
      const Clustering clustering = ClusterVertices(paths, clusterTolerance, loop);
      SnapDanglingEnds(paths, clustering, clusterTolerance);
    }
    parts.reserve(paths.size());
    for (auto& path : paths) {
      path.erase(std::unique(path.begin(), path.end(),
                             [](const Coordinate& a, const Coordinate& b) {
                               return a.X == b.X && a.Y == b.Y;
                             }),
                 path.end());
      if (path.size() >= 2) parts.push_back(geos::MakeLineString(path));
      path = {};
    }
  }
  std::vector<std::shared_ptr<Polygon>> polygons;
  if (parts.empty()) return polygons;
  geos::GeosGeometry regions;
  {
    const geos::GeosGeometry noded = geos::Node(geos::MakeCollection(std::move(parts)));
    regions = geos::Polygonize(noded);
  }
  // Each region is read and turned into the model's polygon on its own, so the loop may share
  // them out; the first failure in region order is raised here.
  const std::vector<const GEOSGeometry*> regionParts = geos::PolygonParts(regions);
  polygons.resize(regionParts.size());
  std::vector<std::exception_ptr> failures(regionParts.size());
  const std::function<void(std::size_t)> convert = [&](std::size_t k) {
    try {
      auto polygon = std::make_shared<Polygon>();
      AppendPolygonRings(geos::PolygonRingsOf(regionParts[k]), *polygon);
      polygon->SetSpatialReference(spatialReference);
      polygons[k] = std::move(polygon);
    } catch (...) {
      failures[k] = std::current_exception();
    }
  };
  if (loop) {
    loop(regionParts.size(), convert);
  } else {
    for (std::size_t k = 0; k < regionParts.size(); ++k) convert(k);
  }
  for (const std::exception_ptr& failure : failures)
    if (failure) std::rethrow_exception(failure);
  return polygons;
}

void SimplifyMultipoint(Multipoint& multipoint, double xyTolerance) {
  if (!(xyTolerance >= 0) || std::isinf(xyTolerance)) {
    Raise(ErrorNumber::InvalidArgument,
          "The XY tolerance must be a finite number of 0 or more, not " +
              std::to_string(xyTolerance));
  }
  // Kept points by grid cell of the tolerance's size: a point within the tolerance of a kept
  // point lies in the same or a neighbouring cell.
  std::unordered_map<std::pair<double, double>, std::vector<std::size_t>, PairHash> cells;
  std::vector<Coordinate> kept;
  for (const Coordinate& c : multipoint.Coordinates()) {
    if (std::isnan(c.X) || std::isnan(c.Y)) continue;
    if (std::isinf(c.X) || std::isinf(c.Y)) {
      Raise(ErrorNumber::InvalidArgument, "Geometry has a coordinate that is not a finite number");
    }
    const auto cell = CellOf(c, xyTolerance);
    bool coincident = false;
    if (xyTolerance == 0) {
      coincident = cells.count(cell) > 0;
    } else {
      for (double qx : {CellBelow(cell.first), cell.first, CellAbove(cell.first)}) {
        for (double qy : {CellBelow(cell.second), cell.second, CellAbove(cell.second)}) {
          const auto found = cells.find({qx, qy});
          if (found == cells.end()) continue;
          for (std::size_t k : found->second) {
            coincident = coincident || std::hypot(kept[k].X - c.X, kept[k].Y - c.Y) <= xyTolerance;
          }
        }
      }
    }
    if (coincident) continue;
    cells[cell].push_back(kept.size());
    kept.push_back(c);
  }
  Multipoint simplified;
  simplified.SetSpatialReference(multipoint.SpatialReference());
  for (const Coordinate& c : kept) simplified.AddPoint(c);
  multipoint = std::move(simplified);
}

bool Disjoint(const Geometry& a, const Geometry& b) {
  std::vector<geos::GeosGeometry> partsA, partsB;
  AppendGeos(a, partsA);
  AppendGeos(b, partsB);
  if (partsA.empty() || partsB.empty()) return true;
  return geos::Disjoint(geos::MakeCollection(std::move(partsA)),
                        geos::MakeCollection(std::move(partsB)));
}

bool Intersects(const Geometry& a, const Geometry& b) { return !Disjoint(a, b); }

GeometryPtr ClipToEnvelope(const Geometry& shape, const Envelope& envelope, double densifySpacing) {
  if (!(densifySpacing >= 0) || std::isinf(densifySpacing)) {
    Raise(ErrorNumber::InvalidArgument,
          "The densification spacing must be a finite number of 0 or more, not " +
              std::to_string(densifySpacing));
  }
  GeometryPtr result;
  const bool nothing = shape.IsEmpty() || envelope.IsEmpty();
  switch (shape.Type()) {
    case GeometryType::Multipoint: {
      auto points = std::make_shared<Multipoint>();
      for (const Coordinate& c : static_cast<const Multipoint&>(shape).Coordinates()) {
        if (!nothing && InsideClosed(envelope, c)) points->AddPoint(c);
      }
      result = points;
      break;
    }
    case GeometryType::Polyline:
      result = nothing ? std::make_shared<Polyline>()
                       : ClipPolyline(static_cast<const Polyline&>(shape), envelope);
      break;
    case GeometryType::Polygon:
      result = nothing ? std::make_shared<Polygon>()
                       : ClipPolygon(static_cast<const Polygon&>(shape), envelope, densifySpacing);
      break;
    default:
      Raise(ErrorNumber::InvalidArgument,
            "Only multipoints, polylines and polygons can be clipped: geometry type " +
                std::to_string(static_cast<int>(shape.Type())) + " cannot");
  }
  result->SetSpatialReference(shape.SpatialReference());
  return result;
}

Envelope ExpandedEnvelope(const Envelope& envelope, double ratio) {
  if (!(ratio >= 0) || std::isinf(ratio)) {
    Raise(ErrorNumber::InvalidArgument,
          "The expansion ratio must be a finite number of 0 or more, not " + std::to_string(ratio));
  }
  if (envelope.IsEmpty()) return envelope;
  const double cx = envelope.XMin() / 2 + envelope.XMax() / 2;
  const double cy = envelope.YMin() / 2 + envelope.YMax() / 2;
  const double hw = envelope.Width() / 2 * ratio, hh = envelope.Height() / 2 * ratio;
  Envelope expanded(cx - hw, cy - hh, cx + hw, cy + hh);
  expanded.SetSpatialReference(envelope.SpatialReference());
  return expanded;
}

}  // namespace platform
