// SpheroidAxes: the one test of whether two semi-axes make a spheroid the tools can measure on.
// The dialogs that take axes run it on OK, the engines before they write anything, and the
// custom spheroid file's reader on every line, so all of them accept and refuse the same pairs.
//
// A spheroid is sound when both semi-axes (metres) are finite numbers greater than 0 and the
// semi-minor (polar) axis is not larger than the semi-major (equatorial) one; equal axes (a
// sphere) are sound. The first fault found names the axis it lies in, in this order: the
// semi-major axis, the semi-minor axis, then the order of the two (named as the semi-minor
// axis). NaN and infinities are faults, never compared.
#pragma once

#include <optional>
#include <source_location>
#include <string>

namespace quillon::SpheroidAxes {

enum class Axis { SemiMajor, SemiMinor };

// A fault and its sentence for the user, which names the axis and its value, for example
// "The semi-minor axis (6400000) is larger than the semi-major axis (6378137)".
struct AxesFault {
  Axis axis;         // the axis to correct
  std::string text;  // the sentence, without a final stop
};

// The first fault of the pair, or nothing when the axes make a sound spheroid.
std::optional<AxesFault> FindAxesFault(double semiMajorAxis, double semiMinorAxis);

// Raises platform::Error (InvalidArgument) with the fault's text at `where` when the pair has
// a fault.
void RequireSoundAxes(double semiMajorAxis, double semiMinorAxis,
                      std::source_location where = std::source_location::current());

}  // namespace quillon::SpheroidAxes
