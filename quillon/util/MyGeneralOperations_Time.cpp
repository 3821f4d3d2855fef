/*
 * Builds a job's closing time block in plain text and in RTF. Dates and times come from
 * LocalTimeText in SystemLocale, and the span comes from ElapsedPhrase. The RTF version fills a
 * template's placeholders through ReplaceAll, escaping the date and time texts with RtfEscape. Its
 * result lives outside RunProcedure, so whatever was assigned before a failure is returned.
 */
#include "quillon/util/MyGeneralOperations_Time.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/core/Error.h"
#include "platform/core/Utf8.h"
#include "quillon/errors/ErrorHandling.h"

namespace quillon::MyGeneralOperations {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

constexpr const char* kCrLf = "\r\n";

std::string LongDate(const TimePoint& t) { return LocalTimeText(t, "%x"); }
std::string LongTime(const TimePoint& t) { return LocalTimeText(t, "%X"); }

// The unit word follows the count directly, so each word carries its own leading space.
std::string Unit(long long count, const char* singular, const char* plural) {
  return std::to_string(count) + (count == 1 ? singular : plural);
}

std::string ElapsedPhrase(const TimePoint& beginTime, const TimePoint& endTime) {
  using std::chrono::floor;
  using std::chrono::seconds;
  // Flooring each time first counts the second boundaries crossed: 10:00:00.9 to 10:00:01.1 gives
  // 1 although only 0.2 s passed.
  const long long span = (floor<seconds>(endTime) - floor<seconds>(beginTime)).count();
  // The magnitude is negated in unsigned arithmetic so that the smallest long long does not
  // overflow.
  const unsigned long long magnitude = span < 0 ? 0ULL - static_cast<unsigned long long>(span)
                                                : static_cast<unsigned long long>(span);
  const auto days = static_cast<long long>(magnitude / 86400);
  const auto hours = static_cast<long long>(magnitude % 86400 / 3600);
  const auto minutes = static_cast<long long>(magnitude % 3600 / 60);
  const auto secs = static_cast<long long>(magnitude % 60);
  std::string phrase = span < 0 ? "-" : "";
  if (days > 0) phrase += Unit(days, " day", " days") + ", ";
  // The conditions cascade so that a zero unit between nonzero ones still shows: 3605 s gives ‹1
  // hour, 0 minutes, 5 seconds...›.
  if (days > 0 || hours > 0) phrase += Unit(hours, " hour", " hours") + ", ";
  if (days > 0 || hours > 0 || minutes > 0) phrase += Unit(minutes, " minute", " minutes") + ", ";
  phrase += Unit(secs, " second...", " seconds...");
  return phrase;
}

// RTF text for text of this system: "\", "{" and "}" escaped; code points 0x80..0xFF as \'hh
// (Latin-1 equals cp1252 there), larger ones as \uN? (N signed 16-bit, UTF-16 pairs beyond
// U+FFFF); bytes that are not UTF-8 as \'hh.
std::string RtfEscape(const std::string& text) {
  static const char* const hex = "0123456789abcdef";
  std::string escaped;
  for (std::size_t at = 0; at < text.size();) {
    const platform::Utf8Unit unit = platform::DecodeUtf8(text, at);
    // A byte that is not UTF-8 stands for itself.
    unsigned long code = unit.valid ? unit.codePoint : static_cast<unsigned char>(text[at]);
    at += unit.length;
    if (code == '\\' || code == '{' || code == '}') {
      escaped.push_back('\\');
      escaped.push_back(static_cast<char>(code));
      continue;
    }
    if (code < 0x80) {
      escaped.push_back(static_cast<char>(code));
      continue;
    }
    if (code <= 0xFF) {
      // For example, é (U+00E9) is written ‹\'e9›.
      escaped += std::string("\\'") + hex[code >> 4] + hex[code & 15];
      continue;
    }
    std::vector<unsigned long> units;
    if (code > 0xFFFF) {
      code -= 0x10000;
      // Beyond U+FFFF the code point becomes a UTF-16 pair: U+1F600 gives 0xD83D and 0xDE00.
      units = {0xD800 + (code >> 10), 0xDC00 + (code & 0x3FF)};
    } else {
      units = {code};
    }
    for (unsigned long unit16 : units) {
      const long value =
          unit16 > 0x7FFF ? static_cast<long>(unit16) - 0x10000 : static_cast<long>(unit16);
      escaped += "\\u" + std::to_string(value) + "?";
    }
  }
  return escaped;
}

// Replaces every placeholder of the template in one pass: inserted text is never scanned again.
std::string ReplaceAll(const std::string& text,
                       const std::vector<std::pair<std::string, std::string>>& replacements) {
  std::string result;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    for (const auto& [placeholder, value] : replacements) {
      if (text.compare(i, placeholder.size(), placeholder) == 0) {
        // The scan jumps past the placeholder in the template, so a value that holds a placeholder
        // is never replaced again.
        result += value;
        i += placeholder.size();
        replaced = true;
        break;
      }
    }
    if (!replaced) result.push_back(text[i++]);
  }
  return result;
}

}  // namespace

std::locale SystemLocale() {
  try {
    // std::locale("") throws runtime_error when the environment names a locale that cannot be
    // built.
    return std::locale("");
  } catch (const std::runtime_error&) {
    return std::locale::classic();
  }
}

std::string LocalTimeText(const TimePoint& t, const char* format) {
  const std::time_t seconds =
      std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(t));
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr)
    platform::Raise(platform::ErrorNumber::InvalidArgument,
                    "Invalid procedure call or argument: the time cannot be shown as a local time");
  std::ostringstream out;
  out.imbue(SystemLocale());
  out << std::put_time(&local, format);
  return out.str();
}

std::string ReturnTimeElapsed(const TimePoint& beginTime, const TimePoint& endTime) {
  return RunProcedure({"ReturnTimeElapsed", kModule, Role::Top}, std::string(), [&] {
    return "Analysis Began: " + LongDate(beginTime) + ";  " + LongTime(beginTime) + kCrLf +
           "Analysis Complete: " + LongDate(endTime) + ";  " + LongTime(endTime) + kCrLf +
           "Time Elapsed: " + ElapsedPhrase(beginTime, endTime) + kCrLf + kCrLf;
  });
}

std::string ReturnTimeElapsedRTF(const TimePoint& beginTime, const TimePoint& endTime,
                                 std::int32_t fontSize) {
  std::string result;
  RunProcedure({"ReturnTimeElapsedRTF", kModule, Role::Top}, [&] {
    result = std::string("\\b\\fszzzFontSizezzz Analysis Began:\\b0\\i    zzzTimeBeganzzz\\par") +
             kCrLf + "\\b\\i0 Analysis Complete:\\b0\\i    zzzTimeEndzzz\\par" + kCrLf +
             "\\b\\i0 Time Elapsed:\\b0\\i    zzzTimeElapsedzzz\\par" + kCrLf;
    const std::vector<std::pair<std::string, std::string>> replacements = {
        {"zzzFontSizezzz", std::to_string(static_cast<long long>(fontSize) * 2)},
        {"zzzTimeBeganzzz", RtfEscape(LongDate(beginTime) + " at " + LongTime(beginTime))},
        {"zzzTimeEndzzz", RtfEscape(LongDate(endTime) + " at " + LongTime(endTime))},
        {"zzzTimeElapsedzzz", ElapsedPhrase(beginTime, endTime)},
    };
    result = ReplaceAll(result, replacements);
  });
  return result;
}

}  // namespace quillon::MyGeneralOperations
