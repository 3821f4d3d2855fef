// Latitude conversion of geometries (module MyGeometricOperations): planetographic latitude (the
// angle between the equatorial plane and the normal to the spheroid) to planetocentric latitude
// (the angle between the equatorial plane and the line to the body's centre) and back, with a
// longitude shift added at the same time.
//
// Coordinates are X = longitude and Y = latitude, in degrees. The spheroid enters only as
// r = (a / b) squared, a and b its semi-major and semi-minor axes in one unit (metres for the
// host's spheroids):
//   planetocentric -> planetographic: tan(lat_g) = r * tan(lat_c)
//   planetographic -> planetocentric: tan(lat_c) = tan(lat_g) / r
// computed with AsRadians / AsDegrees and the library's 15-digit Pi, and the principal arc
// tangent, so every result lies in -90..90 (a latitude outside that range goes through its
// tangent: planetographic 100 becomes planetocentric -79.93... on WGS 1984). The shift (degrees)
// is added to every X; nothing is negated, wrapped or normalised here.
//
// Failures are reported at once by the routine itself as a top procedure of module
// MyGeometricOperations (the error dialog); nothing is raised to the caller.
// - Pair routines: outX = x + shift is written first and always. A zero, infinite or NaN axis
//   (a ratio r that is not a finite number greater than 0), or a coordinate or shift that is
//   not finite, is reported and leaves outY unchanged. Negative axes are accepted: only their
//   squared ratio counts.
// - Geometry routines: a and b that are not both greater than 0 are replaced, in the caller's
//   variables, by the axes of the spheroid of the geometry's geographic coordinate system; when
//   the geometry's system is not geographic, the report says so ("Unexpected Spatial
//   Reference: ...") and the axes stay as they were. When both are greater than 0 the spatial
//   reference is not examined at all, so a projected geometry is converted with its Y taken as
//   a latitude. Kinds other than point, polyline, polygon and multipoint are reported as
//   "Unexpected Geometry Type: ...". Every other failure (no geometry, no spatial reference to
//   read axes from, a NaN or infinite vertex, bad axes) is reported the same way. After any failure
//   the result is nullptr; a copy converted only in part is dropped. The input geometry is never
//   changed.
// - A point result is a new point with the input's X and Y converted, its Z and M and its
//   spatial reference. An empty point gives an empty point.
// - Polyline, polygon and multipoint results are deep copies (parts, rings, Z, M and the
//   spatial reference kept) with every vertex converted; a ring's closing vertex is converted
//   like its first, so rings stay closed. An empty geometry gives an empty copy. True curves
//   stay curves: their end points, centres and shape points are converted and the curve is
//   rebuilt through them (Geometry::TransformCoordinates).
#pragma once

#include <cstddef>

#include "platform/geometry/Geometry.h"

namespace quillon::MyGeometricOperations {

// Planetographic (x, y) to planetocentric (outX, outY), adding shift to x.
void XYOGraphicToOCentric(const double& x, const double& y, const double& a, const double& b,
                          const double& shift, double& outX, double& outY);

// Planetocentric (x, y) to planetographic (outX, outY), adding shift to x.
void XYOCentricToOGraphic(const double& x, const double& y, const double& a, const double& b,
                          const double& shift, double& outX, double& outY);

// A new geometry of the same kind with planetographic latitudes turned planetocentric and
// longitudes shifted; a and b may be replaced as described above. nullptr after a failure.
platform::GeometryPtr FeaturePlanetOGraphicToPlanetOCentric(const platform::GeometryPtr& geometry,
                                                            double& a, double& b,
                                                            const double& shift);

// A new geometry of the same kind with planetocentric latitudes turned planetographic and
// longitudes shifted; a and b may be replaced as described above. nullptr after a failure.
platform::GeometryPtr FeaturePlanetOCentricToPlanetOGraphic(const platform::GeometryPtr& geometry,
                                                            double& a, double& b,
                                                            const double& shift);

// The conversion of FeaturePlanetOGraphicToPlanetOCentric (toCentric) or
// FeaturePlanetOCentricToPlanetOGraphic on a shape the caller holds alone and gives up (a copy
// read for the purpose, as the copy engines have): a polyline's, polygon's or multipoint's
// vertices are converted in place and the same object is returned, sparing a copy; a point
// gives a new point. Reports and results as the two routines; after a failure the shape may be
// converted in part and must be dropped.
platform::GeometryPtr ConvertOwnedLatitudes(bool toCentric, platform::GeometryPtr shape, double& a,
                                           double& b, const double& shift);

// The conversion of ConvertOwnedLatitudes on a shape's bare vertex arrays: count longitudes x
// and latitudes y (degrees) converted in place, each pair to the same bits as the geometry
// routines give it. Reports nothing and changes nothing when it returns false: for axes that
// are not both greater than 0 (the geometry routines read them from the geometry's spheroid),
// and for every pair or shift the routines would report (a coordinate, shift or result that is
// not finite, bad axes). The caller then runs the geometry routine, which reports.
bool ConvertLatitudeArrays(bool toCentric, double* x, double* y, std::size_t count, double a,
                           double b, double shift);

}  // namespace quillon::MyGeometricOperations
