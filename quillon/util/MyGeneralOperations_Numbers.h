// Module MyGeneralOperations, number texts: measures for display without trailing zeros, and
// the base-2 digits of a layer-type mask.
//
// Both are top procedures of module "MyGeneralOperations": a failure is shown in the error
// dialog and the operation returns empty text.
#pragma once

#include <cstdint>
#include <string>

#include "quillon/util/MyGeneralOperations_Module.h"

namespace quillon::MyGeneralOperations {

// The number rounded to 15 significant digits, then written with 15 decimals (rounded half
// away from zero), "." as the decimal mark and, with useThousands, "," between groups of three
// digits of the integer part; then trailing "0" and trailing "." removed. 2 gives ‹2›, 100
// gives ‹100›, 1/3 gives ‹0.333333333333333›, 1234567.125 gives ‹1,234,567.125› (useThousands)
// or ‹1234567.125›; values that round to 0 give ‹0› (never ‹-0›). A number that is not finite
// is a failure.
std::string TrimZerosAndDecimals(double value, bool useThousands);
// The same for a number given as text, read strictly: blanks around it, an optional sign,
// digits with at most one ".", an optional exponent; no grouping marks. Any other text (or an
// out-of-range number) is a failure.
std::string TrimZerosAndDecimals(const std::string& value, bool useThousands);

// The base-2 digits of number, most significant first, padded on the left with "0" to at
// least width characters: (5, 2) gives ‹101›, (5, 9) ‹000000101›, (1, 9) ‹000000001›. A number
// below 1 is refused with a failure report (the digit loop would never end).
std::string ConvertLongBinary(std::int32_t number, std::int32_t width);

}  // namespace quillon::MyGeneralOperations
