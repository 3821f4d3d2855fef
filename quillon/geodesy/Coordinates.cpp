// Coordinates: geographic longitude/latitude (degrees) to and from 3-D Cartesian coordinates on
// a sphere and on a spheroid, and the mean of three Cartesian points.
//
// The forward conversions form the colatitude c = DegToRad(90 - latitude) and the longitude
// in radians with the library's Pi, so a point on the equator has a Z of about 1.6e-15 (not 0)
// on the unit sphere. The spheroid is given by its semi-axes a and b (e^2 = (a^2 - b^2) / a^2);
// the reverse spheroid conversion is Bowring's formula in one pass: it drops the height and is
// accurate to well below a millimetre for points near the surface of earth-like spheroids.
// Squares are products (x * x); the cubes of Bowring's formula are std::pow(x, 3). A point on
// the polar axis gives latitude 90 or -90 by the sign of Z (90 at the centre).
//
// Each operation is a top procedure of module MyGeometricOperations. Non-finite input, a radius
// or semi-axis that is not a positive finite number, and any overflow in the arithmetic are
// reported; outputs written before the failure keep their new values, the others are untouched.
#include "quillon/geodesy/Coordinates.h"

#include <cmath>

#include "platform/core/Error.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/geodesy/Angles.h"
#include "quillon/geodesy/InputChecks.h"

namespace quillon::MyGeometricOperations {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;
using platform::RequireFinite;

}  // namespace

void TriangleCentroid3D(double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                        double y3, double z3, double& x, double& y, double& z) {
  RunProcedure({"TriangleCentroid3D", kModule, Role::Top}, [&] {
    checks::RequireFiniteCoordinate(x1, "x1");
    checks::RequireFiniteCoordinate(y1, "y1");
    checks::RequireFiniteCoordinate(z1, "z1");
    checks::RequireFiniteCoordinate(x2, "x2");
    checks::RequireFiniteCoordinate(y2, "y2");
    checks::RequireFiniteCoordinate(z2, "z2");
    checks::RequireFiniteCoordinate(x3, "x3");
    checks::RequireFiniteCoordinate(y3, "y3");
    checks::RequireFiniteCoordinate(z3, "z3");
    x = RequireFinite((x1 + x2 + x3) / 3, "the centroid x");
    y = RequireFinite((y1 + y2 + y3) / 3, "the centroid y");
    z = RequireFinite((z1 + z2 + z3) / 3, "the centroid z");
  });
}

void SphericalLatLongToCart(double longitude, double latitude, double& x, double& y, double& z,
                            double radius) {
  RunProcedure({"SphericalLatLongToCart", kModule, Role::Top}, [&] {
    checks::RequireFiniteCoordinate(longitude, "longitude");
    checks::RequireFiniteCoordinate(latitude, "latitude");
    checks::RequirePositiveLength(radius, "sphere radius");
    const double c = RequireFinite(DegToRad(90 - latitude), "the colatitude");
    const double lambda = RequireFinite(DegToRad(longitude), "the longitude in radians");
    x = RequireFinite((radius * std::sin(c)) * std::cos(lambda), "X");
    y = RequireFinite((radius * std::sin(c)) * std::sin(lambda), "Y");
    z = RequireFinite(radius * std::cos(c), "Z");
  });
}

void SphericalCartToLatLong(double& longitude, double& latitude, double x, double y, double z) {
  RunProcedure({"SphericalCartToLatLong", kModule, Role::Top}, [&] {
    checks::RequireFiniteCoordinate(x, "X");
    checks::RequireFiniteCoordinate(y, "Y");
    checks::RequireFiniteCoordinate(z, "Z");
    const double p = RequireFinite(std::sqrt(x * x + y * y), "the distance from the polar axis");
    const double c = atan2(p, z);
    const double lambda = atan2(y, x);
    longitude = RadToDeg(lambda);
    latitude = 90 - RadToDeg(c);
  });
}

void SpheroidalLatLongToCart(double longitude, double latitude, double& x, double& y, double& z,
                             double a, double b, double h) {
  RunProcedure({"SpheroidalLatLongToCart", kModule, Role::Top}, [&] {
    checks::RequireFiniteCoordinate(longitude, "longitude");
    checks::RequireFiniteCoordinate(latitude, "latitude");
    checks::RequirePositiveAxes(a, b);
    checks::RequireFiniteValue(h, "Height", "the height above the spheroid");
    const double c = RequireFinite(DegToRad(90 - latitude), "the colatitude");
    const double lambda = RequireFinite(DegToRad(longitude), "the longitude in radians");
    const double e2 = RequireFinite((a * a - b * b) / (a * a), "the eccentricity squared");
    const double cosC = std::cos(c);
    const double n = RequireFinite(a / std::sqrt(1 - (cosC * cosC) * e2),
                                   "the prime vertical radius of curvature");
    x = RequireFinite(((n + h) * std::sin(c)) * std::cos(lambda), "X");
    y = RequireFinite(((n + h) * std::sin(c)) * std::sin(lambda), "Y");
    z = RequireFinite(((1 - e2) * n + h) * cosC, "Z");
  });
}

void SpheroidalCartToLatLong(double& longitude, double& latitude, double x, double y, double z,
                             double a, double b) {
  RunProcedure({"SpheroidalCartToLatLong", kModule, Role::Top}, [&] {
    checks::RequireFiniteCoordinate(x, "X");
    checks::RequireFiniteCoordinate(y, "Y");
    checks::RequireFiniteCoordinate(z, "Z");
    checks::RequirePositiveAxes(a, b);
    const double p = RequireFinite(std::sqrt(x * x + y * y), "the distance from the polar axis");
    const double theta = atan2(RequireFinite(z * a, "Z times the semi-major axis"),
                               RequireFinite(p * b, "p times the semi-minor axis"));
    const double e2 = RequireFinite((a * a - b * b) / (a * a), "the eccentricity squared");
    const double ep2 = RequireFinite(e2 / (1 - e2), "the second eccentricity squared");
    // On the polar axis (p = 0) the distance-from-axis term is 0: cos(theta) of the library's
    // Pi / 2 is 1.6e-15, not 0, and would turn the south pole into latitude 270 and the centre
    // into latitude 180. Off the axis the term is as Bowring's formula has it.
    const double axisTerm = p == 0 ? 0.0
                                   : RequireFinite(p - std::pow(std::cos(theta), 3) * (e2 * a),
                                                   "the distance-from-axis term");
    const double polarTerm =
        RequireFinite(std::pow(std::sin(theta), 3) * (ep2 * b) + z, "the polar term");
    const double c = atan2(axisTerm, polarTerm);
    const double lambda = atan2(y, x);
    longitude = RadToDeg(lambda);
    latitude = 90 - RadToDeg(c);
  });
}

}  // namespace quillon::MyGeometricOperations
