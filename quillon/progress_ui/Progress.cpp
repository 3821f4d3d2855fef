/*
 * Connects the status-bar sink to the two progress dialogs. ProgressJob builds a dialog at set-up,
 * feeds it log entries and estimates on each timed update, and polls it through BailOutOfProgress.
 * A True poll becomes RequestStop, so NextRecord returns false for the record it just counted. The
 * dialog is held by a QPointer, so Dialog() notices a window the user deleted, and each step
 * re-checks it after pumping events. The extension found by GetExtension carries the user's
 * auto-close and expanded choices from one job's dialog to the next.
 */
#include "quillon/progress_ui/Progress.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <utility>

#include "platform/core/Error.h"
#include "platform/framework/Application.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/progress_ui/frmVelProgressMeter.h"
#include "quillon/progress_ui/frmVelProgressPercent.h"
#include "quillon/util/MyGeneralOperations_Time.h"

namespace quillon {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

constexpr const char* kCrLf = "\r\n";
// These rules are the widths used in the log head (43) and in the cancellation note (57).
const std::string kRule43(43, '-');
const std::string kRule57(57, '-');
constexpr const char* kTenBlanks = "          ";

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The dialog when the object is one of the two progress dialogs and its window is still open.
ProgressDialog* AsOpenProgressDialog(QObject* object) {
  ProgressDialog* dialog = nullptr;
  // Only the two concrete dialog types are accepted; any other QObject, null included, yields
  // nullptr.
  if (auto* meter = dynamic_cast<frmVelProgressMeter*>(object)) {
    dialog = meter;
  } else if (auto* percent = dynamic_cast<frmVelProgressPercent*>(object)) {
    dialog = percent;
  }
  if (dialog == nullptr || dialog->IsUnloaded()) return nullptr;
  return dialog;
}

}  // namespace

std::shared_ptr<clsExtension> GetExtension(
    const std::shared_ptr<platform::Application>& application) {
  return RunProcedure({"GetExtension", kProgressModule, Role::Inner}, [&] {
    const auto& app = platform::RequireObject(application, "the application");
    // The cast yields nullptr both when no extension answers the id and when the one found is of
    // another type.
    return std::dynamic_pointer_cast<clsExtension>(app->FindExtension(kExtensionUid));
  });
}

bool BailOutOfProgress(QObject* progressDialog,
                       const std::shared_ptr<platform::Application>& application) {
  bool result = false;
  RunProcedure({"BailOutOfProgress", kProgressModule, Role::Top}, [&] {
    const std::shared_ptr<clsExtension> extension = GetExtension(application);
    ProgressDialog* dialog = AsOpenProgressDialog(progressDialog);
    if (dialog == nullptr) return;
    const auto& hub = platform::RequireObject(extension, "the Quillon extension");
    const bool autoClose = dialog->chkClose()->isChecked();
    // Both settings are copied on every poll, stopped or not, so the next job's dialog starts with
    // the user's latest choice.
    hub->SetProgressDialogAutoClose(autoClose);
    hub->SetProgressDialogSetExpanded(dialog->SetExpanded());
    result = !dialog->ShouldContinue();
    if (!result) return;
    // The pointer is changed only while an override cursor is active.
    if (QApplication::overrideCursor() != nullptr)
      QApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
    const ProgressTimePoint now = platform::ServicesOf(application).Now();
    const std::string note = "Operation cancelled prematurely at " + LongDateText(now) + ";  " +
                             LongTimeText(now) + kCrLf + kRule57 + kCrLf +
                             MyGeneralOperations::ReturnTimeElapsed(dialog->ProgBeginTime(), now);
    // The note goes only into the shown text; the job's LogText does not receive it.
    dialog->SetTxtDetailsText(dialog->txtDetailsText() + kCrLf + note, false);
    if (autoClose) {
      if (const auto frame = dialog->Frame()) frame->SetVisible(false);
    }
  });
  return result;
}

ProgressJob::ProgressJob(std::shared_ptr<platform::Application> application, ProgressTexts texts,
                         std::int32_t recordCount, bool showDialog, ProgressDialogKind kind)
    : StatusBarProgress(std::move(application), std::move(texts), recordCount) {
  if (!showDialog) return;
  try {
    SetUpDialog(kind);
  } catch (...) {
    // A failure partway leaves dialog_ set, and dropping it deletes or closes the window before
    // the rethrow.
    DropDialog();
    throw;  // the base hides the bar: the job never finished
  }
}

ProgressSinkFactory ProgressJob::Factory(std::shared_ptr<platform::Application> application) {
  return [application](const ProgressTexts& texts, std::int32_t recordCount, bool showDialog,
                       ProgressDialogKind kind) -> std::unique_ptr<ProgressSink> {
    return std::make_unique<ProgressJob>(application, texts, recordCount, showDialog, kind);
  };
}

// The dialog, set up in the order the head of Progress.h gives.
void ProgressJob::SetUpDialog(ProgressDialogKind kind) {
  ProgressDialog* dialog = kind == ProgressDialogKind::Meter
                               ? static_cast<ProgressDialog*>(new frmVelProgressMeter())
                               : static_cast<ProgressDialog*>(new frmVelProgressPercent());
  // The dialog is stored first so DropDialog can reach the window if any later step throws.
  dialog_ = dialog;
  // The dialog's own estimates then run on the same clock as the sink.
  dialog->SetClock(Application()->Services().Clock);
  dialog->SetSetExpanded(true);
  const std::shared_ptr<clsExtension> extension = GetExtension(Application());
  platform::RequireObject(extension, "the Quillon extension");
  dialog->SetSetAutoClose(extension->ProgressDialogAutoClose());
  // The begin time restarts at set-up, so the sink's estimate counts from the dialog's start.
  SetBeginTime(Now());
  dialog->SetShouldContinue(true);
  dialog->SetProgBeginTime(Now());
  dialog->SetProgRecCount(RecordCount());
  dialog->lblCurrentTime()->setText(Q(ClockTimeText(Now())));  // loads the dialog
  ProgressDialog::SetLabelText(dialog->lblBeginTime(), "Began Job: " + TimeStampText(BeginTime()));
  // The log head is the log title, then "Began Job: <clock>,  <date>", then 43 hyphens, each line
  // ended by CR LF.
  MutableLog() = Texts().LogTitle + kCrLf + "Began Job: " + TimeStampText(BeginTime()) + kCrLf +
                 kRule43 + kCrLf;
  dialog->SetTxtDetailsText(LogText(), false);
  if (const auto frame = dialog->Frame()) {
    frame->SetCaption(kProgressFrameCaption);
    frame->SetVisible(true);
  }
  dialog->cmdDetails()->setVisible(true);
  dialog->cmdStop()->setVisible(true);
}

ProgressJob::~ProgressJob() { DropDialog(); }

void ProgressJob::DropDialog() {
  if (ProgressDialog* dialog = dialog_.data()) {
    // An unloaded dialog has no frame and is deleted directly. An open frame that was never made
    // visible is closed instead, because the frame owns the window.
    const auto frame = dialog->IsLoaded() ? dialog->Frame() : nullptr;
    if (!frame) {
      delete dialog;
    } else if (frame->IsOpen() && !frame->Visible()) {
      frame->Close();  // never shown: the frame deletes the window
    }
    // A shown dialog stays on screen by itself until the user closes it.
  }
}

ProgressDialog* ProgressJob::Dialog() const {
  ProgressDialog* dialog = dialog_.data();
  // Returns nullptr for a deleted window, which the QPointer clears, and for an unloaded one.
  return dialog != nullptr && !dialog->IsUnloaded() ? dialog : nullptr;
}

void ProgressJob::LogChanged() {
  if (ProgressDialog* dialog = Dialog()) dialog->SetTxtDetailsText(LogText(), true);
}

void ProgressJob::TimedUpdate() {
  if (Dialog() == nullptr) return;
  // Pumping events lets Stop and the frame's close box act, so the dialog may be gone afterwards;
  // this is why each later step re-checks it.
  QCoreApplication::processEvents();
  if (Dialog() == nullptr) return;  // the user closed the frame
  const ProgressTimePoint now = Now();
  // Log appends the entry and, through LogChanged, rewrites the details box.
  Log(std::string(" --> ") + "Working on Feature " + std::to_string(RecordNumber()) + " of " +
      std::to_string(RecordCount()) + "..." + kCrLf + kTenBlanks + "[time stamp " +
      TimeStampText(now) + "]" + kCrLf + kCrLf);
  Dialog()->Est_Time_Left(RecordNumber(), "Performing Calculations...", Texts().RecordHeader);
  if (Dialog() == nullptr) return;
  Dialog()->lblCurrentTime()->setText(Q(ClockTimeText(Now())));
  Dialog()->repaint();
  Dialog()->icnProgressLine()->repaint();
  QCoreApplication::processEvents();
  if (Dialog() == nullptr) return;
  // A stop requested here makes the current NextRecord return false.
  if (BailOutOfProgress(Dialog(), Application())) RequestStop();
}

void ProgressJob::Finished(bool renameStopToClose) {
  ProgressDialog* dialog = Dialog();
  if (dialog == nullptr) return;
  // A stopped job skips the completion entry, since BailOutOfProgress already wrote the
  // cancellation note.
  if (!Stopped()) {
    if (dialog->chkClose()->isChecked()) {
      if (const auto frame = dialog->Frame()) frame->SetVisible(false);
      return;
    }
    const ProgressTimePoint now = Now();
    Log(std::string(" --> ") + "Calculations Complete..." + kCrLf + kTenBlanks + "[time stamp " +
        TimeStampText(now) + "]" + kCrLf + kCrLf +
        MyGeneralOperations::ReturnTimeElapsed(BeginTime(), now));
  }
  if (renameStopToClose && Dialog() != nullptr)
    Dialog()->cmdStop()->setText(QStringLiteral("Close"));
}

}  // namespace quillon
