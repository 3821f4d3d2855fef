// Tests of the Qt printer face through its PDF path: the page count of what is written
// (read from the PDF's page tree), margins that change the layout, and refused margins and
// paths. No print dialog is shown here.
#include "platform/ui/QtPrinterService.h"

#include <gtest/gtest.h>

#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <sstream>

#include "platform/core/Error.h"
#include "support/QtTestApplication.h"
#include "support/TempFolder.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The /Count of the PDF's page tree root; -1 when there is none.
int PageTreeCount(const std::string& pdf) {
  static const std::regex pages(R"(/Type\s*/Pages\b[^>]*?/Count\s+(\d+))");
  std::smatch match;
  return std::regex_search(pdf, match, pages) ? std::stoi(match[1]) : -1;
}

// The page objects in the file ("/Type /Page" not followed by "s").
int PageObjects(const std::string& pdf) {
  static const std::regex page(R"(/Type\s*/Page(?![s]))");
  return static_cast<int>(
      std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

// "Page one" and "Page two", the second block starting a new page.
void FillTwoPages(QTextDocument& document) {
  QTextCursor cursor(&document);
  cursor.insertText(QStringLiteral("Page one"));
  QTextBlockFormat breakBefore;
  breakBefore.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
  cursor.insertBlock(breakBefore);
  cursor.insertText(QStringLiteral("Page two"));
}

class QtPrinterService : public ::testing::Test {
 protected:
  void SetUp() override { quillon::test::EnsureQtApplication(); }
  int PagesPrinted(const QTextDocument& document, double marginInches) {
    const std::string path = folder_ / ("out" + std::to_string(++printed_) + ".pdf");
    EXPECT_TRUE(printer_.PrintToPdf(document, path, marginInches));
    return PageTreeCount(ReadFile(path));
  }

  quillon::test::TempFolder folder_;
  platform::QtPrinterService printer_;
  int printed_ = 0;
};

TEST_F(QtPrinterService, TwoPageDocumentWithInchMarginsMakesATwoPagePdf) {
  QTextDocument document;
  FillTwoPages(document);
  const QSizeF pageSizeBefore = document.pageSize();
  const std::string path = folder_ / "report.pdf";
  ASSERT_TRUE(printer_.PrintToPdf(document, path, 1.0));
  const std::string pdf = ReadFile(path);
  ASSERT_GT(pdf.size(), 100u);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_EQ(PageTreeCount(pdf), 2);
  EXPECT_EQ(PageObjects(pdf), 2);
  // The caller's document is printed from a copy and left as it was.
  EXPECT_EQ(document.toPlainText(), QStringLiteral("Page one\nPage two"));
  EXPECT_EQ(document.pageSize(), pageSizeBefore);
}

TEST_F(QtPrinterService, WiderMarginsNeedMorePages) {
  QTextDocument document;
  QTextCursor cursor(&document);
  for (int line = 1; line <= 400; ++line) {
    if (line > 1) cursor.insertBlock();
    cursor.insertText(QStringLiteral("Line %1").arg(line));
  }
  // The text height per page is the paper's height less two margins (11 or 11.7, 7 or 7.7,
  // 3 or 3.7 inches on Letter or A4): the page count grows as the margins widen.
  const int none = PagesPrinted(document, 0.0);
  const int two = PagesPrinted(document, 2.0);
  const int four = PagesPrinted(document, 4.0);
  EXPECT_GE(none, 2);
  EXPECT_GT(two, none);
  EXPECT_GT(four, two);
  QTextDocument single;
  single.setPlainText(QStringLiteral("one line"));
  EXPECT_EQ(PagesPrinted(single, 4.0), 1);
}

TEST_F(QtPrinterService, RefusedMarginsAndPathsRaiseAndWriteNothing) {
  QTextDocument document;
  FillTwoPages(document);
  const double refused[] = {-0.5, std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(), 6.0, 100.0};
  for (double margin : refused) {
    SCOPED_TRACE(margin);
    const std::string path = folder_ / "refused.pdf";
    try {
      printer_.PrintToPdf(document, path, margin);
      ADD_FAILURE() << "margins accepted";
    } catch (const platform::Error& error) {
      EXPECT_EQ(error.Number(), platform::ErrorNumber::InvalidArgument);
      EXPECT_NE(error.Description().find("argin"), std::string::npos) << error.Description();
    }
    EXPECT_FALSE(std::filesystem::exists(path));
  }
  const std::string unwritable = folder_ / "no/such/folder/out.pdf";
  try {
    printer_.PrintToPdf(document, unwritable, 1.0);
    ADD_FAILURE() << "unwritable path accepted";
  } catch (const platform::Error& error) {
    EXPECT_NE(error.Description().find(unwritable), std::string::npos) << error.Description();
  }
}

TEST_F(QtPrinterService, ServicesRouteJobsAndNoPrinterCancels) {
  QTextDocument document;
  FillTwoPages(document);
  platform::UiServices services;
  EXPECT_FALSE(platform::PrintDocument(services, document, 1.0));
  EXPECT_FALSE(platform::PrintDocumentToPdf(services, document, folder_ / "none.pdf", 1.0));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "none.pdf"));

  auto recording = std::make_shared<platform::RecordingPrinter>();
  recording->SetPrintAnswer(false);
  services.Printer = recording;
  EXPECT_FALSE(platform::PrintDocument(services, document, 0.75));
  EXPECT_TRUE(platform::PrintDocumentToPdf(services, document, "/tmp/x.pdf", 1.0));
  ASSERT_EQ(recording->Jobs().size(), 2u);
  EXPECT_EQ(recording->Jobs()[0].plainText, "Page one\nPage two");
  EXPECT_EQ(recording->Jobs()[0].pdfPath, "");
  EXPECT_EQ(recording->Jobs()[0].marginInches, 0.75);
  EXPECT_EQ(recording->Jobs()[1].pdfPath, "/tmp/x.pdf");
}

}  // namespace
