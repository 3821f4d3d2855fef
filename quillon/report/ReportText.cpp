/*
 * Builds the RTF text of job reports from fixed pieces. EscapeRtf turns text from data or users
 * into RTF, and FillTemplate substitutes placeholder words in a template in one pass. The title,
 * item and entry helpers only concatenate pieces; StandardReportTemplate and ProblemBlockTemplate
 * yield templates that still hold placeholders, which ProblemReport and the caller fill.
 * FailureReport, PartialOutputText and CancellationReport return finished text, passing
 * descriptions and paths through EscapeRtf.
 */
#include "quillon/report/ReportText.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/core/Utf8.h"

namespace quillon::ReportText {
namespace {

// The characters that code page 1252 puts at 0x80 to 0x9F (0 where it has none).
constexpr std::array<char32_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The code page 1252 byte of a character beyond ASCII; -1 when the code page has none.
int Cp1252Byte(char32_t c) {
  // Code points 0xA0 to 0xFF keep their value as the byte, so U+00E9 becomes byte 0xE9; only the
  // 0x80 to 0x9F range needs the table search below.
  if (c >= 0xA0 && c <= 0xFF) return static_cast<int>(c);
  // Entry i of the table stands for byte 0x80 + i; zero entries are skipped so they never match a
  // character.
  for (std::size_t i = 0; i < kCp1252High.size(); ++i)
    if (kCp1252High[i] != 0 && kCp1252High[i] == c) return static_cast<int>(0x80 + i);
  return -1;
}

void AppendHexByte(std::string& out, int byte) {
  char buffer[8];
  // Masking keeps the value to two hex digits, so byte 0xE9 gives the four characters \'e9.
  std::snprintf(buffer, sizeof buffer, "\\'%02x", byte & 0xFF);
  out += buffer;
}

void AppendUnicodeUnit(std::string& out, char32_t unit) {
  // RTF wants a signed 16-bit number, so units above 0x7FFF wrap negative: 0xD83D gives 55357 -
  // 65536 = -10179.
  const int value = unit > 0x7FFF ? static_cast<int>(unit) - 0x10000 : static_cast<int>(unit);
  out += "\\u" + std::to_string(value) + "?";
}

void AppendCharacter(std::string& out, char32_t c) {
  const int cp1252 = Cp1252Byte(c);
  if (cp1252 >= 0) {
    AppendHexByte(out, cp1252);
  } else if (c > 0xFFFF) {
    const char32_t v = c - 0x10000;
    AppendUnicodeUnit(out, 0xD800 + (v >> 10));
    AppendUnicodeUnit(out, 0xDC00 + (v & 0x3FF));
  } else {
    AppendUnicodeUnit(out, c);
  }
}

}  // namespace

std::string EscapeRtf(std::string_view text) {
  std::string out;
  // Reserves room for about one extra byte per eight; more escapes simply reallocate.
  out.reserve(text.size() + text.size() / 8);
  std::size_t pos = 0;
  while (pos < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    // ASCII is handled without decoding, and pos advances first so the CR branch can look at the
    // following byte.
    if (c < 0x80) {
      ++pos;
      if (c == '\\' || c == '{' || c == '}') {
        out += '\\';
        out += static_cast<char>(c);
      } else if (c == '\t') {
        out += "\\tab ";
      } else if (c == '\r') {
        // A CR directly followed by LF is consumed together, so CRLF yields one \line instead of
        // two.
        if (pos < text.size() && text[pos] == '\n') ++pos;
        out += "\\line ";
      } else if (c == '\n') {
        out += "\\line ";
      } else if (c >= 0x20 && c < 0x7F) {
        out += static_cast<char>(c);
      }
      // Other control characters (and DEL) are dropped.
      continue;
    }
    // Bytes of 0x80 and above go to the UTF-8 decoder, whose length says how many bytes to step
    // over.
    const platform::Utf8Unit unit = platform::DecodeUtf8(text, pos);
    pos += unit.length;
    if (unit.valid) {
      AppendCharacter(out, unit.codePoint);
    } else {
      // Not UTF-8: the byte itself, read as code page 1252.
      const char32_t asCp1252 = c >= 0xA0 ? c : kCp1252High[c - 0x80];
      if (asCp1252 != 0) AppendHexByte(out, c);
    }
  }
  return out;
}

std::string FillTemplate(std::string_view reportTemplate, const std::vector<Replacement>& values) {
  // Longest words first, so that the longer of two words matching at one place wins.
  std::vector<const Replacement*> ordered;
  for (const Replacement& value : values)
    if (!value.first.empty()) ordered.push_back(&value);
  // stable_sort keeps the callers' order among words of equal length, so of two identical words
  // the first given wins.
  std::stable_sort(ordered.begin(), ordered.end(), [](const Replacement* a, const Replacement* b) {
    return a->first.size() > b->first.size();
  });
  std::string out;
  out.reserve(reportTemplate.size());
  std::size_t pos = 0;
  while (pos < reportTemplate.size()) {
    const Replacement* found = nullptr;
    for (const Replacement* candidate : ordered) {
      // When fewer characters than the word remain, compare sees only the rest, which cannot equal
      // the word, so a cut-off placeholder at the end stays as text.
      if (reportTemplate.compare(pos, candidate->first.size(), candidate->first) == 0) {
        found = candidate;
        break;
      }
    }
    if (found != nullptr) {
      out += found->second;
      // The scan resumes after the placeholder in the template, not in the inserted value, so
      // inserted text is never searched again.
      pos += found->first.size();
    } else {
      out += reportTemplate[pos++];
    }
  }
  return out;
}

std::string SuccessTitle(std::string_view jobWords) {
  return std::string(jobWords) + " Successful:";
}

std::string CompleteTitle(std::string_view jobWords) {
  return std::string(jobWords) + " Complete:";
}

std::string FailedTitle(std::string_view jobWords) {
  return "!!!  " + std::string(jobWords) + " Failed  !!!";
}

std::string TitleLine(std::string_view title) {
  return std::string(kTitleOpener) + std::string(title) + "\\par";
}

std::string SectionHead(std::string_view words) { return std::string(words) + ":\\b0\\par"; }

std::string Item(std::string_view itemRtf) { return "  ** " + std::string(itemRtf) + "\\par"; }

std::string NumberedEntry(std::int32_t number, std::string_view entryRtf) {
  return "       " + std::to_string(number) + "] " + std::string(entryRtf) + "\\par";
}

std::string ProblemItem(std::int64_t oid) {
  return "  ** OID Value = " + std::to_string(oid) + "\\par";
}

std::string FieldReport(const std::vector<std::string>& fieldNames) {
  // The empty-list piece has no trailing CRLF, unlike each numbered entry.
  if (fieldNames.empty()) return kEmptyFieldList;
  std::string out;
  std::int32_t number = 0;
  // Numbering starts at 1: {"A", "B"} gives "       1] A\par" and "       2] B\par", each followed
  // by CRLF.
  for (const std::string& name : fieldNames)
    out += NumberedEntry(++number, EscapeRtf(name)) + kCrLf;
  return out;
}

std::string SpatialReferenceText(std::string_view name) {
  return "Spatial Reference:  " + EscapeRtf(name);
}

std::string StandardReportTemplate(std::string_view title) {
  const std::string lines[] = {
      kHeader,
      TitleLine(title),
      kOpeningRule,
      SectionHead("Input Parameters"),
      Item(std::string("Input Feature Layer: ") + kFClass),
      Item(kDoAll),
      Item("Fields to Include:"),
      kFieldReport,
      kSectionRule,
      SectionHead("Output"),
      Item(kFilename),
      Item(kSpRef),
      Item(kNumRecs),
      kClosingRule,
  };
  std::string out;
  for (const std::string& line : lines) out += line + kCrLf;
  // The problem placeholder gets no CRLF of its own, since a filled problem block ends with one
  // and an empty one should leave no blank line.
  return out + kProbReport + kTimeLine + kCrLf + kEnd;
}

std::string ProblemBlockTemplate(std::string_view headingRtf) {
  return std::string(headingRtf) + kCrLf + kRunningProblems + kCrLf + kClosingRule + kCrLf;
}

std::string ProblemReport(std::string_view headingRtf, const std::string& problemItems) {
  // Without problem items the result is empty, so the zzzProbReport placeholder vanishes from the
  // report.
  if (problemItems.empty()) return {};
  return FillTemplate(ProblemBlockTemplate(headingRtf), {{kRunningProblems, problemItems}});
}

std::string FailureReport(std::string_view jobWords, std::string_view moduleName,
                          std::string_view engineName, std::int32_t lineNumber,
                          std::int32_t errorNumber, std::string_view description,
                          std::int64_t runningRecordNumber, std::string_view outputRtf) {
  const std::string lines[] = {
      kHeader,
      TitleLine(FailedTitle(jobWords)),
      R"(\pard ---------------------------------------------\b0\par)",
      "Module = " + std::string(moduleName) + "\\par",
      "Function = " + std::string(engineName) + "\\par",
      "Line Number = " + std::to_string(lineNumber) + "\\par",
      "Error " + std::to_string(errorNumber) + ":  " + EscapeRtf(description) + "\\par",
      R"(----------------------------------------------------------\par)",
      "Analyzing Record #" + std::to_string(runningRecordNumber - 1) + "\\par",
  };
  std::string out;
  for (const std::string& line : lines) out += line + kCrLf;
  // outputRtf goes between the record line and the closing brace, so it must supply its own line
  // endings.
  return out + std::string(outputRtf) + kEnd;
}

std::string PartialOutputText(std::string_view outputPath, std::string_view noun,
                              const std::function<std::int32_t()>& commit,
                              const std::function<std::int32_t()>& recount) {
  std::string lost;
  std::int32_t count = 0;
  try {
    count = commit();
  } catch (const std::exception& flushError) {
    lost = "The rows written last could not be saved: " + EscapeRtf(flushError.what()) + "\\par" +
           kCrLf;
    try {
      // Only reached when commit raised; the lost-rows line then precedes the count line in the
      // result.
      count = recount();
    } catch (const std::exception& readError) {
      // With both calls failing the path is not reported as saved output; only the two failure
      // explanations are returned.
      return lost + "No readable output was saved to " + EscapeRtf(outputPath) + ": " +
             EscapeRtf(readError.what()) + "\\par" + kCrLf;
    }
  }
  // noun follows the number directly, so it has to bring its own leading blank.
  return "Partial output saved to " + EscapeRtf(outputPath) + "\\par" + kCrLf + lost + "Contains " +
         std::to_string(count) + std::string(noun) + "\\par" + kCrLf;
}

std::string CancellationReport(std::int64_t recordNumber, std::string_view outputPath,
                               std::string_view problemReport) {
  std::string out = std::string(kHeader) + kCrLf;
  out += std::string(kTitleOpener) + "Exited Function Prematurely at Record " +
         std::to_string(recordNumber) + "\\par" + kCrLf;
  out += "Partial output saved to " + EscapeRtf(outputPath) + "\\par" + kCrLf;
  // The CRLF follows even when the problem report is empty text.
  out += std::string(problemReport) + kCrLf;
  return out + kEnd;
}

}  // namespace quillon::ReportText
