// Angles and the constants the geometry library shares (module MyGeometricOperations).
//
// The library's Pi is the 15-digit value 3.14159265358979, not the double nearest to pi; every
// conversion uses it, so results match the stored data the library has always produced.
// The WGS 1984 semi-minor axis is the stored 6356752.31424518 m, not derived from the
// flattening. Each conversion is one expression evaluated in exactly the written order.
// NoValue (-9999) stands for a missing result everywhere in the system.
//
// Failures (a non-finite result, a missing point) are reported through the error reporter as
// a top procedure of module "MyGeometricOperations"; the operation then returns its neutral
// value as documented per function.
#pragma once

#include "platform/geometry/Geometry.h"

namespace quillon::MyGeometricOperations {

inline constexpr const char* kModule = "MyGeometricOperations";

inline constexpr double Pi = 3.14159265358979;
inline constexpr double TwoPi = 6.28318530717958;
inline constexpr double Wgs84SemiMajorAxis = 6378137.0;
inline constexpr double Wgs84SemiMinorAxis = 6356752.31424518;
inline constexpr double Wgs84InverseFlattening = 298.257223563;
inline constexpr double Tolerance = 1e-12;
inline constexpr double NoValue = -9999.0;

// (r * 180) / Pi
double RadToDeg(double radians);
// (d * Pi) / 180
double DegToRad(double degrees);
// (d / 180) * Pi: differs from DegToRad in the last bit for some inputs.
double AsRadians(double degrees);
// (r * 180) / Pi, as RadToDeg.
double AsDegrees(double radians);
// The angle of (x, y) from +X in radians, -Pi < result <= Pi, built on the one-argument arc
// tangent and the library's Pi; atan2(0, 0) = 0, atan2(+-0, x < 0) = +Pi. 0 after a failure.
double atan2(double y, double x);
// Planar azimuth in degrees (clockwise from +Y, 0..360) from first to second, reading only X
// and Y; NoValue when the points coincide; 0 after a failure (a missing point included).
double CalcBearing2(const platform::Point* first, const platform::Point* second);

}  // namespace quillon::MyGeometricOperations
