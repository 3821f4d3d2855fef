/*
 * Formats numbers as text. TrimmedFixed writes a finite double with 15 decimals and strips the
 * trailing zeros and point, and both TrimZerosAndDecimals overloads feed it. ConvertLongBinary
 * builds the base-2 digits by repeated halving.
 */
#include "quillon/util/MyGeneralOperations_Numbers.h"

#include <cmath>

#include "platform/core/Error.h"
#include "platform/core/NumberText.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/util/NumberText.h"

namespace quillon::MyGeneralOperations {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

std::string TrimmedFixed(double value, bool useThousands) {
  platform::RequireFinite(value, "the number to format");
  // With 15 decimals the zero loop stops at the point, so zeros of the integer part stay:
  // ‹100.000000000000000› ends as ‹100›.
  std::string text = detail::FixedDecimalText(value, 15, useThousands);
  // The point of the 15 decimals stops the zeros; then the point itself goes when it ends.
  while (!text.empty() && text.back() == '0') text.pop_back();
  while (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

std::string TrimZerosAndDecimals(double value, bool useThousands) {
  return RunProcedure({"TrimZerosAndDecimals", kModule, Role::Top}, std::string(),
                      [&] { return TrimmedFixed(value, useThousands); });
}

std::string TrimZerosAndDecimals(const std::string& value, bool useThousands) {
  return RunProcedure({"TrimZerosAndDecimals", kModule, Role::Top}, std::string(), [&] {
    const std::optional<double> number = platform::ParseStrictNumber(value);
    // Text that does not parse is a failure, not zero.
    if (!number)
      platform::Raise(platform::ErrorNumber::TypeMismatch,
                      "Type mismatch: '" + value + "' is not a number");
    return TrimmedFixed(*number, useThousands);
  });
}

std::string ConvertLongBinary(std::int32_t number, std::int32_t width) {
  return RunProcedure({"ConvertLongBinary", kModule, Role::Top}, std::string(), [&] {
    if (number < 1)
      platform::Raise(platform::ErrorNumber::InvalidArgument,
                      "Invalid procedure call or argument: ConvertLongBinary takes a number of 1 "
                      "or more, not " +
                          std::to_string(number));
    std::string digits;
    // Each step puts the low bit in front and halves n. The loop stops at 1 rather than 0, and
    // that last 1 is put in front afterwards. For 5: bit 1, then n = 2 gives 0, then n = 1 stops,
    // giving ‹101›.
    for (std::int32_t n = number; n != 1; n = static_cast<std::int32_t>(std::floor(n / 2.0)))
      digits.insert(digits.begin(), n % 2 == 0 ? '0' : '1');
    digits.insert(digits.begin(), '1');
    // A width of 0 or less adds no padding.
    if (width > 0 && digits.size() < static_cast<std::size_t>(width))
      digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
  });
}

}  // namespace quillon::MyGeneralOperations
