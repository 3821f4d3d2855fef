// Conversions between geographic coordinates (degrees) and 3-D Cartesian coordinates on a
// sphere or a spheroid, and the mean of three Cartesian points (module MyGeometricOperations).
//
// Frame: right-handed, centred; +Z through the north pole, +X through longitude 0 on the
// equator, +Y through longitude 90 E. Cartesian values are in the unit of the radius or the
// semi-axes. Inside, the conversions work with the colatitude (90 - latitude) in radians.
// Outputs are written into the caller's variables; after a failure (reported as a top
// procedure) the outputs written so far keep their new values, the rest are untouched.
#pragma once

namespace quillon::MyGeometricOperations {

void TriangleCentroid3D(double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                        double y3, double z3, double& x, double& y, double& z);

void SphericalLatLongToCart(double longitude, double latitude, double& x, double& y, double& z,
                            double radius);
// Only the direction from the centre matters; the origin gives longitude 0, latitude 90.
void SphericalCartToLatLong(double& longitude, double& latitude, double x, double y, double z);

// h: height above the spheroid in the unit of a and b.
void SpheroidalLatLongToCart(double longitude, double latitude, double& x, double& y, double& z,
                             double a, double b, double h);
// Bowring's formula in one pass (no iteration); the height is dropped.
void SpheroidalCartToLatLong(double& longitude, double& latitude, double x, double y, double z,
                             double a, double b);

}  // namespace quillon::MyGeometricOperations
