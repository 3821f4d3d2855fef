/*
 * Checks a number text against a strict grammar by hand and then gives only the unsigned body to
 * std::from_chars for its value. The grammar alone therefore decides which texts are accepted, and
 * from_chars only converts them and checks their range.
 */
#include "platform/core/NumberText.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace platform {

std::optional<double> ParseStrictNumber(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  // Only spaces are trimmed, at both ends: "  -1.5e2 " becomes "-1.5e2", while a tab stays and
  // later fails the form check.
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  // Check the form first: from_chars would also take "inf", "nan" and long exponents alike.
  std::size_t i = 0;
  bool negative = false;
  // The sign is read and skipped here; bodyStart marks where from_chars will begin, after the
  // sign.
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  const std::size_t bodyStart = i;
  std::size_t digits = 0, points = 0;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9')
      ++digits;
    else if (text[i] == '.' && points == 0)
      ++points;
    else
      break;
  }
  // A lone "." or a lone sign has no digits and is refused, so "." and "-." give nullopt.
  if (digits == 0) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponentStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == exponentStart) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  // from_chars takes no "+" sign, so the sign is applied here.
  double value = 0;
  const std::string_view body = text.substr(bodyStart);
  const auto [end, error] = std::from_chars(body.data(), body.data() + body.size(), value);
  // A text that is out of range (too large, or not zero but rounding to zero) sets error. The form
  // check already kept out "inf" and "nan", so the isfinite test only guards the value.
  if (error != std::errc() || end != body.data() + body.size() || !std::isfinite(value))
    return std::nullopt;
  // The sign is applied after parsing, so "-0" comes back as negative zero and "+5" as 5.
  return negative ? -value : value;
}

}  // namespace platform
