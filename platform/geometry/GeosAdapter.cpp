// GEOS adapter: per-thread reentrant contexts, RAII handles and the few GEOS operations the
// geometry model needs (validity, repair, point on surface), with GEOS errors turned into
// platform::Error.
#include "platform/geometry/GeosAdapter.h"

#include <cmath>
#include <string>

#include "platform/core/Error.h"

namespace platform::geos {
namespace {

struct ThreadContext {
  GEOSContextHandle_t handle = nullptr;
  std::string lastError;

  ThreadContext() {
    handle = GEOS_init_r();
    if (handle) GEOSContext_setErrorMessageHandler_r(handle, &ThreadContext::OnError, this);
  }
  ~ThreadContext() {
    if (handle) GEOS_finish_r(handle);
  }
  ThreadContext(const ThreadContext&) = delete;
  ThreadContext& operator=(const ThreadContext&) = delete;

  static void OnError(const char* message, void* userdata) {
    static_cast<ThreadContext*>(userdata)->lastError = message ? message : "";
  }
};

ThreadContext& Thread() {
  thread_local ThreadContext context;
  if (!context.handle) Raise(ErrorNumber::Automation, "The geometry engine (GEOS) could not start");
  return context;
}

// Raises the failure of a GEOS operation with GEOS's own message.
[[noreturn]] void RaiseGeos(const char* operation) {
  std::string message = Thread().lastError;
  Thread().lastError.clear();
  if (message.empty()) message = "unknown error";
  Raise(ErrorNumber::Automation, std::string("GEOS ") + operation + " failed: " + message);
}

GEOSGeometry* Check(GEOSGeometry* result, const char* operation) {
  if (!result) RaiseGeos(operation);
  return result;
}

// Owns a coordinate sequence until a ring takes it.
class CoordinateSequence {
 public:
  explicit CoordinateSequence(GEOSCoordSequence* sequence) : sequence_(sequence) {}
  ~CoordinateSequence() {
    if (sequence_) GEOSCoordSeq_destroy_r(Context(), sequence_);
  }
  CoordinateSequence(const CoordinateSequence&) = delete;
  CoordinateSequence& operator=(const CoordinateSequence&) = delete;
  GEOSCoordSequence* Release() {
    GEOSCoordSequence* s = sequence_;
    sequence_ = nullptr;
    return s;
  }

 private:
  GEOSCoordSequence* sequence_;
};

std::vector<Coordinate> ReadRing(const GEOSGeometry* ring) {
  GEOSContextHandle_t ctx = Context();
  const GEOSCoordSequence* sequence = GEOSGeom_getCoordSeq_r(ctx, ring);
  if (!sequence) RaiseGeos("reading a ring");
  unsigned int size = 0;
  if (!GEOSCoordSeq_getSize_r(ctx, sequence, &size)) RaiseGeos("reading a ring");
  std::vector<Coordinate> points(size);
  for (unsigned int i = 0; i < size; ++i) {
    if (!GEOSCoordSeq_getXY_r(ctx, sequence, i, &points[i].X, &points[i].Y)) {
      RaiseGeos("reading a ring");
    }
  }
  return points;
}

void CollectPolygons(const GEOSGeometry* g,
                     std::vector<std::vector<std::vector<Coordinate>>>& out) {
  GEOSContextHandle_t ctx = Context();
  const int type = GEOSGeomTypeId_r(ctx, g);
  if (type == GEOS_POLYGON) {
    if (GEOSisEmpty_r(ctx, g) == 1) return;
    std::vector<std::vector<Coordinate>> rings;
    const GEOSGeometry* shell = GEOSGetExteriorRing_r(ctx, g);
    if (!shell) RaiseGeos("reading a polygon");
    rings.push_back(ReadRing(shell));
    const int holes = GEOSGetNumInteriorRings_r(ctx, g);
    if (holes < 0) RaiseGeos("reading a polygon");
    for (int i = 0; i < holes; ++i) {
      const GEOSGeometry* hole = GEOSGetInteriorRingN_r(ctx, g, i);
      if (!hole) RaiseGeos("reading a polygon");
      rings.push_back(ReadRing(hole));
    }
    out.push_back(std::move(rings));
  } else if (type == GEOS_MULTIPOLYGON || type == GEOS_GEOMETRYCOLLECTION) {
    const int count = GEOSGetNumGeometries_r(ctx, g);
    if (count < 0) RaiseGeos("reading a collection");
    for (int i = 0; i < count; ++i) CollectPolygons(GEOSGetGeometryN_r(ctx, g, i), out);
  }
}

}  // namespace

GEOSContextHandle_t Context() { return Thread().handle; }

GeosGeometry::~GeosGeometry() {
  if (geometry_) GEOSGeom_destroy_r(Context(), geometry_);
}

GeosGeometry& GeosGeometry::operator=(GeosGeometry&& other) noexcept {
  if (this != &other) {
    if (geometry_) GEOSGeom_destroy_r(Context(), geometry_);
    geometry_ = other.Release();
  }
  return *this;
}

GeosGeometry MakeLinearRing(const std::vector<Coordinate>& points) {
  std::vector<double> xy;
  xy.reserve(2 * points.size() + 2);
  for (const Coordinate& c : points) {
    if (!std::isfinite(c.X) || !std::isfinite(c.Y)) {
      Raise(ErrorNumber::InvalidArgument, "Geometry has a coordinate that is not a finite number");
    }
    xy.push_back(c.X);
    xy.push_back(c.Y);
  }
  if (!points.empty() &&
      (points.front().X != points.back().X || points.front().Y != points.back().Y)) {
    xy.push_back(points.front().X);
    xy.push_back(points.front().Y);
  }
  const std::size_t count = xy.size() / 2;
  if (count < 4) {
    Raise(ErrorNumber::InvalidArgument,
          "A ring needs at least 3 distinct points, closed by a fourth: this one has " +
              std::to_string(count) + " points");
  }
  GEOSContextHandle_t ctx = Context();
  CoordinateSequence sequence(
      GEOSCoordSeq_copyFromBuffer_r(ctx, xy.data(), static_cast<unsigned int>(count), 0, 0));
  GEOSCoordSequence* raw = sequence.Release();
  if (!raw) RaiseGeos("building a coordinate sequence");
  return GeosGeometry(Check(GEOSGeom_createLinearRing_r(ctx, raw), "building a ring"));
}

GeosGeometry MakePolygon(GeosGeometry shell, std::vector<GeosGeometry> holes) {
  std::vector<GEOSGeometry*> raw;
  raw.reserve(holes.size());
  for (GeosGeometry& hole : holes) raw.push_back(hole.Release());
  return GeosGeometry(Check(GEOSGeom_createPolygon_r(Context(), shell.Release(), raw.data(),
                                                     static_cast<unsigned int>(raw.size())),
                            "building a polygon"));
}

GeosGeometry MakeMultiPolygon(std::vector<GeosGeometry> polygons) {
  std::vector<GEOSGeometry*> raw;
  raw.reserve(polygons.size());
  for (GeosGeometry& polygon : polygons) raw.push_back(polygon.Release());
  return GeosGeometry(Check(GEOSGeom_createCollection_r(Context(), GEOS_MULTIPOLYGON, raw.data(),
                                                        static_cast<unsigned int>(raw.size())),
                            "building a multipolygon"));
}

bool IsValid(const GeosGeometry& geometry) {
  const char result = GEOSisValid_r(Context(), geometry.Get());
  if (result == 2) RaiseGeos("validity test");
  return result == 1;
}

GeosGeometry MakeValidPolygonal(const GeosGeometry& geometry) {
  GEOSContextHandle_t ctx = Context();
  GEOSMakeValidParams* params = GEOSMakeValidParams_create_r(ctx);
  if (!params) RaiseGeos("repair");
  GEOSMakeValidParams_setMethod_r(ctx, params, GEOS_MAKE_VALID_STRUCTURE);
  GEOSMakeValidParams_setKeepCollapsed_r(ctx, params, 0);
  GEOSGeometry* repaired = GEOSMakeValidWithParams_r(ctx, geometry.Get(), params);
  GEOSMakeValidParams_destroy_r(ctx, params);
  return GeosGeometry(Check(repaired, "repair"));
}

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

std::vector<std::vector<std::vector<Coordinate>>> PolygonRings(const GeosGeometry& geometry) {
  std::vector<std::vector<std::vector<Coordinate>>> polygons;
  CollectPolygons(geometry.Get(), polygons);
  return polygons;
}

}  // namespace platform::geos
