/*
 * Turns clock readings into the locale texts and the percentage and time-left numbers that the
 * status bar and progress dialogs show. Every time text goes through LocalTimeText with a strftime
 * pattern, and PercentText takes its decimal separator from SystemLocale. The arithmetic functions
 * are pure: callers pass in elapsed seconds, which they get from WholeSecondsBetween on the
 * application's clock.
 */
#include "quillon/progress/ProgressTime.h"

#include <cmath>
#include <cstdio>
#include <locale>

#include "quillon/util/MyGeneralOperations_Time.h"

namespace quillon {
namespace {

// The time texts and the decimal separator come from the shared local-time helpers.
using MyGeneralOperations::LocalTimeText;
using MyGeneralOperations::SystemLocale;

}  // namespace

std::int64_t WholeSecondsBetween(const ProgressTimePoint& begin, const ProgressTimePoint& end) {
  using std::chrono::floor;
  using std::chrono::seconds;
  // Both ends are floored first, so 10:00:00.1 to 10:00:00.9 counts 0 seconds, and a later begin
  // gives a negative count.
  return static_cast<std::int64_t>((floor<seconds>(end) - floor<seconds>(begin)).count());
}

std::string ClockTimeText(const ProgressTimePoint& t) { return LocalTimeText(t, "%X"); }
std::string ShortDateText(const ProgressTimePoint& t) { return LocalTimeText(t, "%x"); }
std::string TimeStampText(const ProgressTimePoint& t) {
  return ClockTimeText(t) + ",  " + ShortDateText(t);
}
std::string LongDateText(const ProgressTimePoint& t) { return LocalTimeText(t, "%x"); }
std::string LongTimeText(const ProgressTimePoint& t) { return LocalTimeText(t, "%X"); }

float ProgressFraction(std::int32_t number, std::int32_t count) {
  if (count <= 0) return 0.0f;
  return static_cast<float>(static_cast<double>(number) / static_cast<double>(count));
}

float ProgressPercentage(std::int32_t number, std::int32_t count) {
  const float percentage = ProgressFraction(number, count) * 100.0f;
  // Two decimals, halves to even (the default rounding mode of nearbyint).
  const double scaled = std::nearbyint(static_cast<double>(percentage) * 100.0);
  return static_cast<float>(scaled / 100.0);
}

std::string PercentText(float percentage) {
  char buffer[64];
  // %g drops trailing zeros and a bare dot, so 50.0 prints "50" and 12.5 prints "12.5"; the loop
  // then swaps in the locale's separator.
  std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(percentage));
  std::string text = buffer;
  const char separator = std::use_facet<std::numpunct<char>>(SystemLocale()).decimal_point();
  for (char& c : text)
    if (c == '.') c = separator;
  return text;
}

std::int64_t EstimatedTotalSeconds(std::int64_t elapsed, std::int32_t number, std::int32_t count) {
  if (number <= 0) return elapsed;
  // elapsed fits 64 bits with room: |elapsed| < 2^33 for any date the clock gives, count < 2^31.
  const std::int64_t product = elapsed * static_cast<std::int64_t>(count);
  std::int64_t quotient = product / number;
  std::int64_t remainder = product % number;
  // Integer division truncates toward zero, so a negative quotient is moved down to keep the
  // remainder in [0, number): -10 / 3 becomes -4 remainder 2.
  if (remainder < 0) {  // floor division for a negative span
    remainder += number;
    quotient -= 1;
  }
  const std::int64_t twice = 2 * remainder;
  // 10 s after 3 of 8 records gives 80 / 3 = 26 remainder 2, and 4 > 3, so 27. A product of 3 over
  // 2 is 1 remainder 1, a tie with odd 1, so 2.
  if (twice > number || (twice == number && (quotient % 2) != 0)) quotient += 1;
  return quotient;
}

std::string TimeLeftText(std::int64_t leftSeconds) {
  const bool negative = leftSeconds < 0;
  // Negating in unsigned arithmetic keeps even the most negative 64-bit value's magnitude. 3725 s
  // prints 1:02:05, and -65 prints -0:01:05.
  const std::uint64_t magnitude = negative ? 0ULL - static_cast<std::uint64_t>(leftSeconds)
                                           : static_cast<std::uint64_t>(leftSeconds);
  const std::uint64_t hours = magnitude / 3600;
  const std::uint64_t minutes = (magnitude - hours * 3600) / 60;
  const std::uint64_t seconds = magnitude - hours * 3600 - minutes * 60;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s%llu:%02llu:%02llu", negative ? "-" : "",
                static_cast<unsigned long long>(hours), static_cast<unsigned long long>(minutes),
                static_cast<unsigned long long>(seconds));
  return buffer;
}

}  // namespace quillon
