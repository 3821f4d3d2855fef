/*
 * Builds the report viewer, reads an RTF report into its text box and carries out Copy, Print and
 * Exit. The RTF text is kept as given beside the document read from it: Copy hands on the kept
 * text and Print prints the document, so formatting the reader ignores is copied but not printed.
 * ShowReport makes a viewer on the stack, fills it, centres it and runs it modally.
 */
#include "quillon/dialogs/frmReport_modal.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextEdit>

#include "platform/core/Error.h"
#include "platform/framework/UiServices.h"
#include "platform/ui/PrinterService.h"
#include "platform/ui/Twips.h"
#include "quillon/dialogs/DialogParts.h"
#include "quillon/dialogs/RtfReader.h"
#include "quillon/errors/ErrorHandling.h"

namespace quillon {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

constexpr const char* kModule = "frmReport_modal";

}  // namespace

frmReport_modal::frmReport_modal(const platform::UiServices& services, QWidget* parent)
    : QDialog(parent), services_(&services) {
  using platform::PlaceInTwips;
  SetUpResizableDialog(*this, "frmReport_modal", kReportCaption, 9405, 3330);

  txtBackground_ = new QPlainTextEdit(this);
  txtBackground_->setObjectName(QStringLiteral("txtBackground"));
  txtBackground_->setReadOnly(true);
  // Tab skips the panel; it only draws the frame around txtReport.
  txtBackground_->setFocusPolicy(Qt::NoFocus);
  txtBackground_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  txtBackground_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  PlaceInTwips(*txtBackground_, 30, 15, 9360, 2910);

  txtReport_ = new QTextEdit(this);
  txtReport_->setObjectName(QStringLiteral("txtReport"));
  txtReport_->setReadOnly(true);
  // Without a frame of its own the report sits inside the panel: 150 twips in from its left edge
  // (180 - 30) and 105 from its top (120 - 15).
  txtReport_->setFrameShape(QFrame::NoFrame);
  txtReport_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  PlaceInTwips(*txtReport_, 180, 120, 9135, 2715);

  cmdOK_ = MakeButton(this, "cmdOK", "&Exit");
  cmdOK_->setDefault(true);
  // The buttons run right to left, 60 twips apart: Print 2392 to 3892, Copy 3952 to 5452, Exit
  // 5512 to 7012.
  PlaceInTwips(*cmdOK_, 5512, 2970, 1500, 360);
  cmdCopy_ = MakeButton(this, "cmdCopy", "&Copy to Clipboard");
  PlaceInTwips(*cmdCopy_, 3952, 2970, 1500, 360);
  cmdPrint_ = MakeButton(this, "cmdPrint", "&Print");
  PlaceInTwips(*cmdPrint_, 2392, 2970, 1500, 360);

  imgCornerBars_ = MakeCornerBars(this);
  PlaceInTwips(*imgCornerBars_, 9180, 3105, 225, 225);

  connect(cmdOK_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cmdCopy_, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
  connect(cmdPrint_, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });

  Load();
}

frmReport_modal::~frmReport_modal() { anchors_.SetForm(nullptr); }

void frmReport_modal::Load() {
  RunProcedure({"Form_Load", kModule, Role::Top}, [&] {
    platform::MakeTopmost(*this);
    using enum AnchorTypes;
    anchors_.Item(txtBackground_).SetAnchors(enumStartEnd, enumStartEnd);
    anchors_.Item(txtReport_).SetAnchors(enumStartEnd, enumStartEnd);
    anchors_.Item(cmdOK_).SetAnchors(enumNone, enumSizeEnd);
    anchors_.Item(cmdCopy_).SetAnchors(enumNone, enumSizeEnd);
    anchors_.Item(cmdPrint_).SetAnchors(enumNone, enumSizeEnd);
    anchors_.Item(imgCornerBars_).SetAnchors(enumSizeEnd, enumSizeEnd);
    anchors_.SetForm(this);
  });
}

void frmReport_modal::SetReportRtf(const std::string& rtf) {
  // Kept verbatim before parsing, so Copy has the exact text even where the reader ignores control
  // words.
  reportRtf_ = rtf;
  // ReadRtf clears the document first, so a second call replaces the report.
  ReadRtf(rtf, *txtReport_->document());
  txtReport_->moveCursor(QTextCursor::Start);
}

QTextDocument& frmReport_modal::ReportDocument() { return *txtReport_->document(); }

bool frmReport_modal::PrintRTF(QTextEdit& box, std::int32_t leftMarginWidth,
                               std::int32_t topMarginHeight, std::int32_t rightMarginWidth,
                               std::int32_t bottomMarginHeight) {
  // A raised mismatch or a failing print is reported here and gives false, the neutral value.
  return RunProcedure({"PrintRTF", kModule, Role::Top}, false, [&] {
    // Example: 1440, 1440, 1440 and 720 twips raise InvalidArgument; four equal values pass.
    if (leftMarginWidth != topMarginHeight || leftMarginWidth != rightMarginWidth ||
        leftMarginWidth != bottomMarginHeight)
      platform::Raise(platform::ErrorNumber::InvalidArgument,
                      "A report prints with one margin on every side; the margins given were " +
                          std::to_string(leftMarginWidth) + ", " + std::to_string(topMarginHeight) +
                          ", " + std::to_string(rightMarginWidth) + " and " +
                          std::to_string(bottomMarginHeight) + " twips.");
    // The service takes the margin in inches: 1440 twips becomes 1.0.
    return platform::PrintDocument(*services_, *box.document(),
                                   static_cast<double>(leftMarginWidth) / platform::kTwipsPerInch);
  });
}

void frmReport_modal::cmdCopy_Click() {
  RunProcedure({"cmdCopy_Click", kModule, Role::Top}, [&] {
    services_->CopyRtf(reportRtf_, std::string());
    // Focus moves off Copy so a following key press acts on Exit rather than copying again.
    cmdOK_->setFocus();
  });
}

void frmReport_modal::cmdPrint_Click() {
  // On false, from a reported failure or from the print service, focus stays where it was.
  if (!PrintRTF(*txtReport_, kReportMarginTwips, kReportMarginTwips, kReportMarginTwips,
                kReportMarginTwips))
    return;
  cmdOK_->setFocus();
}

void frmReport_modal::cmdOK_Click() {
  RunProcedure({"cmdOK_Click", kModule, Role::Top}, [&] { accept(); });
}

void frmReport_modal::keyPressEvent(QKeyEvent* event) {
  // No button has the cancel role: Escape does nothing.
  if (IgnoreEscape(event)) return;
  QDialog::keyPressEvent(event);
}

void ShowReport(const platform::UiServices& services, const std::string& rtf,
                const std::string& caption) {
  // The viewer lives on the stack; exec blocks until it is closed, and it is destroyed on return.
  frmReport_modal viewer(services);
  viewer.SetReportRtf(rtf);
  viewer.setWindowTitle(QString::fromStdString(caption));
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = viewer.frameGeometry();
    // Centred on the available area, unlike the message box, which uses the full screen; without a
    // primary screen Qt's placement stands.
    frame.moveCenter(screen->availableGeometry().center());
    viewer.move(frame.topLeft());
  }
  viewer.exec();
}

}  // namespace quillon
