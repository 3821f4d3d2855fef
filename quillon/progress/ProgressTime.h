// Progress time and arithmetic: the time texts the progress protocol and its two dialogs show,
// and the percentage and time-left arithmetic both share.
//
// Every "now" of the protocol and the dialogs comes from the application's clock
// (platform::UiServices::Now(), the system clock unless a test sets one it moves by hand), so
// that timed updates and estimates are deterministic under test.
//
// Time texts (local time, the system locale, as MyGeneralOperations' time blocks): a clock time
// is the locale's time with seconds (strftime %X), a short date the locale's date (%x), a time
// stamp the clock time, "," two blanks and the short date; the long date and long time are the
// same %x and %X (this platform's locales have no separate long forms).
//
// Whole seconds between two times are counted as second boundaries: both times are taken down
// to the second and subtracted (10:00:00.9 to 10:00:01.1 is one second).
//
// Percentage (single precision, float): fraction = number / count (0 when count <= 0),
// percentage = fraction * 100 rounded to two decimals, halves to even. PercentText writes it in
// its shortest form (at most 7 significant digits, no trailing zeros, no trailing separator)
// with the locale's decimal separator: 12.5, 50, 0.07.
//
// Estimate: total = elapsed * count / number to the nearest whole second, halves to even, in
// 64-bit integers (3,000,000 records after 716 s must not overflow as 32 bits would); a record
// number <= 0 gives total = elapsed. TimeLeftText writes left seconds as hours (no leading
// zeros) ":" minutes "00" ":" seconds "00"; a negative span (a clock set back) is written with
// a leading "-".
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace quillon {

using ProgressTimePoint = std::chrono::system_clock::time_point;

// Whole seconds from begin to end (second boundaries, see the head of this file).
std::int64_t WholeSecondsBetween(const ProgressTimePoint& begin, const ProgressTimePoint& end);

std::string ClockTimeText(const ProgressTimePoint& t);
std::string ShortDateText(const ProgressTimePoint& t);
std::string TimeStampText(const ProgressTimePoint& t);
std::string LongDateText(const ProgressTimePoint& t);
std::string LongTimeText(const ProgressTimePoint& t);

float ProgressFraction(std::int32_t number, std::int32_t count);
float ProgressPercentage(std::int32_t number, std::int32_t count);
std::string PercentText(float percentage);

std::int64_t EstimatedTotalSeconds(std::int64_t elapsed, std::int32_t number, std::int32_t count);
std::string TimeLeftText(std::int64_t leftSeconds);

}  // namespace quillon
