// frmReport_modal: the window in which the user reads a job's report (an RTF text built under
// ReportText's convention), copies it to the clipboard as RTF, prints it, and closes it.
//
// Layout: a resizable window (sizing border, minimise and maximise buttons, kept above other
// windows) with the caption " Report" and a client area of 9405 by 3330 twips. Controls, by
// object name, in client twips (left, top, width, height) and anchoring:
//   txtBackground  locked, empty panel framing the report  30, 15, 9360, 2910   StartEnd, StartEnd
//   txtReport      the report (read-only, scrolls)         180, 120, 9135, 2715 StartEnd, StartEnd
//   cmdOK          "&Exit", the default button (Enter)     5512, 2970, 1500, 360  None, SizeEnd
//   cmdCopy        "&Copy to Clipboard"                    3952, 2970, 1500, 360  None, SizeEnd
//   cmdPrint       "&Print"                                2392, 2970, 1500, 360  None, SizeEnd
//   imgCornerBars  15 by 15 pixel size grip                9180, 3105, 225, 225   SizeEnd, SizeEnd
// Escape does nothing; the close box closes the window like Exit.
//
// The constructor loads the window (topmost, the anchor list in the order above, then the list's
// Form), so the report can be set at once. SetReportRtf reads the text into txtReport (RtfReader)
// and keeps it: what Copy puts on the clipboard is that RTF text, in the RTF format only (through
// the application's clipboard, with no plain-text form). Print asks for a printer through the
// application's printer service and prints the report with one-inch margins; a cancelled printer
// dialog prints and reports nothing. Failures of load, Copy, Exit and PrintRTF are reported by the
// error convention (module "frmReport_modal") and the window stays open and unchanged.
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>

#include "quillon/dialogs/Anchor.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextDocument;
class QTextEdit;

namespace platform {
struct UiServices;
}

namespace quillon {

inline constexpr const char* kReportCaption = " Report";
// Margins of a printed report, twips from the paper's edges (one inch).
inline constexpr std::int32_t kReportMarginTwips = 1440;

class frmReport_modal : public QDialog {
 public:
  // services: the application's UI services (clipboard, printer); they outlive the window.
  explicit frmReport_modal(const platform::UiServices& services, QWidget* parent = nullptr);
  ~frmReport_modal() override;

  // The report: txtReport reads it and shows it from its start.
  void SetReportRtf(const std::string& rtf);
  const std::string& ReportRtf() const { return reportRtf_; }
  QTextDocument& ReportDocument();

  // Prints the whole content of box on a printer the user picks; the margins are whole twips
  // from the paper's edges. The printer service takes one margin for all four sides, so the
  // four must be equal (InvalidArgument otherwise; reported). True when printed.
  bool PrintRTF(QTextEdit& box, std::int32_t leftMarginWidth, std::int32_t topMarginHeight,
                std::int32_t rightMarginWidth, std::int32_t bottomMarginHeight);

  void cmdCopy_Click();
  void cmdPrint_Click();
  void cmdOK_Click();

  const AnchorObjectList& Anchors() const { return anchors_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Load();

  const platform::UiServices* services_;
  std::string reportRtf_;
  AnchorObjectList anchors_;
  QPlainTextEdit* txtBackground_ = nullptr;
  QTextEdit* txtReport_ = nullptr;
  QPushButton* cmdOK_ = nullptr;
  QPushButton* cmdCopy_ = nullptr;
  QPushButton* cmdPrint_ = nullptr;
  QLabel* imgCornerBars_ = nullptr;
};

// What every command does with a report: a new viewer with the report and the caption,
// centred on the screen, shown modally; returns when it is closed.
void ShowReport(const platform::UiServices& services, const std::string& rtf,
                const std::string& caption = kReportCaption);

}  // namespace quillon
