#include "platform/geodatabase/OgrGeometry.h"

#include <cmath>
#include <string>

#include "platform/core/Error.h"
#include "platform/geometry/FlatVertices.h"

namespace platform::detail {

namespace {

// ---- reading ---------------------------------------------------------------------------------

Coordinate CoordAt(const OGRSimpleCurve& curve, int i) {
  Coordinate c{curve.getX(i), curve.getY(i)};
  if (curve.Is3D()) c.Z = curve.getZ(i);
  if (curve.IsMeasured()) c.M = curve.getM(i);
  return c;
}

bool SameXY(const Coordinate& a, const Coordinate& b) { return a.X == b.X && a.Y == b.Y; }

// Adds a point to the path, skipping it when it repeats the path's current end: for the joint
// between two parts of a compound curve (stored once at the end of one part and again at the
// start of the next) and the straight stand-in of a flat arc. The vertices of a line are kept as
// stored, repeats included; clean-up is for the tools that ask for it.
void AddVertex(Path& path, const Coordinate& c) {
  if (path.PointCount() > 0 && SameXY(path.To(), c)) return;
  path.AddPoint(c);
}

void AddArc(Path& path, const Coordinate& a, const Coordinate& b, const Coordinate& c) {
  if (path.PointCount() == 0) path.AddPoint(a);
  if (SameXY(a, c)) {
    if (SameXY(a, b)) return;  // degenerate: all three points equal
    const Coordinate center{(a.X + b.X) / 2, (a.Y + b.Y) / 2};
    path.AddSegment(std::make_unique<CircularArc>(CircularArc::FromCenter(center, a, a, false)));
    return;
  }
  const double bx = b.X - a.X, by = b.Y - a.Y, cx = c.X - a.X, cy = c.Y - a.Y;
  const double turn = bx * cy - by * cx;
  if (std::abs(turn) <= 1e-12 * std::hypot(bx, by) * std::hypot(cx, cy)) {
    AddVertex(path, b);
    AddVertex(path, c);
    return;
  }
  path.AddSegment(std::make_unique<CircularArc>(CircularArc::FromThreePoints(a, b, c)));
}

void AppendCurve(Path& path, const OGRCurve& curve) {
  switch (wkbFlatten(curve.getGeometryType())) {
    case wkbLineString:
    case wkbLinearRing: {
      // The stored arrays in one copy; the first vertex is the joint with a part before it.
      const auto& line = static_cast<const OGRSimpleCurve&>(curve);
      thread_local FlatVertices flat;
      flat.Reset(line.Is3D() != FALSE, line.IsMeasured() != FALSE);
      flat.Resize(static_cast<std::size_t>(line.getNumPoints()));
      if (flat.Size() == 0) break;
      constexpr int kStride = sizeof(double);
      line.getPoints(flat.x.data(), kStride, flat.y.data(), kStride,
                     flat.HasZ() ? flat.z.data() : nullptr, kStride,
                     flat.HasM() ? flat.m.data() : nullptr, kStride);
      flat.AppendTo(path);
      break;
    }
    case wkbCircularString: {
      const auto& arcs = static_cast<const OGRSimpleCurve&>(curve);
      const int n = arcs.getNumPoints();
      for (int i = 0; i + 2 < n; i += 2)
        AddArc(path, CoordAt(arcs, i), CoordAt(arcs, i + 1), CoordAt(arcs, i + 2));
      break;
    }
    case wkbCompoundCurve: {
      const auto& compound = static_cast<const OGRCompoundCurve&>(curve);
      for (int i = 0; i < compound.getNumCurves(); ++i) AppendCurve(path, *compound.getCurve(i));
      break;
    }
    default:
      Raise(ErrorNumber::TypeMismatch,
            std::string("Unexpected curve type in a stored geometry: ") + curve.getGeometryName());
  }
}

void AppendRings(Polygon& polygon, const OGRGeometry& geometry) {
  const auto type = wkbFlatten(geometry.getGeometryType());
  if (type == wkbPolygon || type == wkbCurvePolygon || type == wkbTriangle) {
    const auto& surface = static_cast<const OGRCurvePolygon&>(geometry);
    auto addRing = [&](const OGRCurve* curve) {
      if (curve == nullptr || curve->IsEmpty()) return;
      Path path;
      AppendCurve(path, *curve);
      polygon.AddRing(Ring(std::move(path)));
    };
    addRing(surface.getExteriorRingCurve());
    for (int i = 0; i < surface.getNumInteriorRings(); ++i)
      addRing(surface.getInteriorRingCurve(i));
  } else if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
    const auto& collection = static_cast<const OGRGeometryCollection&>(geometry);
    for (int i = 0; i < collection.getNumGeometries(); ++i)
      AppendRings(polygon, *collection.getGeometryRef(i));
  } else {
    Raise(ErrorNumber::TypeMismatch,
          std::string("A polygon class holds a geometry of type ") + geometry.getGeometryName());
  }
}

void AppendPaths(Polyline& polyline, const OGRGeometry& geometry) {
  const auto type = wkbFlatten(geometry.getGeometryType());
  if (OGR_GT_IsCurve(type)) {
    if (geometry.IsEmpty()) return;
    Path path;
    AppendCurve(path, static_cast<const OGRCurve&>(geometry));
    polyline.AddPath(std::move(path));
  } else if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
    const auto& collection = static_cast<const OGRGeometryCollection&>(geometry);
    for (int i = 0; i < collection.getNumGeometries(); ++i)
      AppendPaths(polyline, *collection.getGeometryRef(i));
  } else {
    Raise(ErrorNumber::TypeMismatch,
          std::string("A polyline class holds a geometry of type ") + geometry.getGeometryName());
  }
}

Coordinate PointCoord(const OGRPoint& p) {
  Coordinate c{p.getX(), p.getY()};
  if (p.Is3D()) c.Z = p.getZ();
  if (p.IsMeasured()) c.M = p.getM();
  return c;
}

// Appends the points of geometry (a point or a collection of points) to multipoint. A member
// of a collection that reads as an empty point was stored with non-finite coordinates (OGR
// gives a stored NaN point of a multipoint as an empty point, which its writers and WKT then
// leave out): it is kept as a point with NaN X and Y, so that the shape shows as holding a
// non-finite coordinate (HasNonFiniteCoordinates) instead of silently losing a point. A whole
// shape that is an empty point adds nothing.
void AppendPoints(Multipoint& multipoint, const OGRGeometry& geometry, bool member = false) {
  const auto type = wkbFlatten(geometry.getGeometryType());
  if (type == wkbPoint) {
    if (!geometry.IsEmpty())
      multipoint.AddPoint(PointCoord(static_cast<const OGRPoint&>(geometry)));
    else if (member)
      multipoint.AddPoint(Coordinate{});
  } else if (OGR_GT_IsSubClassOf(type, wkbGeometryCollection)) {
    const auto& collection = static_cast<const OGRGeometryCollection&>(geometry);
    for (int i = 0; i < collection.getNumGeometries(); ++i)
      AppendPoints(multipoint, *collection.getGeometryRef(i), true);
  } else {
    Raise(ErrorNumber::TypeMismatch,
          std::string("A multipoint class holds a geometry of type ") + geometry.getGeometryName());
  }
}

// ---- writing ---------------------------------------------------------------------------------

struct Dims {
  bool hasZ;
  bool hasM;
};

double Finite(double v, const char* what) {
  if (!std::isfinite(v))
    Raise(ErrorNumber::InvalidArgument,
          std::string("A geometry to store has a coordinate that is not a finite number (") + what +
              ")");
  return v;
}

void AddOgrPoint(OGRSimpleCurve& curve, const Coordinate& c, Dims dims) {
  const double x = Finite(c.X, "X"), y = Finite(c.Y, "Y");
  const double z = std::isnan(c.Z) ? 0.0 : c.Z, m = std::isnan(c.M) ? 0.0 : c.M;
  if (dims.hasZ && dims.hasM)
    curve.addPoint(x, y, z, m);
  else if (dims.hasZ)
    curve.addPoint(x, y, z);
  else if (dims.hasM)
    curve.addPointM(x, y, m);
  else
    curve.addPoint(x, y);
}

// Stores c as point i of a curve already sized to hold it: the same coordinates AddOgrPoint
// would append, without growing the curve's arrays point by point.
void SetOgrPoint(OGRSimpleCurve& curve, int i, const Coordinate& c, Dims dims) {
  const double x = Finite(c.X, "X"), y = Finite(c.Y, "Y");
  const double z = std::isnan(c.Z) ? 0.0 : c.Z, m = std::isnan(c.M) ? 0.0 : c.M;
  if (dims.hasZ && dims.hasM)
    curve.setPoint(i, x, y, z, m);
  else if (dims.hasZ)
    curve.setPoint(i, x, y, z);
  else if (dims.hasM)
    curve.setPointM(i, x, y, m);
  else
    curve.setPoint(i, x, y);
}

void SetDims(OGRGeometry& g, Dims dims) {
  g.set3D(dims.hasZ);
  g.setMeasured(dims.hasM);
}

double DeviationFor(const Segment& segment) {
  const Envelope box = segment.Extent();
  const double size = std::max(box.Width(), box.Height());
  return size > 0 ? size / 1000 : 1e-9;
}

// A chain of lines through the points (first included).
std::unique_ptr<OGRLineString> MakeLineString(const std::vector<Coordinate>& points, Dims dims,
                                              bool ring) {
  std::unique_ptr<OGRLineString> line(ring ? new OGRLinearRing : new OGRLineString);
  SetDims(*line, dims);
  const bool close = ring && !points.empty() && !SameXY(points.front(), points.back());
  const int count = static_cast<int>(points.size()) + (close ? 1 : 0);
  // Sized once; every point is then written, so the new arrays need no zeroing.
  line->setNumPoints(count, FALSE);
  for (int i = 0; i < static_cast<int>(points.size()); ++i) SetOgrPoint(*line, i, points[i], dims);
  if (close) SetOgrPoint(*line, count - 1, points.front(), dims);
  return line;
}

Coordinate Mid(const CircularArc& arc, double t, const Coordinate& a, const Coordinate& b) {
  Coordinate c = arc.Evaluate(t);
  c.Z = (a.Z + b.Z) / 2;
  c.M = (a.M + b.M) / 2;
  return c;
}

// A path with true curves as a compound curve: runs of lines as line strings, each circular
// arc as a circular string, other curves densified into the line runs.
std::unique_ptr<OGRCurve> MakeCurve(const Path& path, Dims dims, bool ring) {
  auto compound = std::make_unique<OGRCompoundCurve>();
  SetDims(*compound, dims);
  std::vector<Coordinate> run;
  auto flushRun = [&] {
    if (run.size() >= 2) {
      auto line = MakeLineString(run, dims, false);
      if (compound->addCurveDirectly(line.get()) != OGRERR_NONE)
        Raise(ErrorNumber::InvalidArgument, "A path of a geometry to store is not connected");
      line.release();
    }
    run.clear();
  };
  for (std::int32_t i = 0; i < path.SegmentCount(); ++i) {
    const Segment& segment = path.SegmentAt(i);
    if (segment.Type() == GeometryType::CircularArc) {
      if (run.empty()) run.push_back(segment.From());
      run.back() = segment.From();
      flushRun();
      const auto& arc = static_cast<const CircularArc&>(segment);
      const Coordinate a = arc.From(), b = arc.To();
      auto arcs = std::make_unique<OGRCircularString>();
      SetDims(*arcs, dims);
      AddOgrPoint(*arcs, a, dims);
      if (arc.IsFullCircle()) {
        const Coordinate half = Mid(arc, 0.5, a, b);
        AddOgrPoint(*arcs, Mid(arc, 0.25, a, b), dims);
        AddOgrPoint(*arcs, half, dims);
        AddOgrPoint(*arcs, Mid(arc, 0.75, a, b), dims);
      } else {
        AddOgrPoint(*arcs, Mid(arc, 0.5, a, b), dims);
      }
      AddOgrPoint(*arcs, b, dims);
      if (compound->addCurveDirectly(arcs.get()) != OGRERR_NONE)
        Raise(ErrorNumber::InvalidArgument, "A path of a geometry to store is not connected");
      arcs.release();
      run.push_back(b);
    } else {
      if (run.empty()) run.push_back(segment.From());
      segment.AppendDensified(run, DeviationFor(segment));
    }
  }
  flushRun();
  if (ring && !compound->get_IsClosed()) {
    auto closing = std::make_unique<OGRLineString>();
    SetDims(*closing, dims);
    OGRPoint end, start;
    compound->EndPoint(&end);
    compound->StartPoint(&start);
    closing->addPoint(&end);
    closing->addPoint(&start);
    if (compound->addCurveDirectly(closing.get()) == OGRERR_NONE) closing.release();
  }
  return compound;
}

bool HasTrueCurves(const Path& path) {
  if (path.HasOnlyLines()) return false;
  for (std::int32_t i = 0; i < path.SegmentCount(); ++i)
    if (!path.SegmentAt(i).IsLine()) return true;
  return false;
}

bool HasCircularArcs(const Path& path) {
  if (path.HasOnlyLines()) return false;
  for (std::int32_t i = 0; i < path.SegmentCount(); ++i)
    if (path.SegmentAt(i).Type() == GeometryType::CircularArc) return true;
  return false;
}

std::vector<Coordinate> DensifiedVertices(const Path& path) {
  std::vector<Coordinate> points;
  if (path.SegmentCount() == 0) {
    if (path.PointCount() == 1) points.push_back(path.PointAt(0));
    return points;
  }
  points.push_back(path.SegmentAt(0).From());
  for (std::int32_t i = 0; i < path.SegmentCount(); ++i) {
    const Segment& s = path.SegmentAt(i);
    s.AppendDensified(points, DeviationFor(s));
  }
  return points;
}

// The vertices FillPathLineString stores for the path: its vertices, and the first one again
// when `ring` asks for a closed chain and the path does not end where it starts.
std::size_t StoredVertexCount(const Path& path, bool ring) {
  const auto vertices = static_cast<std::size_t>(path.PointCount());
  return vertices + (ring && vertices > 0 && !SameXY(path.From(), path.To()) ? 1 : 0);
}

// Makes line the chain of lines through the flat vertices for a layer of the given dimensions:
// X and Y checked finite, absent Z and M (NaN) written as 0, and a ring whose last vertex differs
// from its first in X or Y closed by a copy of the first; then stored in one call, replacing
// whatever line held. Raises before `line` is touched when a coordinate is not finite. The
// arrays are changed on the way.
void FillLineString(OGRLineString& line, FlatVertices& flat, Dims dims, bool ring) {
  const std::size_t vertices = flat.Size();
  for (std::size_t i = 0; i < vertices; ++i) {
    Finite(flat.x[i], "X");
    Finite(flat.y[i], "Y");
  }
  SetDims(line, dims);
  for (double& z : flat.z) z = std::isnan(z) ? 0.0 : z;
  for (double& m : flat.m) m = std::isnan(m) ? 0.0 : m;
  if (ring && vertices > 0 &&
      !(flat.x.front() == flat.x.back() && flat.y.front() == flat.y.back())) {
    flat.x.push_back(flat.x.front());
    flat.y.push_back(flat.y.front());
    if (dims.hasZ) flat.z.push_back(flat.z.front());
    if (dims.hasM) flat.m.push_back(flat.m.front());
  }
  const int count = static_cast<int>(flat.Size());
  if (count == 0)
    line.setNumPoints(0, FALSE);
  else if (dims.hasZ && dims.hasM)
    line.setPoints(count, flat.x.data(), flat.y.data(), flat.z.data(), flat.m.data());
  else if (dims.hasZ)
    line.setPoints(count, flat.x.data(), flat.y.data(), flat.z.data());
  else if (dims.hasM)
    line.setPointsM(count, flat.x.data(), flat.y.data(), flat.m.data());
  else
    line.setPoints(count, flat.x.data(), flat.y.data());
}

// The flat vertices as a new line string (or linear ring): see FillLineString.
std::unique_ptr<OGRLineString> FlatLineString(FlatVertices& flat, Dims dims, bool ring) {
  std::unique_ptr<OGRLineString> line(ring ? new OGRLinearRing : new OGRLineString);
  FillLineString(*line, flat, dims, ring);
  return line;
}

// Stores the path's vertices (those Path::Vertices gives) in `line` as a chain of lines, read
// straight from the path rather than copied out first; a ring is closed (see
// StoredVertexCount). Raises before `line` is touched when a coordinate is not finite.
void FillPathLineString(OGRLineString& line, const Path& path, Dims dims, bool ring) {
  thread_local FlatVertices flat;
  flat.Assign(path, dims.hasZ, dims.hasM);
  FillLineString(line, flat, dims, ring);
}

// The path's vertices as a new line string (or linear ring): see FillPathLineString.
std::unique_ptr<OGRLineString> MakePathLineString(const Path& path, Dims dims, bool ring) {
  std::unique_ptr<OGRLineString> line(ring ? new OGRLinearRing : new OGRLineString);
  FillPathLineString(*line, path, dims, ring);
  return line;
}

// The path as an OGR curve: a line string (or linear ring) when it has no circular arcs to
// keep, else a compound curve.
std::unique_ptr<OGRCurve> MakePathCurve(const Path& path, Dims dims, bool ring, bool allowCurves) {
  if (allowCurves && HasCircularArcs(path)) return MakeCurve(path, dims, ring);
  if (!HasTrueCurves(path)) return MakePathLineString(path, dims, ring);
  return MakeLineString(DensifiedVertices(path), dims, ring);
}

OGRGeometryUniquePtr PolygonToOgr(const Polygon& polygon, Dims dims, bool allowCurves) {
  bool curves = false;
  if (allowCurves)
    for (std::int32_t i = 0; i < polygon.RingCount(); ++i)
      curves = curves || HasCircularArcs(polygon.RingAt(i));

  // Group the rings into connected components by index, keeping stored order. A lone ring is a
  // group of its own whatever its orientation (the exterior of the one component, or a ring no
  // exterior owns, kept alone), so its role needs no working out.
  std::vector<std::vector<std::int32_t>> groups;
  if (polygon.RingCount() == 1) {
    groups.push_back({0});
  } else {
    std::vector<bool> used(static_cast<std::size_t>(polygon.RingCount()), false);
    for (const std::vector<std::int32_t>& component : polygon.ComponentRingIndices()) {
      std::vector<std::int32_t> group;
      group.reserve(component.size());
      for (std::int32_t index : component) {
        if (used[static_cast<std::size_t>(index)]) continue;  // a hole two exteriors hold
        used[static_cast<std::size_t>(index)] = true;
        group.push_back(index);
      }
      groups.push_back(std::move(group));
    }
    for (std::int32_t i = 0; i < polygon.RingCount(); ++i)
      if (!used[static_cast<std::size_t>(i)]) groups.push_back({i});
  }

  std::unique_ptr<OGRGeometryCollection> multi(
      curves ? static_cast<OGRGeometryCollection*>(new OGRMultiSurface) : new OGRMultiPolygon);
  SetDims(*multi, dims);
  for (const auto& group : groups) {
    std::unique_ptr<OGRCurvePolygon> part(curves ? new OGRCurvePolygon : new OGRPolygon);
    SetDims(*part, dims);
    for (std::int32_t index : group) {
      const Ring& ring = polygon.RingAt(index);
      std::unique_ptr<OGRCurve> curve;
      if (curves) {
        curve = MakeCurve(ring, dims, true);
      } else {
        curve = MakePathCurve(ring, dims, true, false);
      }
      if (curve->getNumPoints() < 4) continue;  // fewer than three distinct vertices: no ring
      if (part->addRingDirectly(curve.get()) != OGRERR_NONE)
        Raise(ErrorNumber::InvalidArgument, "A ring of a polygon to store could not be built");
      curve.release();
    }
    if (part->IsEmpty()) continue;
    if (multi->addGeometryDirectly(part.get()) != OGRERR_NONE)
      Raise(ErrorNumber::InvalidArgument, "A polygon to store could not be built");
    part.release();
  }
  if (multi->IsEmpty()) return nullptr;
  return OGRGeometryUniquePtr(multi.release());
}

const char* TypeName(GeometryType type) {
  switch (type) {
    case GeometryType::Point:
      return "point";
    case GeometryType::Multipoint:
      return "multipoint";
    case GeometryType::Polyline:
      return "polyline";
    case GeometryType::Polygon:
      return "polygon";
    default:
      return "other";
  }
}

[[noreturn]] void Mismatch(const Geometry& geometry, GeometryType classType) {
  Raise(ErrorNumber::TypeMismatch, std::string("A geometry of type ") + TypeName(geometry.Type()) +
                                       " (" + std::to_string(static_cast<int>(geometry.Type())) +
                                       ") cannot be stored in a " + TypeName(classType) + " class");
}

}  // namespace

GeometryPtr EmptyGeometry(GeometryType classType, const SpatialReferencePtr& spatialReference) {
  GeometryPtr empty;
  switch (classType) {
    case GeometryType::Point:
      empty = std::make_shared<Point>();
      break;
    case GeometryType::Multipoint:
      empty = std::make_shared<Multipoint>();
      break;
    case GeometryType::Polyline:
      empty = std::make_shared<Polyline>();
      break;
    case GeometryType::Polygon:
      empty = std::make_shared<Polygon>();
      break;
    default:
      return nullptr;
  }
  empty->SetSpatialReference(spatialReference);
  return empty;
}

GeometryPtr GeometryFromOgr(const OGRGeometry* geometry, GeometryType classType,
                            const SpatialReferencePtr& spatialReference) {
  GeometryPtr result = EmptyGeometry(classType, spatialReference);
  if (geometry == nullptr || geometry->IsEmpty() || !result) return result;
  switch (classType) {
    case GeometryType::Point: {
      const OGRGeometry* g = geometry;
      if (wkbFlatten(g->getGeometryType()) == wkbMultiPoint) {
        const auto& multi = static_cast<const OGRMultiPoint&>(*g);
        if (multi.getNumGeometries() == 0) return result;
        g = multi.getGeometryRef(0);
      }
      if (wkbFlatten(g->getGeometryType()) != wkbPoint)
        Raise(ErrorNumber::TypeMismatch,
              std::string("A point class holds a geometry of type ") + g->getGeometryName());
      static_cast<Point&>(*result) = Point(PointCoord(static_cast<const OGRPoint&>(*g)));
      break;
    }
    case GeometryType::Multipoint:
      AppendPoints(static_cast<Multipoint&>(*result), *geometry);
      break;
    case GeometryType::Polyline:
      AppendPaths(static_cast<Polyline&>(*result), *geometry);
      break;
    case GeometryType::Polygon:
      AppendRings(static_cast<Polygon&>(*result), *geometry);
      break;
    default:
      break;
  }
  result->SetSpatialReference(spatialReference);
  return result;
}

OGRGeometryUniquePtr GeometryToOgr(const Geometry& geometry, GeometryType classType, bool hasZ,
                                   bool hasM, bool allowCurves) {
  const Dims dims{hasZ, hasM};
  if (geometry.IsEmpty()) {
    const GeometryType t = geometry.Type();
    const bool fits =
        t == classType || (classType == GeometryType::Multipoint && t == GeometryType::Point);
    if (!fits) Mismatch(geometry, classType);
    return nullptr;
  }
  switch (classType) {
    case GeometryType::Point: {
      if (geometry.Type() != GeometryType::Point) Mismatch(geometry, classType);
      const Coordinate& c = static_cast<const Point&>(geometry).Coords();
      auto point = std::make_unique<OGRPoint>(Finite(c.X, "X"), Finite(c.Y, "Y"));
      if (hasZ) point->setZ(std::isnan(c.Z) ? 0.0 : c.Z);
      if (hasM) point->setM(std::isnan(c.M) ? 0.0 : c.M);
      return OGRGeometryUniquePtr(point.release());
    }
    case GeometryType::Multipoint: {
      auto multi = std::make_unique<OGRMultiPoint>();
      SetDims(*multi, dims);
      auto add = [&](const Coordinate& c) {
        auto point = std::make_unique<OGRPoint>(Finite(c.X, "X"), Finite(c.Y, "Y"));
        if (hasZ) point->setZ(std::isnan(c.Z) ? 0.0 : c.Z);
        if (hasM) point->setM(std::isnan(c.M) ? 0.0 : c.M);
        multi->addGeometryDirectly(point.release());
      };
      if (geometry.Type() == GeometryType::Point) {
        add(static_cast<const Point&>(geometry).Coords());
      } else if (geometry.Type() == GeometryType::Multipoint) {
        for (const auto& c : static_cast<const Multipoint&>(geometry).Coordinates())
          if (!std::isnan(c.X) || !std::isnan(c.Y)) add(c);
      } else {
        Mismatch(geometry, classType);
      }
      if (multi->IsEmpty()) return nullptr;
      return OGRGeometryUniquePtr(multi.release());
    }
    case GeometryType::Polyline: {
      if (geometry.Type() != GeometryType::Polyline) Mismatch(geometry, classType);
      const auto& polyline = static_cast<const Polyline&>(geometry);
      bool curves = false;
      if (allowCurves)
        for (std::int32_t i = 0; i < polyline.PathCount(); ++i)
          curves = curves || HasCircularArcs(polyline.PathAt(i));
      std::unique_ptr<OGRGeometryCollection> multi(
          curves ? static_cast<OGRGeometryCollection*>(new OGRMultiCurve) : new OGRMultiLineString);
      SetDims(*multi, dims);
      for (std::int32_t i = 0; i < polyline.PathCount(); ++i) {
        const Path& path = polyline.PathAt(i);
        if (path.SegmentCount() == 0) continue;
        std::unique_ptr<OGRCurve> curve =
            curves ? MakeCurve(path, dims, false) : MakePathCurve(path, dims, false, false);
        if (multi->addGeometryDirectly(curve.get()) != OGRERR_NONE)
          Raise(ErrorNumber::InvalidArgument, "A polyline to store could not be built");
        curve.release();
      }
      if (multi->IsEmpty()) return nullptr;
      return OGRGeometryUniquePtr(multi.release());
    }
    case GeometryType::Polygon: {
      if (geometry.Type() != GeometryType::Polygon) Mismatch(geometry, classType);
      return PolygonToOgr(static_cast<const Polygon&>(geometry), dims, allowCurves);
    }
    default:
      Mismatch(geometry, classType);
  }
}

namespace {

bool HasDims(const OGRGeometry& g, Dims dims) {
  return (g.Is3D() != FALSE) == dims.hasZ && (g.IsMeasured() != FALSE) == dims.hasM;
}

// The one polygon of a stored lone-ring shape: a polygon with an exterior ring and no interior
// ring, alone or as the only member of a multipolygon; nullptr for every other shape.
const OGRPolygon* LoneRingPolygon(const OGRGeometry& geometry) {
  const OGRGeometry* member = &geometry;
  if (wkbFlatten(geometry.getGeometryType()) == wkbMultiPolygon) {
    const auto& multi = static_cast<const OGRMultiPolygon&>(geometry);
    if (multi.getNumGeometries() != 1) return nullptr;
    member = multi.getGeometryRef(0);
  }
  if (wkbFlatten(member->getGeometryType()) != wkbPolygon) return nullptr;
  const auto* polygon = static_cast<const OGRPolygon*>(member);
  if (polygon->getNumInteriorRings() != 0 || polygon->getExteriorRing() == nullptr) return nullptr;
  return polygon;
}

// The ring of a multipolygon of one polygon with one linear ring and no interior ring (the
// shape PolygonToOgr and TransformedLoneRingPolygon build for a lone ring), else nullptr.
OGRLinearRing* RingOfLoneRingMultiPolygon(OGRGeometry* geometry) {
  if (geometry == nullptr || wkbFlatten(geometry->getGeometryType()) != wkbMultiPolygon)
    return nullptr;
  auto& multi = static_cast<OGRMultiPolygon&>(*geometry);
  if (multi.getNumGeometries() != 1) return nullptr;
  OGRGeometry* member = multi.getGeometryRef(0);
  if (wkbFlatten(member->getGeometryType()) != wkbPolygon) return nullptr;
  auto& polygon = static_cast<OGRPolygon&>(*member);
  if (polygon.getNumInteriorRings() != 0) return nullptr;
  return polygon.getExteriorRing();
}

}  // namespace

bool RefillOgrGeometry(OGRGeometry& existing, const Geometry& geometry, GeometryType classType,
                       bool hasZ, bool hasM) {
  const Dims dims{hasZ, hasM};
  if (geometry.IsEmpty() || !HasDims(existing, dims)) return false;
  if (classType == GeometryType::Polygon && geometry.Type() == GeometryType::Polygon) {
    const auto& polygon = static_cast<const Polygon&>(geometry);
    if (polygon.RingCount() != 1) return false;
    const Ring& ring = polygon.RingAt(0);
    // GeometryToOgr drops a ring of fewer than four stored vertices; that case is left to it.
    if (!ring.HasOnlyLines() || StoredVertexCount(ring, true) < 4) return false;
    OGRLinearRing* target = RingOfLoneRingMultiPolygon(&existing);
    if (target == nullptr || !HasDims(*existing.toMultiPolygon()->getGeometryRef(0), dims) ||
        !HasDims(*target, dims))
      return false;
    FillPathLineString(*target, ring, dims, true);
    return true;
  }
  if (classType == GeometryType::Polyline && geometry.Type() == GeometryType::Polyline) {
    const auto& polyline = static_cast<const Polyline&>(geometry);
    if (polyline.PathCount() != 1) return false;
    const Path& path = polyline.PathAt(0);
    if (!path.HasOnlyLines()) return false;
    if (wkbFlatten(existing.getGeometryType()) != wkbMultiLineString) return false;
    OGRMultiLineString& multi = *existing.toMultiLineString();
    if (multi.getNumGeometries() != 1) return false;
    OGRLineString& target = *multi.getGeometryRef(0);
    if (!HasDims(target, dims)) return false;
    FillPathLineString(target, path, dims, false);
    return true;
  }
  return false;
}

TransformedShape TransformedLoneRingPolygon(const OGRGeometry& stored, bool hasZ, bool hasM,
                                            const StoredXYTransform& transform,
                                            OGRGeometry* current, OGRGeometryUniquePtr& built) {
  const OGRPolygon* polygon = LoneRingPolygon(stored);
  if (polygon == nullptr) return TransformedShape::Refused;
  const OGRLinearRing& ring = *polygon->getExteriorRing();
  const int points = ring.getNumPoints();
  if (points < 4 || (ring.Is3D() != FALSE) != hasZ || (ring.IsMeasured() != FALSE) != hasM)
    return TransformedShape::Refused;
  // The vertices as GeometryFromOgr reads them (every stored vertex, repeats included).
  thread_local FlatVertices flat;
  flat.Reset(hasZ, hasM);
  flat.Resize(static_cast<std::size_t>(points));
  constexpr int kStride = sizeof(double);
  ring.getPoints(flat.x.data(), kStride, flat.y.data(), kStride, hasZ ? flat.z.data() : nullptr,
                 kStride, hasM ? flat.m.data() : nullptr, kStride);
  if (!transform(flat.x.data(), flat.y.data(), flat.Size())) return TransformedShape::Refused;
  for (std::size_t i = 0; i < flat.Size(); ++i)
    if (!std::isfinite(flat.x[i]) || !std::isfinite(flat.y[i])) return TransformedShape::Refused;
  // Built as PolygonToOgr builds a polygon of one ring without true curves. A current shape of
  // that structure is refilled instead: its dimensions and every vertex are set anew, so it
  // ends as a new one would be, without its objects made and freed again.
  const Dims dims{hasZ, hasM};
  if (OGRLinearRing* reusable = RingOfLoneRingMultiPolygon(current)) {
    SetDims(*current, dims);
    FillLineString(*reusable, flat, dims, true);
    return TransformedShape::Refilled;
  }
  auto multi = std::make_unique<OGRMultiPolygon>();
  SetDims(*multi, dims);
  auto part = std::make_unique<OGRPolygon>();
  SetDims(*part, dims);
  std::unique_ptr<OGRLineString> line = FlatLineString(flat, dims, true);
  if (line->getNumPoints() < 4 || part->addRingDirectly(line.get()) != OGRERR_NONE)
    return TransformedShape::Refused;
  line.release();
  if (multi->addGeometryDirectly(part.get()) != OGRERR_NONE) return TransformedShape::Refused;
  part.release();
  built.reset(multi.release());
  return TransformedShape::Built;
}

}  // namespace platform::detail
