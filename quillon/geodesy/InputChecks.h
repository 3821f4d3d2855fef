// Private to the geometry library: checks of input values that raise a clear failure
// (platform::Error with InvalidArgument) at the caller's line, so the reporter's location text
// names the operation and the line of the check.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <source_location>
#include <string>

#include "platform/core/Error.h"
#include "platform/geometry/Geometry.h"
#include "quillon/geodesy/SpheroidAxes.h"

namespace quillon::MyGeometricOperations::checks {

// Shortest text that reads back as the same double ("6378137", "0.5", "-1e+300", "nan").
inline std::string NumberText(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// "Coordinate is not a finite number: longitude 1"
inline void RequireFiniteCoordinate(double value, const char* what,
                                    std::source_location where = std::source_location::current()) {
  if (!std::isfinite(value))
    platform::Raise(platform::ErrorNumber::InvalidArgument,
                    std::string("Coordinate is not a finite number: ") + what, where);
}

// "<Kind> is not a finite number: <what>", for distances, azimuths, heights, radii, angles.
inline void RequireFiniteValue(double value, const char* kind, const char* what,
                               std::source_location where = std::source_location::current()) {
  if (!std::isfinite(value))
    platform::Raise(platform::ErrorNumber::InvalidArgument,
                    std::string(kind) + " is not a finite number: " + what, where);
}

// A semi-axis or radius must be a finite number greater than 0.
inline void RequirePositiveLength(double value, const char* what,
                                  std::source_location where = std::source_location::current()) {
  if (!(std::isfinite(value) && value > 0))
    platform::Raise(platform::ErrorNumber::InvalidArgument,
                    std::string("The ") + what +
                        " must be a finite number greater than 0: " + NumberText(value),
                    where);
}

// Both semi-axes positive and finite; the semi-minor axis may exceed the semi-major axis.
inline void RequirePositiveAxes(double semiMajorAxis, double semiMinorAxis,
                                std::source_location where = std::source_location::current()) {
  RequirePositiveLength(semiMajorAxis, "semi-major axis", where);
  RequirePositiveLength(semiMinorAxis, "semi-minor axis", where);
}

// Both semi-axes positive and finite, the semi-minor axis not larger than the semi-major axis
// (SpheroidAxes, the test the dialogs and engines share).
inline void RequireSpheroidAxes(double semiMajorAxis, double semiMinorAxis,
                                std::source_location where = std::source_location::current()) {
  SpheroidAxes::RequireSoundAxes(semiMajorAxis, semiMinorAxis, where);
}

// Whether both end points of the segment have finite X and Y.
inline bool HasFiniteEnds(const platform::Segment& segment) {
  const platform::Coordinate from = segment.From();
  const platform::Coordinate to = segment.To();
  return std::isfinite(from.X) && std::isfinite(from.Y) && std::isfinite(to.X) &&
         std::isfinite(to.Y);
}

// Every segment's end points finite. Otherwise raises
// "The <kind> has a vertex with a NaN or infinite coordinate (segment <i>)", where i is the
// first such segment's 0-based index over all parts.
inline void RequireFiniteVertices(const platform::Polycurve& polycurve, const char* kind,
                                  std::source_location where = std::source_location::current()) {
  std::int32_t i = 0;  // the segment's index over all parts
  const std::int32_t parts = polycurve.PartCount();
  for (std::int32_t p = 0; p < parts; ++p) {
    const platform::Path& path = polycurve.PartAt(p);
    const std::int32_t count = path.SegmentCount();
    for (std::int32_t j = 0; j < count; ++j, ++i) {
      if (!HasFiniteEnds(path.SegmentAt(j)))
        platform::Raise(platform::ErrorNumber::InvalidArgument,
                        std::string("The ") + kind +
                            " has a vertex with a NaN or infinite coordinate (segment " +
                            std::to_string(i) + ")",
                        where);
    }
  }
}

}  // namespace quillon::MyGeometricOperations::checks
