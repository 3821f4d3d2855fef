// Longitude shift and boundary wrapping: the point rule, the tile spans, the cut-move-gather of
// polylines and polygons. See BoundaryWrap.h for units, bounds and failures.
#include "quillon/planetary/BoundaryWrap.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Error.h"
#include "platform/geometry/TopologicalOperations.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/geodesy/Angles.h"
#include "quillon/geodesy/InputChecks.h"

namespace quillon::MyGeometricOperations {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;
using platform::Coordinate;
using platform::GeometryPtr;
using platform::GeometryType;
using platform::ErrorNumber::InvalidArgument;

// Beyond this many widths from the box a double no longer holds the wrapped value to the
// box's precision.
constexpr double kMaxSteps = 9007199254740992.0 / 1024;  // 2^43

// Raises InvalidArgument naming both values when X or Y is NaN or infinite; Z and M are not looked
// at.
void RequireFiniteCoordinate(const Coordinate& c) {
  if (!std::isfinite(c.X) || !std::isfinite(c.Y))
    platform::Raise(InvalidArgument, "The shape has a coordinate that is not a finite number (" +
                                         checks::NumberText(c.X) + ", " +
                                         checks::NumberText(c.Y) + ")");
}

void RequireBox(double west, double east, double south, double north) {
  const double width = east - west;
  const double height = north - south;
  // The test is negated so that NaN fails it too: a NaN edge gives a NaN width, for which every
  // comparison is false. Edges such as -1e308 and 1e308 give an infinite width and fail as well.
  if (!(std::isfinite(width) && width > 0 && std::isfinite(height) && height > 0))
    platform::Raise(InvalidArgument,
                    "The wrap boundary needs west < east and south < north as finite numbers "
                    "(west " + checks::NumberText(west) + ", east " + checks::NumberText(east) +
                        ", south " + checks::NumberText(south) + ", north " +
                        checks::NumberText(north) + ")");
}

// The tiles [first, last] along one axis that the stretch [lo, hi] meets; the box runs from
// origin to far. A stretch of no length on a tile edge goes to the tile its value is wrapped
// into.
struct Span {
  std::int64_t first;
  std::int64_t last;
};

// Tile k spans origin + k * width to origin + (k + 1) * width. In -180..180, lo 170 and hi 190
// give first = floor(350 / 360) = 0 and last = ceil(370 / 360) - 1 = 1, so tiles 0 and 1; lo -180
// and hi 180 give tile 0 alone.
Span TileSpan(double lo, double hi, double origin, double far) {
  const double width = far - origin;
  if (!std::isfinite(lo) || !std::isfinite(hi))
    platform::Raise(InvalidArgument, "The shape has a coordinate that is not a finite number");
  double first = std::floor((lo - origin) / width);
  double last = std::ceil((hi - origin) / width) - 1;
  // Checked before the casts to std::int64_t below, so those casts never see a value beyond
  // kMaxSteps.
  if (!(std::fabs(first) < kMaxSteps && std::fabs(last) < kMaxSteps))
    platform::Raise(InvalidArgument, "The shape lies too far from the wrap boundary (" +
                                         checks::NumberText(lo) + " to " + checks::NumberText(hi) +
                                         ") to be wrapped");
  // Division rounds: make sure the tiles found really cover the stretch.
  if (origin + first * width > lo) first -= 1;
  if (origin + (last + 1) * width < hi) last += 1;
  // A zero-length stretch on an edge can give last < first: 180 in -180..180 gives first =
  // floor(1) = 1 and last = ceil(1) - 1 = 0. WrapValue then picks the tile; 180 stays 180 with 0
  // steps, so it goes to tile 0, matching the point rule.
  if (last < first || (lo == hi && origin + first * width == lo)) {
    std::int64_t steps = 0;
    WrapValue(lo, origin, far, &steps);
    return {steps, steps};
  }
  return {static_cast<std::int64_t>(first), static_cast<std::int64_t>(last)};
}

// Moves every coordinate by (-dx, -dy); a coordinate on the tile's edge lands exactly on the
// box's edge.
struct TileMove {
  double dx, dy;
  double tileWest, tileEast, tileSouth, tileNorth;
  double west, east, south, north;

  // Edges are snapped by assignment rather than subtraction, because x - dx may miss the box edge
  // by rounding. In tile 1 of -180..180 (tileWest 180), an X of 180 becomes exactly -180.
  void operator()(Coordinate& c) const {
    RequireFiniteCoordinate(c);
    if (c.X == tileWest)
      c.X = west;
    else if (c.X == tileEast)
      c.X = east;
    else
      c.X -= dx;
    if (c.Y == tileSouth)
      c.Y = south;
    else if (c.Y == tileNorth)
      c.Y = north;
    else
      c.Y -= dy;
  }
};

// Polygons are cleaned up (rings oriented, repaired); a polyline keeps every vertex, repeated
// ones included, since a repeated vertex may carry its own Z and M (a storm that stood still).
void CleanUp(platform::Geometry& shape) {
  if (shape.Type() == GeometryType::Polygon) static_cast<platform::Polygon&>(shape).Simplify();
}

// Puts the rings (paths) of piece after those of result.
void Gather(platform::Geometry& result, const platform::Geometry& piece) {
  // The kind of result decides the casts, so piece must be of the same kind; WrapShape passes only
  // pieces clipped from the one input shape.
  if (result.Type() == GeometryType::Polygon) {
    const auto& polygon = static_cast<const platform::Polygon&>(piece);
    for (std::int32_t i = 0; i < polygon.RingCount(); ++i)
      static_cast<platform::Polygon&>(result).AddRing(polygon.RingAt(i));
  } else {
    const auto& polyline = static_cast<const platform::Polyline&>(piece);
    for (std::int32_t i = 0; i < polyline.PathCount(); ++i)
      static_cast<platform::Polyline&>(result).AddPath(polyline.PathAt(i));
  }
}

struct XYHash {
  std::size_t operator()(const std::pair<double, double>& xy) const {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    std::memcpy(&a, &xy.first, sizeof a);
    std::memcpy(&b, &xy.second, sizeof b);
    return std::hash<std::uint64_t>()(a ^ (b * 0x9E3779B97F4A7C15ULL));
  }
};

// The union of the pieces, each vertex that is a vertex of a piece with that vertex's Z and M
// (the union keeps no measures).
GeometryPtr UniteKeepingValues(const std::vector<GeometryPtr>& pieces) {
  std::unordered_map<std::pair<double, double>, Coordinate, XYHash> values;
  for (const GeometryPtr& piece : pieces) {
    GeometryPtr copy = piece->Clone();  // read-only walk over the vertices
    // try_emplace keeps the first value seen for an (X, Y), so where pieces share a seam vertex
    // the earlier piece's Z and M win.
    copy->TransformCoordinates([&](Coordinate& c) { values.try_emplace({c.X, c.Y}, c); });
  }
  GeometryPtr united = platform::ConstructUnion(pieces);
  // A vertex that the union made and that no piece had keeps whatever Z and M the union gave it.
  united->TransformCoordinates([&](Coordinate& c) {
    if (auto found = values.find({c.X, c.Y}); found != values.end()) {
      c.Z = found->second.Z;
      c.M = found->second.M;
    }
  });
  return united;
}

// WrapShape calls this only with Polygon or Polyline; the multipoint branch serves any other type.
GeometryPtr EmptyOfKind(GeometryType type) {
  switch (type) {
    case GeometryType::Polygon:
      return std::make_shared<platform::Polygon>();
    case GeometryType::Polyline:
      return std::make_shared<platform::Polyline>();
    default:
      return std::make_shared<platform::Multipoint>();
  }
}

// owned lets the one-tile case move geometry itself instead of a clone; in every other case the
// input is only read.
GeometryPtr WrapShape(const GeometryPtr& geometry, double west, double east, double south,
                      double north, bool owned) {
  platform::RequireObject(geometry, "the geometry to wrap");
  RequireBox(west, east, south, north);
  const double width = east - west;
  const double height = north - south;
  const GeometryType type = geometry->Type();

  if (type == GeometryType::Point) {
    const auto& point = static_cast<const platform::Point&>(*geometry);
    if (point.IsEmpty()) platform::Raise(InvalidArgument, "The point to wrap is empty");
    // The copy keeps the point's Z and M, and X and Y are each wrapped on their own axis, so (190,
    // 95) in -180..180 by -90..90 becomes (-170, -85).
    auto wrapped = std::make_shared<platform::Point>(point);
    Coordinate c = point.Coords();
    RequireFiniteCoordinate(c);
    wrapped->SetX(WrapValue(c.X, west, east));
    wrapped->SetY(WrapValue(c.Y, south, north));
    return wrapped;
  }
  if (type == GeometryType::Multipoint) {
    if (geometry->IsEmpty()) platform::Raise(InvalidArgument, "The multipoint to wrap is empty");
    GeometryPtr wrapped = geometry->Clone();
    wrapped->TransformCoordinates([&](Coordinate& c) {
      RequireFiniteCoordinate(c);
      c.X = WrapValue(c.X, west, east);
      c.Y = WrapValue(c.Y, south, north);
    });
    // A tolerance of 0 merges only points that wrapped onto the very same (X, Y): 190 and -170
    // both end at -170 and are written once.
    platform::SimplifyMultipoint(static_cast<platform::Multipoint&>(*wrapped), 0.0);
    return wrapped;
  }
  if (type != GeometryType::Polyline && type != GeometryType::Polygon)
    platform::Raise(platform::ErrorNumber::TypeMismatch,
                    "Unexpected Geometry Type:\r\nThe function 'WrapToBoundary' only accepts "
                    "points, polylines, polygons or multipoints.");
  if (geometry->IsEmpty()) platform::Raise(InvalidArgument, "The shape to wrap is empty");

  const platform::Envelope extent = geometry->Extent();
  const Span columns = TileSpan(extent.XMin(), extent.XMax(), west, east);
  const Span rows = TileSpan(extent.YMin(), extent.YMax(), south, north);
  // The count is the product of the two spans: a shape from 170 to 190 in X and -10 to 10 in Y, in
  // -180..180 by -90..90, spans 2 by 1 = 2 tiles.
  const std::int64_t tiles = (columns.last - columns.first + 1) * (rows.last - rows.first + 1);
  if (tiles > kMaxWrapTiles)
    platform::Raise(InvalidArgument, "The shape spans " + std::to_string(tiles) +
                                         " tiles of the wrap boundary; at most " +
                                         std::to_string(kMaxWrapTiles) + " are wrapped");

  // Builds the TileMove of tile (c, r). With -180..180 and c = 1, dx = 360, and the tile runs from
  // 180 to 540 in X before being moved back onto -180..180.
  const auto moveFor = [&](std::int64_t c, std::int64_t r) {
    const double dx = static_cast<double>(c) * width;
    const double dy = static_cast<double>(r) * height;
    const double tileWest = west + dx;
    const double tileSouth = south + dy;
    return TileMove{dx,       dy,   tileWest, tileWest + width, tileSouth, tileSouth + height,
                    west,     east, south,    north};
  };

  if (tiles == 1) {
    // When owned, the caller's geometry is moved in place and returned; for tile (0, 0) the walk
    // is skipped since nothing moves.
    GeometryPtr moved = owned ? geometry : geometry->Clone();
    if (columns.first != 0 || rows.first != 0)
      moved->TransformCoordinates(moveFor(columns.first, rows.first));
    CleanUp(*moved);
    moved->SetSpatialReference(geometry->SpatialReference());
    return moved;
  }

  // Only polygon cuts are densified; polylines are clipped with a spacing of 0.
  const double spacing = type == GeometryType::Polygon ? kWrapDensifySpacing : 0.0;
  std::vector<GeometryPtr> pieces;
  for (std::int64_t c = columns.first; c <= columns.last; ++c) {
    for (std::int64_t r = rows.first; r <= rows.last; ++r) {
      const TileMove move = moveFor(c, r);
      const platform::Envelope tile(move.tileWest, move.tileSouth, move.tileEast,
                                    move.tileNorth);
      GeometryPtr piece = platform::ClipToEnvelope(*geometry, tile, spacing);
      // A tile that the envelope meets but the shape misses gives an empty piece and is skipped.
      // Simplify can also empty a sliver, so emptiness is tested again after CleanUp.
      if (!piece || piece->IsEmpty()) continue;
      piece->TransformCoordinates(move);
      CleanUp(*piece);
      if (!piece->IsEmpty()) pieces.push_back(std::move(piece));
    }
  }

  GeometryPtr result;
  if (pieces.empty()) {
    result = EmptyOfKind(type);
  } else if (extent.Width() < width && extent.Height() < height) {
    // Pieces of a shape narrower and lower than the box neither overlap nor touch once moved.
    result = EmptyOfKind(type);
    for (const GeometryPtr& piece : pieces) Gather(*result, *piece);
  } else {
    // A shape as wide or as high as the box can yield pieces that overlap once moved, so the
    // pieces are united and their Z and M restored from the pieces.
    result = UniteKeepingValues(pieces);
  }
  // As in the one-tile branch, the result carries the input's spatial reference, empty results
  // included.
  result->SetSpatialReference(geometry->SpatialReference());
  return result;
}

}  // namespace

// Counts the widths by division, but moves by repeated subtraction up to kMaxLoopSteps so the
// result matches the plain loop. In -180..180, 190 gives a count of 1 and one loop step to -170.
// For 1e7 the count is ceil(9999820 / 360) = 27778, above kMaxLoopSteps, so wrapped = 1e7 - 27778
// * 360 = -80 at once. Values on the edges stay: 180 and -180 come back unchanged.
double WrapValue(double value, double low, double high, std::int64_t* steps) {
  const double width = high - low;
  if (!(std::isfinite(width) && width > 0))
    platform::Raise(InvalidArgument, "The wrap range needs a finite width greater than 0");
  if (!std::isfinite(value))
    platform::Raise(InvalidArgument,
                    "The coordinate is not a finite number: " + checks::NumberText(value));
  double count = 0;
  if (value > high)
    count = std::ceil((value - high) / width);
  else if (value < low)
    count = -std::ceil((low - value) / width);
  if (!(std::fabs(count) < kMaxSteps))
    platform::Raise(InvalidArgument, "The coordinate " + checks::NumberText(value) +
                                         " lies too far outside the wrap boundary to be wrapped");
  double wrapped = value;
  double taken = 0;
  if (std::fabs(count) > kMaxLoopSteps) {
    wrapped = value - count * width;
    taken = count;
  }
  // The plain loop, which the division above has brought to at most a few steps.
  for (int guard = 0; wrapped > high; ++guard) {
    // Each loop runs at most kMaxLoopSteps + 5 passes. If a guard ends a loop early, the range
    // check below raises rather than returning a value outside [low, high].
    if (guard > kMaxLoopSteps + 4) break;
    wrapped -= width;
    taken += 1;
  }
  for (int guard = 0; wrapped < low; ++guard) {
    if (guard > kMaxLoopSteps + 4) break;
    wrapped += width;
    taken -= 1;
  }
  if (!(wrapped >= low && wrapped <= high))
    platform::Raise(InvalidArgument, "The coordinate " + checks::NumberText(value) +
                                         " lies too far outside the wrap boundary to be wrapped");
  // taken is a whole number no larger than kMaxSteps plus a few loop steps, so the cast keeps it
  // exactly. steps may be null when the caller wants only the value.
  if (steps != nullptr) *steps = static_cast<std::int64_t>(taken);
  return wrapped;
}

GeometryPtr FeatureLongitudeShift(const GeometryPtr& geometry, const double& shift) {
  // Any raise inside is reported under this name, and the call then returns the nullptr fallback.
  return RunProcedure({"FeatureLongitudeShift", kModule, Role::Top}, nullptr, [&]() -> GeometryPtr {
    platform::RequireObject(geometry, "the geometry to shift");
    if (!std::isfinite(shift))
      platform::Raise(InvalidArgument,
                      "The longitude shift is not a finite number: " + checks::NumberText(shift));
    switch (geometry->Type()) {
      case GeometryType::Point:
      case GeometryType::Polyline:
      case GeometryType::Polygon:
      case GeometryType::Multipoint: {
        GeometryPtr shifted = geometry->Clone();
        // An empty point has no coordinates to shift, so its unchanged clone is returned.
        if (geometry->Type() == GeometryType::Point && geometry->IsEmpty()) return shifted;
        shifted->TransformCoordinates([&shift](Coordinate& c) {
          RequireFiniteCoordinate(c);
          c.X += shift;
          // Adding can overflow even for finite inputs, for example an X of 1.7e308 with a shift
          // of 1e308.
          if (!std::isfinite(c.X))
            platform::Raise(platform::ErrorNumber::Overflow,
                            "Overflow: the shifted longitude is not a finite number");
        });
        return shifted;
      }
      default:
        platform::Raise(platform::ErrorNumber::TypeMismatch,
                        "Unexpected Geometry Type:\r\nThe function 'FeatureLongitudeShift' only "
                        "accepts points, polylines, polygons or multipoints.");
    }
  });
}

GeometryPtr WrapToBoundary(const GeometryPtr& geometry, const double& west, const double& east,
                           const double& south, const double& north) {
  return RunProcedure({"WrapToBoundary", kModule, Role::Top}, nullptr,
                      [&] { return WrapShape(geometry, west, east, south, north, false); });
}

GeometryPtr WrapOwnedToBoundary(GeometryPtr shape, double west, double east, double south,
                                double north) {
  // Reports under the WrapToBoundary name as well; only owned = true differs.
  return RunProcedure({"WrapToBoundary", kModule, Role::Top}, nullptr,
                      [&] { return WrapShape(shape, west, east, south, north, true); });
}

}  // namespace quillon::MyGeometricOperations
