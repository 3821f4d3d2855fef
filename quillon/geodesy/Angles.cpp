// Angles: degree/radian conversions with the library's Pi, the quadrant-aware arc tangent and
// the planar bearing between two points.
//
// Every operation is a top procedure of module MyGeometricOperations: a failure (a non-finite
// argument, an overflow, a missing point) is shown by the error reporter and the operation
// returns normally. The conversions then return the value their expression produced (an
// infinite value after an overflow); atan2 and CalcBearing2 return 0.
//
// The arithmetic lives in AngleKernels.h. The operations first compute the value there and
// return it at once when nothing is wrong; only a value that needs a report goes through
// RunProcedure, which recomputes it with the checks that raise. Both paths give the same bits.
#include "quillon/geodesy/Angles.h"

#include <cmath>

#include "platform/core/Error.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/geodesy/AngleKernels.h"
#include "quillon/geodesy/InputChecks.h"

namespace quillon::MyGeometricOperations {
namespace {

using ErrorHandling::Procedure;
using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

// The reporting path of a conversion: result holds the expression's value whatever happens.
template <class Expression>
double ReportedConversion(const char* name, double input, Expression expression) {
  double result = 0;
  RunProcedure({name, kModule, Role::Top}, [&] {
    result = expression(input);
    checks::RequireFiniteValue(input, "Angle", "the angle to convert");
    platform::RequireFinite(result, "the converted angle");
  });
  return result;
}

// A conversion named `name`: the expression's value, returned at once when finite; otherwise
// computed again on the reporting path.
template <class Expression>
double Conversion(const char* name, double input, Expression expression) {
  const double result = expression(input);
  if (std::isfinite(result)) return result;
  return ReportedConversion(name, input, expression);
}

}  // namespace

double RadToDeg(double radians) { return Conversion("RadToDeg", radians, kernels::RadToDegValue); }

double DegToRad(double degrees) { return Conversion("DegToRad", degrees, kernels::DegToRadValue); }

double AsRadians(double degrees) {
  return Conversion("AsRadians", degrees, kernels::AsRadiansValue);
}

double AsDegrees(double radians) {
  return Conversion("AsDegrees", radians, kernels::RadToDegValue);
}

double atan2(double y, double x) {
  bool failed = false;
  const double value = kernels::Atan2Value(y, x, failed);
  if (!failed) return value;
  RunProcedure({"atan2", kModule, Role::Top}, [&] {
    checks::RequireFiniteValue(y, "Argument", "y of atan2");
    checks::RequireFiniteValue(x, "Argument", "x of atan2");
    platform::Raise(platform::ErrorNumber::Overflow,
                    "Overflow: the quotient y / x of atan2 is too large (y = " +
                        checks::NumberText(y) + ", x = " + checks::NumberText(x) + ")");
  });
  return 0;
}

double CalcBearing2(const platform::Point* first, const platform::Point* second) {
  return RunProcedure({"CalcBearing2", kModule, Role::Top}, 0.0, [&] {
    platform::RequireObject(first, "the first point");
    platform::RequireObject(second, "the second point");
    checks::RequireFiniteCoordinate(first->X(), "X of the first point");
    checks::RequireFiniteCoordinate(first->Y(), "Y of the first point");
    checks::RequireFiniteCoordinate(second->X(), "X of the second point");
    checks::RequireFiniteCoordinate(second->Y(), "Y of the second point");
    const double dx = platform::RequireFinite(first->X() - second->X(), "the X difference");
    const double dy = platform::RequireFinite(first->Y() - second->Y(), "the Y difference");
    if (dx == 0 && dy == 0) return NoValue;
    double theta;
    if (dy != 0) {
      const double ratio = platform::RequireFinite(dx / dy, "the ratio of the X and Y differences");
      theta = AsDegrees(std::atan(ratio));
    } else {
      theta = dx < 0 ? -90.0 : 90.0;
    }
    double bearing;
    if (dy >= 0) {
      bearing = theta + 180;
    } else {
      bearing = dx > 0 ? theta + 360 : theta;
    }
    return std::fabs(bearing);
  });
}

}  // namespace quillon::MyGeometricOperations
