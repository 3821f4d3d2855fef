/*
 * Implements the jobs' side of progress and cancel: helpers that find the extension, format the
 * time-left text and poll a dialog for a stop, and two scope classes. ProgressJob's constructor
 * shows the status bar's progress bar and, on request, sets up a dialog. NextRecord then runs
 * TimedUpdate at most about once a second. TimedUpdate writes the status text, pumps events,
 * appends to the log and calls BailOutOfProgress. Finish hides the bar and either hides the frame
 * or logs completion, and the destructor drops the dialog. Because pumping events can close the
 * window, every use of the dialog goes through Dialog() again after each pump.
 */
#include "quillon/ui_support/Progress.h"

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
#include "quillon/datasets/MyGeneralOperations_Time.h"
#include "quillon/host/ErrorHandling.h"
#include "quillon/host/clsExtension.h"
#include "quillon/ui_support/frmVelProgressMeter.h"
#include "quillon/ui_support/frmVelProgressPercent.h"

namespace quillon {
namespace {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

constexpr const char* kCrLf = "\r\n";
// Hyphen rules: 43 under the log head in SetUpDialog, 57 under the cancellation note in
// BailOutOfProgress.
const std::string kRule43(43, '-');
const std::string kRule57(57, '-');
constexpr const char* kTenBlanks = "          ";

QString Q(const std::string& text) { return QString::fromStdString(text); }

// The dialog when the object is one of the two progress dialogs and its window is still open.
ProgressDialog* AsOpenProgressDialog(QObject* object) {
  ProgressDialog* dialog = nullptr;
  // The meter is tried before the percent dialog. A null object passes through both casts as null
  // and so gives nullptr.
  if (auto* meter = dynamic_cast<frmVelProgressMeter*>(object)) {
    dialog = meter;
  } else if (auto* percent = dynamic_cast<frmVelProgressPercent*>(object)) {
    dialog = percent;
  }
  if (dialog == nullptr || dialog->IsUnloaded()) return nullptr;
  return dialog;
}

}  // namespace

std::shared_ptr<clsExtension> GetExtension(const std::shared_ptr<platform::Application>& application) {
  std::shared_ptr<clsExtension> extension;
  RunProcedure({"GetExtension", kProgressModule, Role::Inner}, [&] {
    // RequireObject raises for a null application. dynamic_pointer_cast gives nullptr when the
    // found object is null or not a clsExtension, without a failure.
    const auto& app = platform::RequireObject(application, "the application");
    extension = std::dynamic_pointer_cast<clsExtension>(app->FindExtension(kExtensionUid));
  });
  return extension;
}

std::string CalcTimeLeft(const std::string& statusHead, const ProgressTimePoint& beginTime,
                         std::int32_t recordNumber, std::int32_t recordCount) {
  std::string text;
  RunProcedure({"CalcTimeLeft", kProgressModule, Role::Inner}, [&] {
    const float percentage = ProgressPercentage(recordNumber, recordCount);
    const std::int64_t elapsed = WholeSecondsBetween(beginTime, ProgressNow());
    const std::int64_t total = EstimatedTotalSeconds(elapsed, recordNumber, recordCount);
    // For head "Converting" at record 5 of 20 this gives "Converting.....[record #5 of 20  ---
    // <percent>%].....Est. Time Left = <time>...". The time left is the estimated total minus the
    // elapsed whole seconds.
    text = statusHead + ".....[record #" + std::to_string(recordNumber) + " of " +
           std::to_string(recordCount) + "  ---  " + PercentText(percentage) + "%]....." +
           "Est. Time Left = " + TimeLeftText(total - elapsed) + "...";
  });
  return text;
}

bool BailOutOfProgress(QObject* progressDialog,
                       const std::shared_ptr<platform::Application>& application) {
  bool result = false;
  RunProcedure({"BailOutOfProgress", kProgressModule, Role::Top}, [&] {
    // Called before the dialog check, so a failure here is reported by this top procedure even for
    // an object that is not a dialog. A null extension is only checked after the dialog is known
    // to be open.
    const std::shared_ptr<clsExtension> extension = GetExtension(application);
    ProgressDialog* dialog = AsOpenProgressDialog(progressDialog);
    if (dialog == nullptr) return;
    const auto& hub = platform::RequireObject(extension, "the Quillon extension");
    // Both preferences are stored on every poll, whether or not the user pressed Stop, so the
    // extension keeps the last state the user chose.
    const bool autoClose = dialog->chkClose()->isChecked();
    hub->SetProgressDialogAutoClose(autoClose);
    hub->SetProgressDialogSetExpanded(dialog->SetExpanded());
    // Set before the note is built, so a later failure in this procedure still returns True.
    result = !dialog->ShouldContinue();
    if (!result) return;
    // Only an override cursor that is already set is replaced; none is pushed when none is set.
    if (QApplication::overrideCursor() != nullptr)
      QApplication::changeOverrideCursor(QCursor(Qt::ArrowCursor));
    const ProgressTimePoint now = ProgressNow();
    const std::string note = "Operation cancelled prematurely at " + LongDateText(now) + ";  " +
                             LongTimeText(now) + kCrLf + kRule57 + kCrLf +
                             MyGeneralOperations::ReturnTimeElapsed(dialog->ProgBeginTime(), now);
    // Appended to the text the box shows; the job's own log_ does not receive the cancellation
    // note.
    dialog->SetTxtDetailsText(dialog->txtDetailsText() + kCrLf + note, false);
    if (autoClose) {
      if (const auto frame = dialog->Frame()) frame->SetVisible(false);
    }
  });
  return result;
}

// ---------------------------------------------------------------------------------------------
// CommandsDisabledScope

CommandsDisabledScope::CommandsDisabledScope(std::shared_ptr<platform::Application> application)
    : application_(std::move(application)) {
  // With no application, wasEnabled_ stays true and the destructor does nothing.
  if (!application_) return;
  // Restoring the state found, not forcing true, keeps nested scopes right: an inner scope sees
  // false and restores false.
  wasEnabled_ = application_->CommandsEnabled();
  application_->SetCommandsEnabled(false);
}

CommandsDisabledScope::~CommandsDisabledScope() {
  if (application_) application_->SetCommandsEnabled(wasEnabled_);
}

// ---------------------------------------------------------------------------------------------
// ProgressJob

ProgressJob::ProgressJob(std::shared_ptr<platform::Application> application, ProgressTexts texts,
                         std::int32_t recordCount, bool showDialog, ProgressDialogKind kind)
    : application_(std::move(application)),
      commands_(application_),
      texts_(std::move(texts)),
      recordCount_(recordCount) {
  // commands_ is already built by here, because application_ is declared before it. If this
  // raises, the commands_ member is still destroyed and restores the commands.
  platform::RequireObject(application_, "the application");
  beginTime_ = ProgressNow();
  lastStatusTime_ = beginTime_;
  // 1.1 to 1.2: the status bar's bar (its position starts at the minimum, 1).
  application_->StatusBar().ShowProgressBar(texts_.StatusHead, 1, std::max(1, recordCount_), 1,
                                            true);
  // Without a dialog the job reports through the status bar only.
  if (!showDialog) return;
  // The destructor does not run when a constructor throws, so the bar is hidden and the dialog
  // dropped here before the failure passes on.
  try {
    SetUpDialog(kind);
  } catch (...) {
    application_->StatusBar().HideProgressBar();
    DropDialog();
    throw;
  }
}

// 1.3: the dialog, in the designed order.
void ProgressJob::SetUpDialog(ProgressDialogKind kind) {
  // Created without a parent; DropDialog either deletes the window or leaves it to its frame.
  ProgressDialog* dialog = kind == ProgressDialogKind::Meter
                               ? static_cast<ProgressDialog*>(new frmVelProgressMeter())
                               : static_cast<ProgressDialog*>(new frmVelProgressPercent());
  // Stored first, so the constructor's catch can drop the window if any later step raises.
  dialog_ = dialog;
  dialog->SetSetExpanded(true);
  const std::shared_ptr<clsExtension> extension = GetExtension(application_);
  platform::RequireObject(extension, "the Quillon extension");
  dialog->SetSetAutoClose(extension->ProgressDialogAutoClose());
  // With a dialog the begin time is taken again here, after the extension lookup. lastStatusTime_
  // keeps the constructor's earlier value.
  beginTime_ = ProgressNow();
  dialog->SetShouldContinue(true);
  dialog->SetProgBeginTime(ProgressNow());
  dialog->SetProgRecCount(recordCount_);
  dialog->lblCurrentTime()->setText(Q(ClockTimeText(ProgressNow())));  // loads the dialog
  ProgressDialog::SetLabelText(dialog->lblBeginTime(), "Began Job: " + TimeStampText(beginTime_));
  // The log head is the title, CRLF, "Began Job: <stamp>", CRLF, 43 hyphens, CRLF; later entries
  // are appended to this text.
  log_ = texts_.LogTitle + kCrLf + "Began Job: " + TimeStampText(beginTime_) + kCrLf + kRule43 +
         kCrLf;
  dialog->SetTxtDetailsText(log_, false);
  if (const auto frame = dialog->Frame()) {
    frame->SetCaption(kProgressFrameCaption);
    frame->SetVisible(true);
  }
  dialog->cmdDetails()->setVisible(true);
  dialog->cmdStop()->setVisible(true);
}

ProgressJob::~ProgressJob() {
  // A destructor must not throw. finished_ skips a second hide after Finish.
  try {
    if (!finished_ && application_) application_->StatusBar().HideProgressBar();
  } catch (...) {  // a status-bar listener failed: the job is over either way
  }
  DropDialog();
}

void ProgressJob::DropDialog() {
  if (ProgressDialog* dialog = dialog_.data()) {
    // Frame is asked only of a loaded dialog; an unloaded one, or one without a frame, is deleted
    // outright.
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
  // The QPointer reads null once the window is deleted, and IsUnloaded covers a window that still
  // exists but has closed.
  return dialog != nullptr && !dialog->IsUnloaded() ? dialog : nullptr;
}

void ProgressJob::WriteLog() {
  if (ProgressDialog* dialog = Dialog()) dialog->SetTxtDetailsText(log_, true);
}

bool ProgressJob::NextRecord() {
  // Once stopped, the record number no longer rises, so RecordNumber stays at the record where the
  // stop was seen.
  if (stopped_) return false;
  recordNumber_ += 1;
  const ProgressTimePoint now = ProgressNow();
  // With 100 records processed within one second, only record 100 triggers an update; a slow job
  // updates at each record that starts a new whole second.
  if (WholeSecondsBetween(lastStatusTime_, now) >= 1 || recordNumber_ == recordCount_)
    TimedUpdate();
  return !stopped_;
}

void ProgressJob::TimedUpdate() {
  application_->StatusBar().SetMessage(
      0, CalcTimeLeft(texts_.StatusHead, beginTime_, recordNumber_, recordCount_));
  lastStatusTime_ = ProgressNow();
  if (Dialog() == nullptr) return;
  // Pumping can run the user's closing of the frame, so Dialog() is checked again after each pump
  // and after Est_Time_Left.
  QCoreApplication::processEvents();
  if (Dialog() == nullptr) return;  // the user closed the frame
  const ProgressTimePoint now = ProgressNow();
  log_ += std::string(" --> ") + "Working on Feature " + std::to_string(recordNumber_) + " of " +
          std::to_string(recordCount_) + "..." + kCrLf + kTenBlanks + "[time stamp " +
          TimeStampText(now) + "]" + kCrLf + kCrLf;
  WriteLog();
  Dialog()->Est_Time_Left(recordNumber_, "Performing Calculations...", texts_.RecordHeader);
  if (Dialog() == nullptr) return;
  Dialog()->lblCurrentTime()->setText(Q(ClockTimeText(ProgressNow())));
  Dialog()->repaint();
  Dialog()->icnProgressLine()->repaint();
  QCoreApplication::processEvents();
  if (Dialog() == nullptr) return;
  // The only place stopped_ becomes true; the next NextRecord then returns False.
  if (BailOutOfProgress(Dialog(), application_)) stopped_ = true;
}

void ProgressJob::StepProgressBar() { application_->StatusBar().StepProgressBar(); }

void ProgressJob::Finish(bool renameStopToClose) {
  // Later calls do nothing, and the destructor no longer hides the bar.
  if (finished_) return;
  finished_ = true;
  application_->StatusBar().HideProgressBar();
  ProgressDialog* dialog = Dialog();
  if (dialog == nullptr) return;
  // A stopped job gets no completion entry and no auto-close here; BailOutOfProgress has already
  // written the cancellation note and hidden the frame when asked.
  if (!stopped_) {
    // The check box is read as it stands at the end of the job.
    if (dialog->chkClose()->isChecked()) {
      if (const auto frame = dialog->Frame()) frame->SetVisible(false);
      return;
    }
    const ProgressTimePoint now = ProgressNow();
    log_ += std::string(" --> ") + "Calculations Complete..." + kCrLf + kTenBlanks +
            "[time stamp " + TimeStampText(now) + "]" + kCrLf + kCrLf +
            MyGeneralOperations::ReturnTimeElapsed(beginTime_, now);
    WriteLog();
  }
  // Not reached when the frame was auto-closed above, because that branch returns first.
  if (renameStopToClose && Dialog() != nullptr) Dialog()->cmdStop()->setText(QStringLiteral("Close"));
}

}  // namespace quillon
