/*
 * Decides whether a pair of semi-axes makes a sound spheroid and words the first fault found;
 * RequireSoundAxes turns that fault into a raised InvalidArgument error at the caller's location.
 */
#include "quillon/geodesy/SpheroidAxes.h"

#include <cmath>

#include "platform/core/Error.h"
#include "quillon/geodesy/InputChecks.h"

namespace quillon::SpheroidAxes {
namespace {

// NaN and both infinities fail the isfinite test, so zero, negatives and non-finite values are all
// refused.
bool IsPositiveLength(double value) { return std::isfinite(value) && value > 0; }

std::string NotPositiveText(const char* axisName, double value) {
  return std::string("The ") + axisName + " must be a finite number greater than 0: " +
         MyGeometricOperations::checks::NumberText(value);
}

}  // namespace

std::optional<AxesFault> FindAxesFault(double semiMajorAxis, double semiMinorAxis) {
  using MyGeometricOperations::checks::NumberText;
  if (!IsPositiveLength(semiMajorAxis))
    return AxesFault{Axis::SemiMajor, NotPositiveText("semi-major axis", semiMajorAxis)};
  if (!IsPositiveLength(semiMinorAxis))
    return AxesFault{Axis::SemiMinor, NotPositiveText("semi-minor axis", semiMinorAxis)};
  // Reached only once both axes are finite and positive, so this comparison never sees NaN; equal
  // axes (a sphere) pass.
  if (semiMinorAxis > semiMajorAxis)
    return AxesFault{Axis::SemiMinor, "The semi-minor axis (" + NumberText(semiMinorAxis) +
                                          ") is larger than the semi-major axis (" +
                                          NumberText(semiMajorAxis) + ")"};
  return std::nullopt;
}

void RequireSoundAxes(double semiMajorAxis, double semiMinorAxis, std::source_location where) {
  if (const std::optional<AxesFault> fault = FindAxesFault(semiMajorAxis, semiMinorAxis))
    platform::Raise(platform::ErrorNumber::InvalidArgument, fault->text, where);
}

}  // namespace quillon::SpheroidAxes
