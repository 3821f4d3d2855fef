// Module MyGeneralOperations, elapsed-time blocks: the three closing lines of every job's log
// (plain text) and report (RTF): when the job began, when it ended, and how long it took.
//
// The span is the number of whole-second boundaries between the two times (both taken down to
// the second, then subtracted), in 64-bit arithmetic. The phrase starts at the largest unit
// above 0 and runs down to the seconds, parts joined by ", ": ‹1 hour, 2 minutes, 5 seconds...›,
// ‹1 day, 0 hours, 0 minutes, 0 seconds...›, ‹59 seconds...›, ‹0 seconds...›. A unit word is
// singular only for exactly 1. An end before the begin gives the phrase of the span's
// magnitude with "-" in front.
//
// Dates and times are local times in the system locale (std::locale(""), the classic "C"
// locale when the environment names none that is installed): the long date is the locale's
// date representation (strftime %x) and the long time its time representation (%X, which
// carries no zone). In the RTF block these texts are RTF-escaped ("\", "{", "}" escaped;
// Latin-1 characters as \'hh, others as \uN?).
//
// Both operations are top procedures of module "MyGeneralOperations": after a failure
// ReturnTimeElapsed returns empty text and ReturnTimeElapsedRTF the text as far as it was
// built.
#pragma once

#include <chrono>
#include <cstdint>
#include <locale>
#include <string>

#include "quillon/util/MyGeneralOperations_Module.h"

namespace quillon::MyGeneralOperations {

using TimePoint = std::chrono::system_clock::time_point;

// The system locale: std::locale(""), or the classic "C" locale when the environment names
// none that is installed. Shared with the progress dialogs' time and percentage texts.
std::locale SystemLocale();

// t, taken down to the second, as a local time in the system locale, written by a strftime
// format ("%x" the locale's date, "%X" its time with seconds and no zone). A time that cannot
// be converted to a local time raises InvalidArgument. Shared with the progress dialogs.
std::string LocalTimeText(const TimePoint& t, const char* format);

// "Analysis Began: " long date ";  " long time CRLF
// "Analysis Complete: " long date ";  " long time CRLF
// "Time Elapsed: " phrase CRLF CRLF
std::string ReturnTimeElapsed(const TimePoint& beginTime, const TimePoint& endTime);

// Three RTF lines, each ending in CRLF:
// "\b\fs<2 * fontSize> Analysis Began:\b0\i    <date> at <time>\par"
// "\b\i0 Analysis Complete:\b0\i    <date> at <time>\par"
// "\b\i0 Time Elapsed:\b0\i    <phrase>\par"
// fontSize is in points (RTF sizes are half points: 8 gives \fs16). The block leaves the size
// and italic as it set them.
std::string ReturnTimeElapsedRTF(const TimePoint& beginTime, const TimePoint& endTime,
                                 std::int32_t fontSize);

}  // namespace quillon::MyGeneralOperations
