// GEOS adapter: per-thread reentrant contexts, RAII handles, builders and readers between the
// model's coordinates and GEOS (Z kept), and the GEOS operations the geometry model needs
// (validity, repair, point on surface, union, line merge, rectangle clipping, disjointness,
// noding and polygonizing),
// with GEOS errors turned into platform::Error.
#include "platform/geometry/GeosAdapter.h"

#include <cmath>
#include <string>

#include "platform/core/Error.h"

namespace platform::geos {
namespace {

// Holds one reentrant GEOS context per thread and the text of the last error GEOS reported on it.
// Copying is deleted because GEOS keeps this object's address as the error handler's userdata, so
// a copy would leave GEOS writing into the original.
struct ThreadContext {
  GEOSContextHandle_t handle = nullptr;
  std::string lastError;

  ThreadContext() {
    // If GEOS_init_r fails, the handle stays null and the handler is not installed; Thread() then
    // raises on each use.
    handle = GEOS_init_r();
    if (handle) GEOSContext_setErrorMessageHandler_r(handle, &ThreadContext::OnError, this);
  }
  ~ThreadContext() {
    if (handle) GEOS_finish_r(handle);
  }
  ThreadContext(const ThreadContext&) = delete;
  ThreadContext& operator=(const ThreadContext&) = delete;

  // Each message replaces the previous one. A null message is stored as empty, which RaiseGeos
  // reports as "unknown error".
  static void OnError(const char* message, void* userdata) {
    static_cast<ThreadContext*>(userdata)->lastError = message ? message : "";
  }
};

// The thread_local context is built on the first call in each thread and finished when that thread
// exits. The handle is checked on every call, so a failed start raises each time rather than
// handing out a null context.
ThreadContext& Thread() {
  thread_local ThreadContext context;
  if (!context.handle) Raise(ErrorNumber::Automation, "The geometry engine (GEOS) could not start");
  return context;
}

// Raises the failure of a GEOS operation with GEOS's own message.
[[noreturn]] void RaiseGeos(const char* operation) {
  // The message is cleared after reading so that a later failure on this thread cannot report this
  // one's stale text.
  std::string message = Thread().lastError;
  Thread().lastError.clear();
  if (message.empty()) message = "unknown error";
  Raise(ErrorNumber::Automation, std::string("GEOS ") + operation + " failed: " + message);
}

// Turns a null result into an error named after the operation; a non-null result is returned
// unchanged.
GEOSGeometry* Check(GEOSGeometry* result, const char* operation) {
  if (!result) RaiseGeos(operation);
  return result;
}

// Owns a coordinate sequence until a ring takes it.
class CoordinateSequence {
 public:
  // Owns the sequence until Release hands it to a GEOS geometry constructor, which takes ownership
  // of it; otherwise the destructor frees it with the calling thread's context.
  explicit CoordinateSequence(GEOSCoordSequence* sequence) : sequence_(sequence) {}
  ~CoordinateSequence() {
    if (sequence_) GEOSCoordSeq_destroy_r(Context(), sequence_);
  }
  CoordinateSequence(const CoordinateSequence&) = delete;
  CoordinateSequence& operator=(const CoordinateSequence&) = delete;
  CoordinateSequence(CoordinateSequence&& other) noexcept : sequence_(other.Release()) {}
  GEOSCoordSequence* Get() const { return sequence_; }
  GEOSCoordSequence* Release() {
    GEOSCoordSequence* s = sequence_;
    sequence_ = nullptr;
    return s;
  }

 private:
  GEOSCoordSequence* sequence_;
};

// The coordinates of a point, line string or linear ring, Z included when GEOS holds it.
std::vector<Coordinate> ReadSequence(const GEOSGeometry* g) {
  GEOSContextHandle_t ctx = Context();
  // The sequence belongs to g and is only borrowed here, so it is not destroyed.
  const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(ctx, g);
  if (!sequence) RaiseGeos("reading coordinates");
  unsigned int size = 0;
  if (!GEOSCoordSeq_getSize_r(ctx, sequence, &size)) RaiseGeos("reading coordinates");
  const bool hasZ = GEOSHasZ_r(ctx, g) == 1;
  // One bulk copy out of GEOS (X, Y and, when held, Z per point), then spread into coordinates.
  const std::size_t stride = hasZ ? 3 : 2;
  std::vector<double> buffer(stride * size);
  // With the Z flag set, GEOS writes X, Y, Z per point. For two points with Z the buffer holds 6
  // doubles, and point 1 is at indices 3, 4 and 5. A size of 0 skips the copy, and the result is
  // an empty vector.
  if (size > 0 && !GEOSCoordSeq_copyToBuffer_r(ctx, sequence, buffer.data(), hasZ ? 1 : 0, 0))
    RaiseGeos("reading coordinates");
  std::vector<Coordinate> points(size);
  for (std::size_t i = 0; i < size; ++i) {
    Coordinate& c = points[i];
    c.X = buffer[stride * i];
    c.Y = buffer[stride * i + 1];
    if (hasZ) c.Z = buffer[stride * i + 2];
  }
  return points;
}

// Calls visit with every non-empty part of the given GEOS type id, collections flattened.
template <class Visit>
void ForEachPart(const GEOSGeometry* g, int typeId, const Visit& visit) {
  GEOSContextHandle_t ctx = Context();
  // Collections, including nested ones, are descended recursively; the parts GEOSGetGeometryN_r
  // returns are borrowed from g. A linear ring counts as a line string when lines are asked for.
  // Empty parts and parts of other types are skipped.
  const int type = GEOSGeomTypeId_r(ctx, g);
  if (type == GEOS_MULTIPOINT || type == GEOS_MULTILINESTRING || type == GEOS_MULTIPOLYGON ||
      type == GEOS_GEOMETRYCOLLECTION) {
    const int count = GEOSGetNumGeometries_r(ctx, g);
    if (count < 0) RaiseGeos("reading a collection");
    for (int i = 0; i < count; ++i) ForEachPart(GEOSGetGeometryN_r(ctx, g, i), typeId, visit);
  } else if ((type == typeId || (typeId == GEOS_LINESTRING && type == GEOS_LINEARRING)) &&
             GEOSisEmpty_r(ctx, g) == 0) {
    visit(g);
  }
}


// A coordinate sequence of the points (Z when any has a finite one), with the first point
// appended again when closeRing and the points do not already end where they start.
CoordinateSequence MakeSequence(const std::vector<Coordinate>& points, bool closeRing,
                                std::size_t minimum, const char* what) {
  // Every X and Y is checked before anything is built. Z is written for all points once any has a
  // finite Z, so a point without one writes its own Z value. For example, (0,0,NaN) and (1,1,5)
  // give stride 3 and the buffer 0,0,NaN,1,1,5.
  bool hasZ = false;
  for (const Coordinate& c : points) {
    if (!std::isfinite(c.X) || !std::isfinite(c.Y)) {
      Raise(ErrorNumber::InvalidArgument, "Geometry has a coordinate that is not a finite number");
    }
    hasZ = hasZ || std::isfinite(c.Z);
  }
  const std::size_t stride = hasZ ? 3 : 2;
  std::vector<double> buffer;
  buffer.reserve(stride * (points.size() + 1));
  auto append = [&](const Coordinate& c) {
    buffer.push_back(c.X);
    buffer.push_back(c.Y);
    if (hasZ) buffer.push_back(c.Z);
  };
  for (const Coordinate& c : points) append(c);
  // Only X and Y are compared, so a ring whose ends differ only in Z is not closed again.
  if (closeRing && !points.empty() &&
      (points.front().X != points.back().X || points.front().Y != points.back().Y)) {
    append(points.front());
  }
  const std::size_t count = buffer.size() / stride;
  // The minimum is counted after closing. Three open ring points become 4 and pass. Three points
  // whose first equals their last stay at 3 and raise "this one has 3 points".
  if (count < minimum) {
    Raise(ErrorNumber::InvalidArgument,
          std::string(what) + ": this one has " + std::to_string(count) + " points");
  }
  CoordinateSequence sequence(GEOSCoordSeq_copyFromBuffer_r(
      Context(), buffer.data(), static_cast<unsigned int>(count), hasZ ? 1 : 0, 0));
  if (!sequence.Get()) RaiseGeos("building a coordinate sequence");
  return sequence;
}

// Each part is released into the raw array because the collection GEOS builds takes ownership of
// the parts passed to it.
GeosGeometry MakeCollectionOf(int typeId, std::vector<GeosGeometry> parts, const char* what) {
  std::vector<GEOSGeometry*> raw;
  raw.reserve(parts.size());
  for (GeosGeometry& part : parts) raw.push_back(part.Release());
  return GeosGeometry(Check(GEOSGeom_createCollection_r(Context(), typeId, raw.data(),
                                                        static_cast<unsigned int>(raw.size())),
                            what));
}

}  // namespace

GEOSContextHandle_t Context() { return Thread().handle; }

// Destroys with the calling thread's context, from Context().
GeosGeometry::~GeosGeometry() {
  if (geometry_) GEOSGeom_destroy_r(Context(), geometry_);
}

// A self-move is a no-op. Otherwise the held geometry is destroyed before the other's pointer is
// taken, and the other is left empty.
GeosGeometry& GeosGeometry::operator=(GeosGeometry&& other) noexcept {
  if (this != &other) {
    if (geometry_) GEOSGeom_destroy_r(Context(), geometry_);
    geometry_ = other.Release();
  }
  return *this;
}

GeosGeometry MakePoint(const Coordinate& point) {
  GEOSContextHandle_t ctx = Context();
  // A NaN X or Y gives an empty point instead of an error. An infinite coordinate still reaches
  // MakeSequence and raises InvalidArgument.
  if (std::isnan(point.X) || std::isnan(point.Y)) {
    return GeosGeometry(Check(GEOSGeom_createEmptyPoint_r(ctx), "building a point"));
  }
  CoordinateSequence sequence = MakeSequence({point}, false, 1, "A point needs coordinates");
  return GeosGeometry(Check(GEOSGeom_createPoint_r(ctx, sequence.Release()), "building a point"));
}

GeosGeometry MakeLineString(const std::vector<Coordinate>& points) {
  CoordinateSequence sequence = MakeSequence(points, false, 2, "A line needs at least 2 points");
  return GeosGeometry(
      Check(GEOSGeom_createLineString_r(Context(), sequence.Release()), "building a line"));
}

// The ring is closed automatically, so callers may pass either open or already closed points.
GeosGeometry MakeLinearRing(const std::vector<Coordinate>& points) {
  CoordinateSequence sequence =
      MakeSequence(points, true, 4, "A ring needs at least 3 distinct points, closed by a fourth");
  return GeosGeometry(
      Check(GEOSGeom_createLinearRing_r(Context(), sequence.Release()), "building a ring"));
}

// The shell and holes are released because GEOS takes ownership of the rings passed to its polygon
// constructor.
GeosGeometry MakePolygon(GeosGeometry shell, std::vector<GeosGeometry> holes) {
  std::vector<GEOSGeometry*> raw;
  raw.reserve(holes.size());
  for (GeosGeometry& hole : holes) raw.push_back(hole.Release());
  return GeosGeometry(Check(GEOSGeom_createPolygon_r(Context(), shell.Release(), raw.data(),
                                                     static_cast<unsigned int>(raw.size())),
                            "building a polygon"));
}

GeosGeometry MakeMultiPolygon(std::vector<GeosGeometry> polygons) {
  return MakeCollectionOf(GEOS_MULTIPOLYGON, std::move(polygons), "building a multipolygon");
}

GeosGeometry MakeCollection(std::vector<GeosGeometry> parts) {
  return MakeCollectionOf(GEOS_GEOMETRYCOLLECTION, std::move(parts), "building a collection");
}

bool IsValid(const GeosGeometry& geometry) {
  // GEOS answers 1 for valid, 0 for invalid and 2 for an exception.
  const char result = GEOSisValid_r(Context(), geometry.Get());
  if (result == 2) RaiseGeos("validity test");
  return result == 1;
}

GeosGeometry MakeValidPolygonal(const GeosGeometry& geometry) {
  GEOSContextHandle_t ctx = Context();
  GEOSMakeValidParams* params = GEOSMakeValidParams_create_r(ctx);
  if (!params) RaiseGeos("repair");
  // The structure method is used, and collapsed components are not kept. The params are destroyed
  // before Check, so they are freed whether or not the repair succeeded.
  GEOSMakeValidParams_setMethod_r(ctx, params, GEOS_MAKE_VALID_STRUCTURE);
  GEOSMakeValidParams_setKeepCollapsed_r(ctx, params, 0);
  GEOSGeometry* repaired = GEOSMakeValidWithParams_r(ctx, geometry.Get(), params);
  GEOSMakeValidParams_destroy_r(ctx, params);
  return GeosGeometry(Check(repaired, "repair"));
}

// When GEOS gives an empty point, as for an empty input, the default Coordinate is returned.
Coordinate PointOnSurface(const GeosGeometry& geometry) {
  GEOSContextHandle_t ctx = Context();
  GeosGeometry point(Check(GEOSPointOnSurface_r(ctx, geometry.Get()), "point on surface"));
  Coordinate c;
  if (GEOSisEmpty_r(ctx, point.Get()) == 1) return c;
  if (!GEOSGeomGetX_r(ctx, point.Get(), &c.X) || !GEOSGeomGetY_r(ctx, point.Get(), &c.Y)) {
    RaiseGeos("point on surface");
  }
  return c;
}

GeosGeometry UnaryUnion(const GeosGeometry& geometry) {
  return GeosGeometry(Check(GEOSUnaryUnion_r(Context(), geometry.Get()), "union"));
}

GeosGeometry LineMerge(const GeosGeometry& geometry) {
  return GeosGeometry(Check(GEOSLineMerge_r(Context(), geometry.Get()), "line merge"));
}

GeosGeometry ClipByRect(const GeosGeometry& geometry, double xMin, double yMin, double xMax,
                        double yMax) {
  return GeosGeometry(
      Check(GEOSClipByRect_r(Context(), geometry.Get(), xMin, yMin, xMax, yMax), "clipping"));
}

// If noding fails, its error message is discarded and a unary union of the same geometry is
// returned instead. Any failure of that union raises normally.
GeosGeometry Node(const GeosGeometry& geometry) {
  if (GEOSGeometry* noded = GEOSNode_r(Context(), geometry.Get())) return GeosGeometry(noded);
  Thread().lastError.clear();
  return UnaryUnion(geometry);
}

GeosGeometry Polygonize(const GeosGeometry& nodedLines) {
  // GEOSPolygonize_r takes an array of geometries; this passes the one input as an array of length
  // 1.
  const GEOSGeometry* const lines[] = {nodedLines.Get()};
  return GeosGeometry(Check(GEOSPolygonize_r(Context(), lines, 1), "polygonize"));
}

bool Disjoint(const GeosGeometry& a, const GeosGeometry& b) {
  // As with IsValid, 2 means GEOS failed; otherwise 1 means disjoint.
  const char result = GEOSDisjoint_r(Context(), a.Get(), b.Get());
  if (result == 2) RaiseGeos("disjoint test");
  return result == 1;
}

std::vector<Coordinate> PointCoordinates(const GeosGeometry& geometry) {
  std::vector<Coordinate> points;
  ForEachPart(geometry.Get(), GEOS_POINT,
              [&points](const GEOSGeometry* g) { points.push_back(ReadSequence(g).at(0)); });
  return points;
}

std::vector<std::vector<Coordinate>> LineCoordinates(const GeosGeometry& geometry) {
  std::vector<std::vector<Coordinate>> lines;
  ForEachPart(geometry.Get(), GEOS_LINESTRING,
              [&lines](const GEOSGeometry* g) { lines.push_back(ReadSequence(g)); });
  return lines;
}

std::vector<std::vector<std::vector<Coordinate>>> PolygonRings(const GeosGeometry& geometry) {
  std::vector<std::vector<std::vector<Coordinate>>> polygons;
  // Each polygon's rings come from PolygonRingsOf, in the order ForEachPart visits the polygons.
  for (const GEOSGeometry* g : PolygonParts(geometry)) polygons.push_back(PolygonRingsOf(g));
  return polygons;
}

// The pointers are borrowed from geometry and stay usable only while it is alive and unchanged.
std::vector<const GEOSGeometry*> PolygonParts(const GeosGeometry& geometry) {
  std::vector<const GEOSGeometry*> parts;
  ForEachPart(geometry.Get(), GEOS_POLYGON, [&parts](const GEOSGeometry* g) { parts.push_back(g); });
  return parts;
}

// The shell is always at index 0 and the holes follow in GEOS's order. A null ring or a negative
// hole count raises.
std::vector<std::vector<Coordinate>> PolygonRingsOf(const GEOSGeometry* g) {
  GEOSContextHandle_t ctx = Context();
  std::vector<std::vector<Coordinate>> rings;
  const GEOSGeometry* shell = GEOSGetExteriorRing_r(ctx, g);
  if (!shell) RaiseGeos("reading a polygon");
  rings.push_back(ReadSequence(shell));
  const int holes = GEOSGetNumInteriorRings_r(ctx, g);
  if (holes < 0) RaiseGeos("reading a polygon");
  for (int i = 0; i < holes; ++i) {
    const GEOSGeometry* hole = GEOSGetInteriorRingN_r(ctx, g, i);
    if (!hole) RaiseGeos("reading a polygon");
    rings.push_back(ReadSequence(hole));
  }
  return rings;
}

}  // namespace platform::geos
