// Internal helper of the number routines: decimal texts of doubles and strict reading of
// number texts. "." is the decimal mark whatever the locale.
//
// A double is first rounded to 15 significant digits (so that the texts match the numbers the
// reports and dialogs show: 6356752.314245179 becomes 6356752.31424518); the texts are built
// from those digits, never in exponent form.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/NumberText.h"

namespace quillon::detail {

// The shortest positional decimal text of value rounded to 15 significant digits: 2 gives
// ‹2›, 1234.5678 ‹1234.5678›, 1e20 ‹100000000000000000000›, -0.5 ‹-0.5›; zero (either sign)
// gives ‹0›. value must be finite.
std::string PlainDecimalText(double value);

// value rounded to 15 significant digits, then rounded (half away from zero) to `decimals`
// decimals and written with exactly that many: (2.5, 3) gives ‹2.500›. A result whose digits
// are all zero has no minus sign. With grouping, "," stands between groups of three digits of
// the integer part. value must be finite; decimals 0 to 30.
std::string FixedDecimalText(double value, int decimals, bool grouping);

// Puts "," between groups of three digits of an unsigned digit string: ‹1234567› gives
// ‹1,234,567›.
std::string GroupThousands(std::string_view digits);

// Reads a number text strictly: the one reader of the platform, platform::ParseStrictNumber
// (blanks around the number, an optional sign, digits with at most one ".", an optional
// exponent; a finite value in a double's range; anything else gives nullopt).
inline std::optional<double> ParseNumberText(std::string_view text) {
  return platform::ParseStrictNumber(text);
}

}  // namespace quillon::detail
