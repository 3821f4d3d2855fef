// The one adapter between the geometry model and GEOS (reentrant C API).
//
// Each thread gets its own GEOS context on first use, with an error handler that keeps GEOS's
// last message; a failed GEOS call becomes platform::Error (Automation) carrying that message.
// Geometries and coordinate sequences are owned by RAII handles. Only finite coordinates are
// ever handed to GEOS: anything else is refused with a clear platform::Error first.
//
// This header is internal to platform/geometry (and its tests).
#pragma once

#include <geos_c.h>

#include <vector>

#include "platform/geometry/Geometry.h"

namespace platform::geos {

// The calling thread's GEOS context.
GEOSContextHandle_t Context();

// Owns one GEOS geometry (nullptr when empty-handed).
class GeosGeometry {
 public:
  GeosGeometry() = default;
  explicit GeosGeometry(GEOSGeometry* geometry) : geometry_(geometry) {}
  ~GeosGeometry();
  GeosGeometry(const GeosGeometry&) = delete;
  GeosGeometry& operator=(const GeosGeometry&) = delete;
  GeosGeometry(GeosGeometry&& other) noexcept : geometry_(other.Release()) {}
  GeosGeometry& operator=(GeosGeometry&& other) noexcept;

  const GEOSGeometry* Get() const { return geometry_; }
  // Gives up ownership (to a GEOS constructor that takes it).
  GEOSGeometry* Release() {
    GEOSGeometry* g = geometry_;
    geometry_ = nullptr;
    return g;
  }
  explicit operator bool() const { return geometry_ != nullptr; }

 private:
  GEOSGeometry* geometry_ = nullptr;
};

// A linear ring through the points; the ring is closed when the last point differs from the
// first. Raises when a coordinate is not finite or fewer than 4 points result.
GeosGeometry MakeLinearRing(const std::vector<Coordinate>& points);
// A polygon from a shell and holes (ownership passes to the polygon).
GeosGeometry MakePolygon(GeosGeometry shell, std::vector<GeosGeometry> holes);
// A multipolygon of the polygons (ownership passes to it); empty when there are none.
GeosGeometry MakeMultiPolygon(std::vector<GeosGeometry> polygons);

bool IsValid(const GeosGeometry& geometry);
// GEOSMakeValid with the "structure" method, keeping only polygonal results.
GeosGeometry MakeValidPolygonal(const GeosGeometry& geometry);
// GEOSPointOnSurface; an empty Coordinate (NaN) for an empty geometry.
Coordinate PointOnSurface(const GeosGeometry& geometry);

// The polygons of a polygonal geometry (collections flattened, other kinds skipped), each as
// its rings' coordinates: the shell first, then the holes.
std::vector<std::vector<std::vector<Coordinate>>> PolygonRings(const GeosGeometry& geometry);

}  // namespace platform::geos
