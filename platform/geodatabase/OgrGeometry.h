// Conversion between OGR geometries and host geometries (internal to the data layer).
//
// Reading (GeometryFromOgr) gives the host geometry of a class's shape type:
// - points; multipoints; polylines with their paths in stored order; polygons as the flat list
//   of rings in stored order and orientation (OGR polygons, curve polygons, multipolygons and
//   multisurfaces are walked exterior ring first, then interior rings, polygon by polygon; the
//   layer is read with OGR_ORGANIZE_POLYGONS=SKIP so every stored ring arrives as it was stored);
// - true curves: a CircularString (alone, inside a CompoundCurve, MultiCurve, CurvePolygon or
//   MultiSurface) gives one CircularArc per point triple; three collinear points give lines, a
//   triple whose ends coincide a full circle (clockwise). OpenFileGDB itself reads the
//   geodatabase's Bezier curves and elliptic arcs (written by other software) as chains of
//   lines (an elliptic arc that is circular as a circular arc), so they arrive here as lines;
// - Z and M where the OGR geometry has them (NaN where it has not);
// - no geometry, or an empty one, gives an empty geometry of the class's type.
// Every geometry read carries the spatial reference given.
//
// Writing (GeometryToOgr) gives the OGR geometry for a layer: a multipoint, a multi-line
// string / multicurve, a multipolygon / multisurface built from the polygon's connected
// components (each exterior ring with its interior rings; an interior ring that no exterior ring
// contains is written as a polygon of its own so that nothing is lost), Z and M as the class
// declares (absent values written as 0). With allowCurves, circular arcs become CircularStrings
// (a full circle as two half circles) and elliptic arcs and Bezier curves are densified (maximum
// deviation 1/1000 of the segment's extent); without it every true curve is densified. An empty
// geometry gives nullptr (a null shape). A geometry whose type does not fit the class raises
// TypeMismatch; NaN or infinite coordinates raise InvalidArgument.
#pragma once

#include <ogr_geometry.h>

#include <cstddef>
#include <functional>

#include "platform/geometry/Geometry.h"
#include "platform/spatialref/SpatialReference.h"

namespace platform::detail {

GeometryPtr GeometryFromOgr(const OGRGeometry* geometry, GeometryType classType,
                            const SpatialReferencePtr& spatialReference);

// An empty geometry of the class's type with the spatial reference.
GeometryPtr EmptyGeometry(GeometryType classType, const SpatialReferencePtr& spatialReference);

OGRGeometryUniquePtr GeometryToOgr(const Geometry& geometry, GeometryType classType, bool hasZ,
                                   bool hasM, bool allowCurves);

// Stores geometry into `existing` in place, reusing its objects and coordinate arrays, when
// `existing` already has the structure GeometryToOgr would build for it (whatever the curve
// setting): today a polygon of one ring of lines as a multipolygon of one polygon of one ring,
// and a polyline of one path of lines as a multi-line string of one line string, Z and M as
// declared. `existing` then holds what GeometryToOgr would have given. Returns false, leaving
// `existing` as it was, for anything else (the caller builds anew); raises as GeometryToOgr
// does for a coordinate that is not finite, before `existing` is touched.
bool RefillOgrGeometry(OGRGeometry& existing, const Geometry& geometry, GeometryType classType,
                       bool hasZ, bool hasM);

// A transform of a shape's vertices held as bare arrays: count X and Y values rewritten in
// place. False refuses the shape (the arrays may then be changed in part).
using StoredXYTransform = std::function<bool(double* x, double* y, std::size_t count)>;

// The shape GeometryToOgr gives for a polygon layer of the given Z and M awareness, built from
// GeometryFromOgr's reading of the stored polygon `stored` with every vertex's X and Y rewritten
// by transform (Z and M kept), without building the host geometry in between; Refused when the
// shape is not one for which the two are known to agree, and when transform refuses. The shapes
// taken: a polygon with one ring of at least four vertices and no interior ring, alone or as
// the one member of a multipolygon, whose ring has Z and M exactly as the layer does, and whose
// transformed X and Y are finite. For these the host round trip keeps every vertex in stored
// order (repeats included), makes a multipolygon of one polygon (a lone ring is a component of
// its own whatever its orientation), closes the ring when its ends differ, and writes
// absent Z and M as 0: all of which this does, through the same code. Every other shape (more
// rings, which the writer regroups; fewer vertices, which it drops; true curves; other Z and M)
// takes the host geometry's way.
// The shape is given in `built`, or, when `current` (the shape a row to be written holds now,
// or nullptr) is a multipolygon of one polygon with one ring, written into current in place:
// the same shape, without its objects made and freed again. Refused leaves both untouched.
enum class TransformedShape { Refused, Built, Refilled };
TransformedShape TransformedLoneRingPolygon(const OGRGeometry& stored, bool hasZ, bool hasM,
                                            const StoredXYTransform& transform,
                                            OGRGeometry* current, OGRGeometryUniquePtr& built);

}  // namespace platform::detail
