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

// Builders from the model's coordinates. Z is handed to GEOS when any point has a finite Z
// (the others then carry NaN); M is not (GEOS keeps no measures). Each raises when an X or Y is
// not finite.
//
// A point (an empty GEOS point for an empty Coordinate, X or Y NaN).
GeosGeometry MakePoint(const Coordinate& point);
// A line string through the points; raises when fewer than 2 points are given.
GeosGeometry MakeLineString(const std::vector<Coordinate>& points);
// A linear ring through the points; the ring is closed when the last point differs from the
// first. Raises when fewer than 4 points result.
GeosGeometry MakeLinearRing(const std::vector<Coordinate>& points);
// A polygon from a shell and holes (ownership passes to the polygon).
GeosGeometry MakePolygon(GeosGeometry shell, std::vector<GeosGeometry> holes);
// A multipolygon of the polygons (ownership passes to it); empty when there are none.
GeosGeometry MakeMultiPolygon(std::vector<GeosGeometry> polygons);
// A geometry collection of the parts (ownership passes to it); empty when there are none.
GeosGeometry MakeCollection(std::vector<GeosGeometry> parts);

bool IsValid(const GeosGeometry& geometry);
// GEOSMakeValid with the "structure" method, keeping only polygonal results.
GeosGeometry MakeValidPolygonal(const GeosGeometry& geometry);
// GEOSPointOnSurface; an empty Coordinate (NaN) for an empty geometry.
Coordinate PointOnSurface(const GeosGeometry& geometry);

// GEOSUnaryUnion: the cascaded union of every part of the geometry.
GeosGeometry UnaryUnion(const GeosGeometry& geometry);
// GEOSLineMerge: line strings joined end to end where exactly two meet.
GeosGeometry LineMerge(const GeosGeometry& geometry);
// GEOSClipByRect: the part of the geometry inside the rectangle.
GeosGeometry ClipByRect(const GeosGeometry& geometry, double xMin, double yMin, double xMax,
                        double yMax);
// GEOSDisjoint: whether the two geometries share no point.
bool Disjoint(const GeosGeometry& a, const GeosGeometry& b);
// GEOSNode: the line work of the geometry split at every crossing and touching point, so that
// lines meet only at their ends. Where GEOS's noder cannot settle the intersections in double
// precision, the noding and dissolving of GEOS's union takes over (it snaps as it needs).
GeosGeometry Node(const GeosGeometry& geometry);
// GEOSPolygonize: every polygon that the noded lines bound (shell and holes), each face once;
// dangling lines and lines with the same face on both sides bound nothing.
GeosGeometry Polygonize(const GeosGeometry& nodedLines);

// Readers back to the model's coordinates, Z included when GEOS holds it (NaN otherwise), M
// always NaN. Collections are flattened; parts of other kinds are skipped.
//
// The points of a puntal geometry, in GEOS's order (empty points skipped).
std::vector<Coordinate> PointCoordinates(const GeosGeometry& geometry);
// The line strings (linear rings included) of a lineal geometry, each as its coordinates.
std::vector<std::vector<Coordinate>> LineCoordinates(const GeosGeometry& geometry);
// The polygons of a polygonal geometry, each as its rings' coordinates: the shell first, then
// the holes.
std::vector<std::vector<std::vector<Coordinate>>> PolygonRings(const GeosGeometry& geometry);
// The non-empty polygons of a polygonal geometry (collections flattened), in GEOS's order,
// borrowed: they live as long as the geometry does.
std::vector<const GEOSGeometry*> PolygonParts(const GeosGeometry& geometry);
// One polygon's rings' coordinates: the shell first, then the holes. Several threads may read
// different polygons of one geometry at once (each thread through its own context); nothing is
// written to the geometry.
std::vector<std::vector<Coordinate>> PolygonRingsOf(const GEOSGeometry* polygon);

}  // namespace platform::geos
