/*
 * Builds positional decimal texts of finite doubles. FifteenDigits rounds the value to 15
 * significant digits through printf's %.14e and splits the result into a sign, a digit string and
 * an exponent. PlainDecimalText and FixedDecimalText then place the point and any padding zeros
 * around those digits, never using exponent form. GroupThousands puts commas into an integer digit
 * string.
 */
#include "quillon/util/NumberText.h"

#include <cstdio>
#include <cstdlib>

namespace quillon::detail {
namespace {

// value = (negative ? -1 : 1) * 0.d1d2...d15 * 10^(exponent + 1), i.e. digit k (0-based) has
// the place value 10^(exponent - k).
struct SignificantDigits {
  bool negative = false;
  std::string digits;  // 15 decimal digits
  int exponent = 0;
};

SignificantDigits FifteenDigits(double value) {
  char buffer[40];
  // One digit stands before the point and 14 after it. The loop below relies on the 'e', so value
  // must be finite.
  std::snprintf(buffer, sizeof buffer, "%.14e", value);  // "-d.dddddddddddddde+XX"
  SignificantDigits result;
  const char* p = buffer;
  if (*p == '-') {
    result.negative = true;
    ++p;
  }
  for (; *p != 'e'; ++p)
    if (*p != '.') result.digits.push_back(*p);
  result.exponent = std::atoi(p + 1);
  return result;
}

bool AllZero(std::string_view digits) {
  return digits.find_first_not_of('0') == std::string_view::npos;
}

}  // namespace

std::string GroupThousands(std::string_view digits) {
  std::string grouped;
  // This is the size of the leftmost group: 7 digits give 1 (‹1,234,567›), and 6 give 3
  // (‹123,456›).
  const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (i >= lead) && (i - lead) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  return grouped;
}

std::string PlainDecimalText(double value) {
  SignificantDigits d = FifteenDigits(value);
  // Negative zero also prints as zeros, so either sign gives ‹0›.
  if (AllZero(d.digits)) return "0";
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  std::string text = d.negative ? "-" : "";
  if (d.exponent >= 0) {
    // For 1234.5678 the digits are ‹12345678› and the exponent is 3, so 4 digits stand before the
    // point.
    const std::size_t integerDigits = static_cast<std::size_t>(d.exponent) + 1;
    if (d.digits.size() <= integerDigits) {
      text += d.digits + std::string(integerDigits - d.digits.size(), '0');
    } else {
      text += d.digits.substr(0, integerDigits) + "." + d.digits.substr(integerDigits);
    }
  } else {
    // For 0.05 the digits are ‹5› and the exponent is -2, so one zero follows ‹0.›.
    text += "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
  }
  return text;
}

std::string FixedDecimalText(double value, int decimals, bool grouping) {
  const SignificantDigits d = FifteenDigits(value);
  // scaled = round(|value| * 10^decimals) as a digit string.
  const int shift = d.exponent + decimals - 14;  // the place of the last digit, in 10^-decimals
  std::string scaled;
  if (shift >= 0) {
    scaled = d.digits + std::string(static_cast<std::size_t>(shift), '0');
  } else {
    const int cut = -shift;  // digits to drop from the right
    const int kept = 15 - cut;
    // When kept is 0, rounding still uses the first digit: 0.0005 to 3 decimals keeps nothing,
    // then the carry inserts ‹1›, giving ‹0.001›. When kept is below 0, the value is under half a
    // unit, so scaled stays empty and the result is zero.
    if (kept >= 0) {
      scaled = d.digits.substr(0, static_cast<std::size_t>(kept));
      if (d.digits[static_cast<std::size_t>(kept)] >= '5') {
        // Add one unit at the last kept place, carrying to the left.
        int i = static_cast<int>(scaled.size()) - 1;
        for (; i >= 0 && scaled[static_cast<std::size_t>(i)] == '9'; --i)
          scaled[static_cast<std::size_t>(i)] = '0';
        if (i >= 0)
          ++scaled[static_cast<std::size_t>(i)];
        else
          scaled.insert(scaled.begin(), '1');
      }
    }
  }
  const std::size_t places = static_cast<std::size_t>(decimals);
  if (scaled.size() < places + 1) scaled.insert(0, places + 1 - scaled.size(), '0');
  std::string integerPart = scaled.substr(0, scaled.size() - places);
  const std::size_t firstNonZero = integerPart.find_first_not_of('0');
  integerPart = firstNonZero == std::string::npos ? "0" : integerPart.substr(firstNonZero);
  // The test is on scaled, so -0.0001 to 2 decimals gives ‹0.00› with no minus sign.
  std::string text = (d.negative && !AllZero(scaled)) ? "-" : "";
  text += grouping ? GroupThousands(integerPart) : integerPart;
  if (places > 0) text += "." + scaled.substr(scaled.size() - places);
  return text;
}

}  // namespace quillon::detail
