/*
 * Tests the report viewer dialog frmReport_modal: its twips-based layout, how it resizes, copying
 * to the clipboard, printing with margins, key handling and a screenshot. The fixture swaps the
 * clipboard and printer services for recording ones, so button clicks leave inspectable copies and
 * print jobs instead of touching real devices. SampleReport fills the standard report template
 * through the ReportText helpers. Each test builds a viewer over Services(), loads RTF with
 * SetReportRtf, and then acts through child widgets found by their object names.
 */
#include "quillon/dialogs/frmReport_modal.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <chrono>
#include <filesystem>
#include <memory>

#include "DialogTestSupport.h"
#include "platform/framework/UiServices.h"
#include "platform/ui/PrinterService.h"
#include "platform/ui/QtPrinterService.h"
#include "platform/ui/Twips.h"
#include "quillon/report/ReportText.h"
#include "quillon/util/MyGeneralOperations_Time.h"
#include "support/QtTestApplication.h"
#include "support/RecordingServices.h"

namespace quillon {
namespace {

using namespace ReportText;
using test::Child;
namespace fs = std::filesystem;

// A finished "Polygons to Label Points" report with problemCount skipped features.
std::string SampleReport(int problemCount) {
  std::string problems;
  // Adds one problem item per skipped feature with object ids 7, 14, 21 and so on, each ending in
  // CRLF; a count of 0 leaves the problem list empty.
  for (int oid = 1; oid <= problemCount; ++oid) problems += ProblemItem(oid * 7) + kCrLf;
  // The elapsed time is taken between begin and begin plus 3725 seconds (1 h 2 min 5 s), so the
  // time text is the same on every run whatever the clock says.
  const auto begin = std::chrono::system_clock::now();
  // The layer name carries braces, a backslash control word and placeholder-like text, escaped
  // with EscapeRtf, so CopyPutsTheExactRtfOnly can check that it comes through literally.
  return FillTemplate(StandardReportTemplate(SuccessTitle("Polygons to Label Points")),
                      {{kProbReport, ProblemReport(kEmptyGeometriesHeading, problems)},
                       {kFieldReport, FieldReport({"PARCEL_ID", "Owner {primary}", "Zone\u00e9"})},
                       {kFClass, EscapeRtf(R"(Parcels zzzSpRef {2024}\par)")},
                       {kSpRef, SpatialReferenceText("NAD_1983_UTM_Zone_12N")},
                       {kDoAll, "Convert All Records (n = 1,284)"},
                       {kFilename, EscapeRtf(R"(C:\GIS\Output\Parcels_LabelPoints.shp)")},
                       {kNumRecs, "Contains 1,281 label points"},
                       {kTimeSpent, MyGeneralOperations::ReturnTimeElapsedRTF(
                                        begin, begin + std::chrono::seconds(3725), 8)}});
}

class frmReport_modalTest : public test::RecordingServicesTest {
 protected:
  void SetUp() override {
    // Base setup runs first, and a Qt application must exist before any widget is built.
    RecordingServicesTest::SetUp();
    test::EnsureQtApplication();
    clipboard_ = std::make_shared<platform::RecordingClipboard>();
    // Stored in Services() before any viewer is constructed, so the viewer's Copy button reaches
    // the recorder.
    Services().Clipboard = clipboard_;
    printer_ = std::make_shared<platform::RecordingPrinter>();
    Services().Printer = printer_;
  }

  // A PDF's page count: its page objects.
  static int PdfPages(const QString& file) {
    // Returns -1 when the file cannot be opened, which fails every page-count expectation below.
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly)) return -1;
    // Latin-1 maps each byte to one character, so the binary PDF content is read without decoding
    // errors.
    const QString text = QString::fromLatin1(pdf.readAll());
    // The negative lookahead skips "/Type /Pages" tree nodes, so only leaf page objects are
    // counted.
    return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
  }

  std::shared_ptr<platform::RecordingClipboard> clipboard_;
  std::shared_ptr<platform::RecordingPrinter> printer_;
};

TEST_F(frmReport_modalTest, LayoutInTwips) {
  frmReport_modal viewer(Services());
  EXPECT_EQ(viewer.windowTitle(), " Report");
  EXPECT_TRUE(viewer.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(viewer.windowFlags() & Qt::WindowMaximizeButtonHint);
  // The expected pixel size comes from the same twips conversion the controls use, so the test
  // does not depend on screen DPI.
  EXPECT_EQ(viewer.size(), QSize(platform::TwipsToPixels(9405), platform::TwipsToPixels(3330)));
  // Each row gives a control's object name, its button caption (nullptr for controls that are not
  // buttons) and its rectangle in twips.
  struct Control {
    const char* name;
    const char* caption;
    int left, top, width, height;
  } controls[] = {
      {"txtBackground", nullptr, 30, 15, 9360, 2910},
      {"txtReport", nullptr, 180, 120, 9135, 2715},
      {"cmdOK", "&Exit", 5512, 2970, 1500, 360},
      {"cmdCopy", "&Copy to Clipboard", 3952, 2970, 1500, 360},
      {"cmdPrint", "&Print", 2392, 2970, 1500, 360},
      {"imgCornerBars", nullptr, 9180, 3105, 225, 225},
  };
  for (const Control& c : controls) {
    // Tags any failure with the control's name, since every control is checked in this one loop.
    SCOPED_TRACE(c.name);
    QWidget* widget = Child<QWidget>(viewer, c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), test::TwipsRect(c.left, c.top, c.width, c.height));
    if (c.caption != nullptr) {
      // The cast is done only for rows with a caption, and those rows are the three buttons.
      EXPECT_EQ(static_cast<QPushButton*>(widget)->text(), QString::fromLatin1(c.caption));
    }
  }
  EXPECT_TRUE(Child<QPushButton>(viewer, "cmdOK")->isDefault());
  EXPECT_TRUE(Child<QTextEdit>(viewer, "txtReport")->isReadOnly());
  // The anchor list holds the six controls in the load order.
  ASSERT_EQ(viewer.Anchors().Count(), 6);
  EXPECT_EQ(viewer.Anchors().Form(), &viewer);
  // Anchor indices are 1-based and follow load order, so the first row of the table is 1 and the
  // last is 6.
  EXPECT_EQ(viewer.Anchors().IndexOf(Child<QWidget>(viewer, "txtBackground")), 1);
  EXPECT_EQ(viewer.Anchors().IndexOf(Child<QWidget>(viewer, "imgCornerBars")), 6);
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmReport_modalTest, WideningSpreadsButtonsAndKeepsReportMargin) {
  frmReport_modal viewer(Services());
  // The dialog is shown and events are processed so that the starting geometry is settled before
  // it is measured.
  viewer.show();
  QApplication::processEvents();
  QPushButton* ok = Child<QPushButton>(viewer, "cmdOK");
  QTextEdit* report = Child<QTextEdit>(viewer, "txtReport");
  const QRect okBefore = ok->geometry();
  // QRect::right() is the last pixel column inside the rectangle, so this is the gap to the
  // window's right edge.
  const int reportMargin = viewer.width() - report->geometry().right();
  const int bottomGap = viewer.height() - okBefore.top();
  // Doubles the width and adds 100 pixels of height, to check horizontal spreading and bottom
  // anchoring in one step.
  viewer.resize(viewer.width() * 2, viewer.height() + 100);
  QApplication::processEvents();
  // A tolerance of one pixel allows for integer rounding when positions are scaled.
  EXPECT_NEAR(ok->x(), okBefore.x() * 2, 1);
  EXPECT_NEAR(ok->width(), okBefore.width() * 2, 1);
  EXPECT_EQ(ok->height(), okBefore.height());
  // The buttons keep their distance from the bottom edge rather than their top coordinate.
  EXPECT_EQ(viewer.height() - ok->y(), bottomGap);
  EXPECT_EQ(viewer.width() - report->geometry().right(), reportMargin);
}

TEST_F(frmReport_modalTest, CopyPutsTheExactRtfOnly) {
  frmReport_modal viewer(Services());
  const std::string rtf = SampleReport(2);
  viewer.SetReportRtf(rtf);
  Child<QPushButton>(viewer, "cmdCopy")->click();
  ASSERT_EQ(clipboard_->Copies().size(), 1u);
  EXPECT_EQ(clipboard_->Copies()[0].rtf, rtf);
  // Only the RTF flavour is put on the clipboard; the plain-text flavour stays empty.
  EXPECT_EQ(clipboard_->Copies()[0].plainText, "");
  // The inserted layer name shows as written, never as a placeholder's value.
  EXPECT_TRUE(viewer.ReportDocument().toPlainText().contains(
      QStringLiteral(R"(Input Feature Layer: Parcels zzzSpRef {2024}\par)")));
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmReport_modalTest, PrintUsesOneInchMarginsAndCancelPrintsNothing) {
  frmReport_modal viewer(Services());
  viewer.SetReportRtf(SampleReport(1));
  Child<QPushButton>(viewer, "cmdPrint")->click();
  ASSERT_EQ(printer_->Jobs().size(), 1u);
  // A successful print asks the printer service for one-inch margins.
  EXPECT_DOUBLE_EQ(printer_->Jobs()[0].marginInches, 1.0);
  EXPECT_EQ(printer_->Jobs()[0].plainText, viewer.ReportDocument().toPlainText().toStdString());
  // An empty PDF path means the job went to the printer rather than to a file.
  EXPECT_TRUE(printer_->Jobs()[0].pdfPath.empty());

  // Simulates the user cancelling the print dialog; the recorder still logs the request as a
  // second job.
  printer_->SetPrintAnswer(false);
  Child<QPushButton>(viewer, "cmdPrint")->click();
  EXPECT_EQ(printer_->Jobs().size(), 2u);  // the dialog was asked; nothing else happens
  EXPECT_TRUE(Reports().empty());

  // Unequal margins cannot be honoured by the printer service: a clear report, no job.
  EXPECT_FALSE(viewer.PrintRTF(*Child<QTextEdit>(viewer, "txtReport"), 1440, 720, 1440, 1440));
  // The job count stays at 2, so the rejected margins never reached the printer.
  EXPECT_EQ(printer_->Jobs().size(), 2u);
  ASSERT_EQ(Reports().size(), 1u);
  // The single report names the failing procedure and the form.
  EXPECT_NE(Reports()[0].find("PrintRTF frmReport_modal"), std::string::npos);
}

TEST_F(frmReport_modalTest, LongReportPrintsToPdfOnSeveralPages) {
  // Uses the real Qt printer service so that actual PDFs are written and their pages can be
  // counted.
  Services().Printer = std::make_shared<platform::QtPrinterService>();
  const fs::path folder =
      fs::temp_directory_path() / ("quillon_report_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  frmReport_modal viewer(Services());
  viewer.SetReportRtf(SampleReport(300));
  // Twips to inches; with 1440 twips per inch, a 1440-twip margin would give 1.0.
  const double margin = static_cast<double>(kReportMarginTwips) / platform::kTwipsPerInch;
  const QString longPdf = QString::fromStdString((folder / "long.pdf").string());
  ASSERT_TRUE(platform::PrintDocumentToPdf(Services(), viewer.ReportDocument(),
                                           longPdf.toStdString(), margin));
  const int pages = PdfPages(longPdf);
  // About 325 lines of 8-point text (9 to 12 points a line) on 9 to 9.7 usable inches a page.
  EXPECT_GE(pages, 4);
  EXPECT_LE(pages, 9);
  // Without margins the same report needs fewer pages: the margins are really applied.
  const QString bare = QString::fromStdString((folder / "bare.pdf").string());
  ASSERT_TRUE(
      platform::PrintDocumentToPdf(Services(), viewer.ReportDocument(), bare.toStdString(), 0.0));
  // Fewer pages with zero margins shows that the margins shrink the usable area.
  EXPECT_LT(PdfPages(bare), pages);
  // An empty report prints one page.
  frmReport_modal empty(Services());
  const QString one = QString::fromStdString((folder / "empty.pdf").string());
  ASSERT_TRUE(
      platform::PrintDocumentToPdf(Services(), empty.ReportDocument(), one.toStdString(), margin));
  // A viewer that was never given RTF still yields a one-page PDF.
  EXPECT_EQ(PdfPages(one), 1);
  // The error_code overload keeps a failed cleanup from throwing out of the test.
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

TEST_F(frmReport_modalTest, EnterExitsAndEscapeDoesNothing) {
  frmReport_modal viewer(Services());
  viewer.SetReportRtf(SampleReport(0));
  viewer.show();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // sendEvent delivers the key press at once, so visibility can be checked on the next line.
  QApplication::sendEvent(&viewer, &escape);
  EXPECT_TRUE(viewer.isVisible());
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&viewer, &enter);
  EXPECT_FALSE(viewer.isVisible());
  // Enter acts as the default Exit button and accepts the dialog, while Escape leaves it open.
  EXPECT_EQ(viewer.result(), QDialog::Accepted);
}

TEST_F(frmReport_modalTest, Screenshot) {
  frmReport_modal viewer(Services());
  viewer.SetReportRtf(SampleReport(3));
  // Doubles the height so that more of the report shows in the saved image.
  viewer.resize(viewer.width(), viewer.height() * 2);
  viewer.show();
  QApplication::processEvents();
  ASSERT_NO_FATAL_FAILURE(test::SaveScreenshot(viewer, "report_viewer.png"));
}

}  // namespace
}  // namespace quillon
