/*
 * Checks the RTF text builders of ReportText by rendering their output with RtfToDocument and
 * comparing visible lines, formats or exact bytes. EscapeRtf makes data text safe for RTF, and
 * FillTemplate puts escaped values and ready RTF pieces into the placeholders of
 * StandardReportTemplate. FieldReport, ProblemReport and ProblemItem build the sections that go
 * into those placeholders. Failure and cancellation reports are built whole by their own functions
 * and checked the same way. The fixture starts a Qt application before each test, since rendering
 * needs one.
 */
#include "quillon/report/ReportText.h"

#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextDocument>
#include <chrono>
#include <string>
#include <vector>

#include "quillon/dialogs/RtfReader.h"
#include "quillon/util/MyGeneralOperations_Time.h"
#include "support/QtTestApplication.h"

namespace quillon {
namespace {

using namespace ReportText;

class ReportTextTest : public ::testing::Test {
 protected:
  void SetUp() override { test::EnsureQtApplication(); }

  // The visible lines of a rendered report (blocks, the empty last one dropped).
  static std::vector<std::string> Lines(const std::string& rtf) {
    auto document = RtfToDocument(rtf);
    std::vector<std::string> lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
      lines.push_back(block.text().toStdString());
    // A document ends with an empty block after a final \par, and only one such block is dropped,
    // so a second empty line stays visible (see lines[20] below).
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }

  // A finished success report of a feature conversion, values as a job passes them.
  static std::string ConversionReport(const std::string& layer, const std::string& path,
                                      const std::vector<std::string>& fields,
                                      const std::string& problems) {
    // The start and end are 65 seconds apart, which gives "1 minute, 5 seconds" in the time line
    // checked below; the start is the clock's epoch, so its text is not compared.
    const std::string time = MyGeneralOperations::ReturnTimeElapsedRTF(
        std::chrono::system_clock::time_point{},
        std::chrono::system_clock::time_point{} + std::chrono::seconds(65), 8);
    // Only data text (layer, path) goes through EscapeRtf; the other values are already RTF or
    // plain text with no special characters, as a job passes them.
    return FillTemplate(StandardReportTemplate(SuccessTitle("Polygons to Label Points")),
                        {{kProbReport, ProblemReport(kEmptyGeometriesHeading, problems)},
                         {kFieldReport, FieldReport(fields)},
                         {kFClass, EscapeRtf(layer)},
                         {kSpRef, SpatialReferenceText("WGS 1984")},
                         {kDoAll, "Convert All Records (n = 12)"},
                         {kFilename, EscapeRtf(path)},
                         {kNumRecs, "Contains 10 label points"},
                         {kTimeSpent, time}});
  }
};

TEST_F(ReportTextTest, EscapingOfDataText) {
  struct Case {
    const char* text;
    const char* rtf;
  } cases[] = {
      {"plain name_1", "plain name_1"},
      {R"(C:\Data\out.shp)", R"(C:\\Data\\out.shp)"},
      {R"(zzzFClass {x}\par)", R"(zzzFClass \{x\}\\par)"},
      {"caf\u00e9 \u20ac \u0153", R"(caf\'e9 \'80 \'9c)"},  // cp1252 beyond Latin-1 too
      {"\u0394\u03bb \u4e2d", R"(\u916?\u955? \u20013?)"},  // outside cp1252
      {"\uff21", R"(\u-223?)"},                             // above 0x7FFF: negative
      {"\U0001F639", R"(\u-10179?\u-8647?)"},               // a surrogate pair
      {"a\tb\r\nc\nd\re", R"(a\tab b\line c\line d\line e)"},
      {"bad\xff\x81 byte\x01", R"(bad\'ff byte)"},  // not UTF-8: cp1252 byte or dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EscapeRtf(c.text), c.rtf);
  }
}

TEST_F(ReportTextTest, EscapedTextReadsBackAsWritten) {
  const char* texts[] = {R"(zzzFClass {x}\par)", R"(\\server\share\{dir}\a.gdb)",
                         "\u00c5ngstr\u00f6m \u2013 \u0141\u00f3d\u017a \u6771\u4eac \U0001F30D"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    auto document =
        RtfToDocument(std::string("{\\rtf1\\ansi\\ansicpg1252\\uc1 ") + EscapeRtf(text) + "}");
    EXPECT_EQ(document->toPlainText().toStdString(), text);
  }
}

TEST_F(ReportTextTest, OnePassNeverRescansInsertedText) {
  // Done one placeholder after another, the layer name below would turn into the spatial
  // reference and its "\par" would break the line.
  const std::string report =
      FillTemplate("A=zzzFClass;B=zzzSpRef;C=zzzFClass",
                   {{kFClass, EscapeRtf(R"(zzzSpRef zzzFClass {x}\par)")}, {kSpRef, "S"}});
  // Both zzzFClass get the same escaped name, and the zzzSpRef inside that name stays as written
  // because inserted text is not searched again.
  EXPECT_EQ(report, R"(A=zzzSpRef zzzFClass \{x\}\\par;B=S;C=zzzSpRef zzzFClass \{x\}\\par)");
  // Case matters, the longer of two words at one place wins, and absent words are not found.
  EXPECT_EQ(FillTemplate("zzzfclass zzzFileWorkspace zzzFilename zzzLabelReport",
                         {{kFilename, "N"}, {kFileWorkspace, "W"}, {kFClass, "F"}}),
            "zzzfclass W N zzzLabelReport");
  EXPECT_EQ(FillTemplate("", {{kFClass, "F"}}), "");
  // A map entry with an empty key changes nothing.
  EXPECT_EQ(FillTemplate("x", {{"", "never"}}), "x");
}

// The template is compared byte for byte. Its placeholders stay in it for FillTemplate, \fs16 sets
// 8-point text in half points, and lines end in CRLF.
TEST_F(ReportTextTest, StandardLayoutIsExact) {
  const std::string expected =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 "
      "Arial;}}\r\n"
      "{\\*\\generator Msftedit 5.41.15.1507;}\\viewkind4\\uc1\\pard\\qc\\b\\f0\\fs16 "
      "Vertices Successful:\\par\r\n"
      "\\pard ---------------------------------------------\\par\r\n"
      "Input Parameters:\\b0\\par\r\n"
      "  ** Input Feature Layer: zzzFClass\\par\r\n"
      "  ** zzzDoAll\\par\r\n"
      "  ** Fields to Include:\\par\r\n"
      "zzzFieldReport\r\n"
      "\\b ---------------------------------------------\\par\r\n"
      "Output:\\b0\\par\r\n"
      "  ** zzzFilename\\par\r\n"
      "  ** zzzSpRef\\par\r\n"
      "  ** zzzNumRecs\\par\r\n"
      "\\b ---------------------------------------------\\b0\\par\r\n"
      "zzzProbReport\\pard\\qc TimeSpentString\\par\r\n"
      "}";
  EXPECT_EQ(StandardReportTemplate(SuccessTitle("Vertices")), expected);
  EXPECT_EQ(CompleteTitle("Build Polygons Function"), "Build Polygons Function Complete:");
  EXPECT_EQ(FailedTitle("Vertices"), "!!!  Vertices Failed  !!!");
  EXPECT_EQ(FieldReport({"Name", "Area{2}"}),
            "       1] Name\\par\r\n       2] Area\\{2\\}\\par\r\n");
  // With no fields, one notice line stands in for the numbered list.
  EXPECT_EQ(FieldReport({}), "       <-- No Fields Selected -->\\par");
  EXPECT_EQ(ProblemItem(42), "  ** OID Value = 42\\par");
  // No problem items give no problem section at all, not a heading with nothing under it;
  // NoProblemsNoSectionAndFieldsNumbered relies on this.
  EXPECT_EQ(ProblemReport(kEmptyGeometriesHeading, ""), "");
}

TEST_F(ReportTextTest, ConversionReportRendersItsTemplate) {
  const std::string rtf = ConversionReport(R"(zzzFClass {x}\par)", R"(C:\Data\out.shp)", {},
                                           ProblemItem(3) + kCrLf + ProblemItem(17) + kCrLf);
  // No placeholder may be left unfilled in the finished report.
  EXPECT_EQ(rtf.find("zzzProbReport"), std::string::npos);
  EXPECT_EQ(rtf.find("TimeSpentString"), std::string::npos);
  EXPECT_EQ(rtf.find("zzzRunningProblems"), std::string::npos);
  const std::vector<std::string> lines = Lines(rtf);
  // The time block ends in its own "\par", so the time line's "\par" leaves one empty line.
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[20], "");
  const std::string hyphens(45, '-');
  const std::vector<std::string> head = {
      "Polygons to Label Points Successful:",
      hyphens,
      "Input Parameters:",
      R"(  ** Input Feature Layer: zzzFClass {x}\par)",
      "  ** Convert All Records (n = 12)",
      "  ** Fields to Include:",
      "       <-- No Fields Selected -->",
      hyphens,
      "Output:",
      R"(  ** C:\Data\out.shp)",
      "  ** Spatial Reference:  WGS 1984",
      "  ** Contains 10 label points",
      hyphens,
      // "\\b0" takes one of the two blanks after it as its delimiter.
      "Empty Geometries Found: These features were skipped in the analysis...",
      "  ** OID Value = 3",
      "  ** OID Value = 17",
      hyphens,
  };
  for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i], head[i]) << i;
  // Only the prefix is checked, as this test does not fix the start time's text.
  EXPECT_EQ(lines[17].rfind("Analysis Began:   ", 0), 0u) << lines[17];
  EXPECT_EQ(lines[19], "Time Elapsed:   1 minute, 5 seconds...");

  // Look: the title bold and centred at 8 points, items not bold, the time block centred.
  auto document = RtfToDocument(rtf);
  const QTextBlock title = document->firstBlock();
  EXPECT_TRUE(title.blockFormat().alignment() & Qt::AlignHCenter);
  EXPECT_EQ(title.begin().fragment().charFormat().fontWeight(), QFont::Bold);
  // \fs16 in the template is 16 half-points, so 8 points.
  EXPECT_DOUBLE_EQ(title.begin().fragment().charFormat().fontPointSize(), 8.0);
  const QTextBlock rule = title.next();
  EXPECT_FALSE(rule.blockFormat().alignment() & Qt::AlignHCenter);
  EXPECT_EQ(rule.begin().fragment().charFormat().fontWeight(), QFont::Bold);
  // Block 3 is the layer line, the first item under Input Parameters.
  const QTextBlock item = document->findBlockByNumber(3);
  EXPECT_NE(item.begin().fragment().charFormat().fontWeight(), QFont::Bold);
  // Block 19 is the Time Elapsed line, inside the centred time block.
  EXPECT_TRUE(document->findBlockByNumber(19).blockFormat().alignment() & Qt::AlignHCenter);
}

TEST_F(ReportTextTest, NoProblemsNoSectionAndFieldsNumbered) {
  const std::vector<std::string> lines =
      Lines(ConversionReport("Parcels", "/data/out.shp", {"NAME", "Zone"}, ""));
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[6], "       1] NAME");
  EXPECT_EQ(lines[7], "       2] Zone");
  EXPECT_EQ(lines[13], std::string(45, '-'));
  EXPECT_EQ(lines[14].rfind("Analysis Began:   ", 0), 0u) << lines[14];
}

TEST_F(ReportTextTest, FailureAndCancellationReports) {
  const std::string failure = FailureReport("Vertices", "modCreateVertices", "ConvertToVertices",
                                            212, 91, R"(Object {not} set in C:\x)", 8);
  const std::vector<std::string> failureLines = Lines(failure);
  const std::vector<std::string> expectedFailure = {
      "!!!  Vertices Failed  !!!",  std::string(45, '-'),
      "Module = modCreateVertices", "Function = ConvertToVertices",
      "Line Number = 212",          R"(Error 91:  Object {not} set in C:\x)",
      std::string(58, '-'),         "Analyzing Record #7",
  };
  EXPECT_EQ(failureLines, expectedFailure);

  const std::string problems = ProblemReport(kEmptyGeometriesHeading, ProblemItem(5) + kCrLf);
  const std::string cancelled = CancellationReport(40, R"(D:\out\{new}.shp)", problems);
  const std::vector<std::string> cancelLines = Lines(cancelled);
  // Five lines: the exit line, the partial-output line, then the problem section's heading, item
  // and rule.
  ASSERT_EQ(cancelLines.size(), 5u);
  EXPECT_EQ(cancelLines[0], "Exited Function Prematurely at Record 40");
  EXPECT_EQ(cancelLines[1], R"(Partial output saved to D:\out\{new}.shp)");
  EXPECT_EQ(cancelLines[3], "  ** OID Value = 5");
  auto document = RtfToDocument(cancelled);
  EXPECT_TRUE(document->firstBlock().blockFormat().alignment() & Qt::AlignHCenter);
  const std::string noProblems = CancellationReport(40, "/o.shp", "");
  // Without problems the report ends with an empty line before the closing brace and renders as
  // just its two message lines.
  EXPECT_EQ(noProblems.substr(noProblems.size() - 5), "\r\n\r\n}");
  EXPECT_EQ(Lines(noProblems).size(), 2u);
}

// Every report keeps its lines apart with CRLF, and its last line is the closing brace alone,
// with nothing after it; no line ends in a bare LF or CR.
TEST_F(ReportTextTest, EveryLineEndsInCrLfButTheClosingBrace) {
  const std::string problems = ProblemReport(kEmptyGeometriesHeading, ProblemItem(5) + kCrLf);
  const struct {
    const char* name;
    std::string rtf;
  } reports[] = {
      {"success", ConversionReport("Parcels", "/o.shp", {"NAME"}, ProblemItem(3) + kCrLf)},
      {"success without fields or problems", ConversionReport("Parcels", "/o.shp", {}, "")},
      {"failure", FailureReport("Vertices", "modCreateVertices", "ConvertToVertices", 212, 91,
                                "Object not set", 8)},
      {"failure that says what it left",
       FailureReport("Vertices", "modCreateVertices", "ConvertToVertices", 212, 91,
                     "Object not set", 8, "  ** Partial output:  /o.shp\\par\r\n")},
      {"cancellation", CancellationReport(40, "/o.shp", problems)},
      {"cancellation without problems", CancellationReport(40, "/o.shp", "")},
  };
  for (const auto& report : reports) {
    SCOPED_TRACE(report.name);
    const std::string& rtf = report.rtf;
    // Checked before substr, so a report under three characters fails here instead of throwing.
    ASSERT_GE(rtf.size(), 3u);
    EXPECT_EQ(rtf.substr(rtf.size() - 3), "\r\n}");
    for (std::size_t i = 0; i < rtf.size(); ++i) {
      if (rtf[i] == '\n') {
        // i > 0 keeps a LF at the very start from reading before the string.
        EXPECT_TRUE(i > 0 && rtf[i - 1] == '\r') << "a bare LF at " << i;
      }
      if (rtf[i] == '\r') {
        EXPECT_TRUE(i + 1 < rtf.size() && rtf[i + 1] == '\n') << "a bare CR at " << i;
      }
    }
  }
}

}  // namespace
}  // namespace quillon
