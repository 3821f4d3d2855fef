// ReportText: how every job writes its report, one RTF text shown in frmReport_modal.
//
// A report is a fixed template of pieces joined by CRLF (the line breaks only keep copied text
// readable; RTF ignores them). The template carries placeholder words ("zzzFClass",
// "TimeSpentString", ...) that FillTemplate replaces when the job ends.
//
// Two rules keep what users and data name from breaking a report:
// - Text that comes from data or users (layer, field, spatial-reference, spheroid and element
//   names, paths, error descriptions) goes in through EscapeRtf: "\" "{" "}" become "\\" "\{"
//   "\}" (so a path shows with its backslashes as written), characters of code page 1252
//   beyond ASCII become \'hh, other characters \uN? (N the signed 16-bit UTF-16 unit, one per
//   unit of a surrogate pair, "?" the one-character fallback), a tab \tab and a line break
//   (CRLF, LF or CR) \line. The input is UTF-8; a byte that is not part of valid UTF-8 is taken
//   as a code page 1252 character. Other control characters are dropped.
// - FillTemplate replaces every placeholder of a template in one left-to-right pass: the text
//   inserted for one placeholder is never scanned again, so a layer named "zzzSpRef" or
//   "zzzFClass {x}\par" shows as written. Matching is exact and case-sensitive; where two
//   placeholders would match at one place the longer wins; a placeholder the template does not
//   hold is simply not found. Values given to FillTemplate are RTF: build them from the
//   pieces below and EscapeRtf.
//
// Pieces (exact texts): the header, the title opener, the rules (45 hyphens), heads, items
// ("  ** " text "\par"), numbered entries (seven blanks, number, "] ", entry, "\par"), the
// empty field list, problem items ("  ** OID Value = " oid "\par"), the time line and the end.
// StandardReportTemplate gives the 16-line success layout of the feature conversions;
// ProblemBlockTemplate the problem block (heading, "zzzRunningProblems", closing rule);
// FailureReport and CancellationReport the two reports a feature conversion returns instead
// of its success report.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillon::ReportText {

inline constexpr const char* kCrLf = "\r\n";

inline constexpr const char* kHeader =
    R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss\fcharset0 Arial;}})";
inline constexpr const char* kTitleOpener =
    R"({\*\generator Msftedit 5.41.15.1507;}\viewkind4\uc1\pard\qc\b\f0\fs16 )";
inline constexpr const char* kOpeningRule =
    R"(\pard ---------------------------------------------\par)";
inline constexpr const char* kSectionRule =
    R"(\b ---------------------------------------------\par)";
inline constexpr const char* kClosingRule =
    R"(\b ---------------------------------------------\b0\par)";
inline constexpr const char* kEmptyFieldList = R"(       <-- No Fields Selected -->\par)";
inline constexpr const char* kTimeLine = R"(\pard\qc TimeSpentString\par)";
inline constexpr const char* kEnd = "}";
// The feature conversions' problem heading (features with an empty shape are skipped).
inline constexpr const char* kEmptyGeometriesHeading =
    R"(\b Empty Geometries Found:\b0  These features were skipped in the analysis...\par)";

// The placeholder words (case matters).
inline constexpr const char* kFClass = "zzzFClass";
inline constexpr const char* kDoAll = "zzzDoAll";
inline constexpr const char* kFieldReport = "zzzFieldReport";
inline constexpr const char* kFilename = "zzzFilename";
inline constexpr const char* kFileWorkspace = "zzzFileWorkspace";
inline constexpr const char* kSpRef = "zzzSpRef";
inline constexpr const char* kNumRecs = "zzzNumRecs";
inline constexpr const char* kProbReport = "zzzProbReport";
inline constexpr const char* kRunningProblems = "zzzRunningProblems";
inline constexpr const char* kLabelReport = "zzzLabelReport";
inline constexpr const char* kTimeSpent = "TimeSpentString";

// Plain UTF-8 text from data or users as RTF (see the head of this file).
std::string EscapeRtf(std::string_view text);

// One placeholder and the RTF that replaces it.
using Replacement = std::pair<std::string, std::string>;
// The template with every occurrence of every placeholder replaced in one pass. Empty
// placeholder words are ignored.
std::string FillTemplate(std::string_view reportTemplate, const std::vector<Replacement>& values);

// Titles (RTF, the job's fixed words as given): "<words> Successful:", "<words> Complete:",
// "!!!  <words> Failed  !!!".
std::string SuccessTitle(std::string_view jobWords);
std::string CompleteTitle(std::string_view jobWords);
std::string FailedTitle(std::string_view jobWords);
// Title opener + title + "\par".
std::string TitleLine(std::string_view title);
// words + ":\b0\par".
std::string SectionHead(std::string_view words);
// "  ** " + itemRtf + "\par".
std::string Item(std::string_view itemRtf);
// Seven blanks + number + "] " + entryRtf + "\par".
std::string NumberedEntry(std::int32_t number, std::string_view entryRtf);
// "  ** OID Value = " + oid + "\par".
std::string ProblemItem(std::int64_t oid);
// The value of "zzzFieldReport": one numbered entry per name (escaped), each followed by
// CRLF, or the empty field list when there are none.
std::string FieldReport(const std::vector<std::string>& fieldNames);
// "Spatial Reference:  " + the escaped name.
std::string SpatialReferenceText(std::string_view name);

// The success layout of the feature conversions, lines 1 to 16, placeholders in place.
std::string StandardReportTemplate(std::string_view title);
// A problem block: headingRtf, CRLF, "zzzRunningProblems", CRLF, closing rule, CRLF.
std::string ProblemBlockTemplate(std::string_view headingRtf);
// The value of "zzzProbReport": the block with its "zzzRunningProblems" replaced by the problem
// items (each followed by CRLF) when there are any, otherwise empty text.
std::string ProblemReport(std::string_view headingRtf, const std::string& problemItems);

// The failure report of a feature conversion. The module and engine names are the system's;
// the description is escaped; the report shows "Analyzing Record #" and the engine's running
// record number less one, then outputRtf (lines ending in CRLF that say what the failed run
// left behind; empty text for none) before the closing brace.
std::string FailureReport(std::string_view jobWords, std::string_view moduleName,
                          std::string_view engineName, std::int32_t lineNumber,
                          std::int32_t errorNumber, std::string_view description,
                          std::int64_t runningRecordNumber, std::string_view outputRtf = {});
// The output lines of a failure report (FailureReport's outputRtf) for the class a failed run
// created: "Partial output saved to <path>" and "Contains <n><noun>". `commit` writes what the
// run inserted and gives the class's feature count; when it raises, the lines also say that the
// rows written last could not be saved, and `recount` gives what the class holds. When that
// raises too, the class cannot be read and is not named as saved output: the lines say that no
// readable output was saved there, and why.
std::string PartialOutputText(std::string_view outputPath, std::string_view noun,
                              const std::function<std::int32_t()>& commit,
                              const std::function<std::int32_t()>& recount);
// The cancellation report: the record number at which the job stopped, the output path
// (escaped) and the problem block so far (ProblemReport; empty text when none).
std::string CancellationReport(std::int64_t recordNumber, std::string_view outputPath,
                               std::string_view problemReport);

}  // namespace quillon::ReportText
