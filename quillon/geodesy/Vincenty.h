// Geodesic distance, azimuths and destination points on an ellipsoid of revolution by
// Vincenty's inverse and direct formulae (module MyGeometricOperations).
//
// Positions are longitude (X) and latitude (Y) in degrees; distances in the unit of the
// semi-axes (metres for WGS 1984); azimuths in degrees clockwise from north, 0 <= az < 360.
// The end azimuth is the azimuth at the second position in the direction of travel (not the
// back azimuth). Members without "2" use the fixed WGS 1984 constants (the stored semi-minor
// axis and the flattening 1/298.257223563 side by side); members ending in "2" take the axes
// from the caller (f = (a - b) / a), except PointLineVincenty2, which reads them from the
// start point's spatial reference.
//
// Inverse: the longitude difference is brought into (-180, 180] first; a pair whose iteration
// has not converged after 40 steps (near-antipodal pairs) or meets a non-finite value is
// solved by PROJ's geodesic inverse (Karney) with the same a and f. Identical positions give
// distance 0 and both azimuths 0 (not NoValue). Failures (non-finite coordinates, distances or
// azimuths; semi-axes not positive and finite, or b > a; missing points) are reported as top
// procedures; distances are then 0 and outputs not yet written keep their values.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/geometry/Geometry.h"

namespace quillon::MyGeometricOperations {

double DistanceVincentyNumbers(double longitude1, double latitude1, double longitude2,
                               double latitude2, double& startAzimuth, double& endAzimuth);
double DistanceVincentyNumbers2(double longitude1, double latitude1, double longitude2,
                                double latitude2, double& startAzimuth, double& endAzimuth,
                                double semiMajorAxis, double semiMinorAxis);
double DistanceVincentyPoints(const platform::Point* first, const platform::Point* second,
                              double& startAzimuth, double& endAzimuth);
double DistanceVincentyPoints2(const platform::Point* first, const platform::Point* second,
                               double& startAzimuth, double& endAzimuth, double semiMajorAxis,
                               double semiMinorAxis);

// Direct problem: sets end's X and Y to the position reached from start along azimuth over
// distance; the end longitude is not wrapped into -180..180.
void PointLineVincentyPerPoint2(const platform::Point* start, double distance, double azimuth,
                                platform::Point* end, double& endAzimuth, double semiMajorAxis,
                                double semiMinorAxis);
// As PointLineVincentyPerPoint2 with the spheroid of start's (geographic or projected) spatial
// reference; with pointCount > 0 also appends pointCount equally spaced points (start first,
// end last; a count of 1 becomes 2 in the caller's variable) to polyline, creating it when
// null. Sets end's (and the polyline's) spatial reference to that geographic system.
void PointLineVincenty2(const platform::Point* start, double distance, double azimuth,
                        platform::Point* end, double& endAzimuth, std::int32_t& pointCount,
                        std::shared_ptr<platform::Polyline>& polyline);

}  // namespace quillon::MyGeometricOperations
