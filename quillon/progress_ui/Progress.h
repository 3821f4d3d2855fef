// The desktop's side of the progress protocol: the progress dialogs (frmVelProgressMeter,
// frmVelProgressPercent) on top of the status-bar protocol of progress/StatusBarProgress.h.
//
// Two shared procedures, named in failure reports under module "modCalcGeometry": GetExtension
// (inner: failures travel to the caller) and BailOutOfProgress (top: a failure is reported and
// the result determined so far returned). ProgressJob is the progress sink of a job run from
// the desktop: the status bar, and the dialog when the job asks for one.
//
// The dialog's frame closed by the user while the job runs is no stop request: the job goes on
// as a job without a dialog (no more log entries, pumping or polls; the status bar goes on) and
// cannot be stopped any more. Events are pumped only while the dialog is open.
#pragma once

#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>

#include "quillon/progress/StatusBarProgress.h"
#include "quillon/progress_ui/ProgressDialog.h"

class QObject;

namespace platform {
class Application;
}

namespace quillon {

class clsExtension;

// The application's clsExtension ("Quillon.clsExtension"); no extension gives nullptr without
// a failure.
std::shared_ptr<clsExtension> GetExtension(
    const std::shared_ptr<platform::Application>& application);

// Polls a progress dialog: copies "Close When Finished..." and the dialog's SetExpanded into
// the extension's ProgressDialogAutoClose and ProgressDialogSetExpanded, and returns True when
// the user pressed Stop; it then sets the pointer back to the arrow, adds the cancellation note
// ("Operation cancelled prematurely at <long date>;  <long time>", a rule of 57 hyphens,
// ReturnTimeElapsed from ProgBeginTime) to what the log box shows, and hides the frame when
// "Close When Finished..." is checked. Any object that is neither progress dialog, and a dialog
// whose window has closed, give False and change nothing. A failure (no extension, say) is
// reported and the result determined so far returned (False before the dialog's flag was read).
bool BailOutOfProgress(QObject* progressDialog,
                       const std::shared_ptr<platform::Application>& application);

class ProgressJob : public StatusBarProgress {
 public:
  // Starts the job as StatusBarProgress does; with the dialog it then sets, in this order:
  // SetExpanded True, SetAutoClose from the extension, the begin time, ShouldContinue,
  // ProgBeginTime, ProgRecCount, the clock label (which loads the dialog), the begin label, the
  // log head, the frame captioned " Current Status:" and shown, the two buttons shown. Raises
  // (ObjectNotSet) for a null application; a set-up that fails (no extension, say) hides the
  // bar, drops the dialog and raises.
  // Destruction drops the dialog: an open, shown dialog stays on screen by itself; one never
  // shown is deleted.
  ProgressJob(std::shared_ptr<platform::Application> application, ProgressTexts texts,
              std::int32_t recordCount, bool showDialog, ProgressDialogKind kind);
  ~ProgressJob() override;

  // The dialog while it is open; nullptr without one or once its window has closed.
  ProgressDialog* Dialog() const;

  // The factory of the desktop's progress sinks for the application's jobs.
  static ProgressSinkFactory Factory(std::shared_ptr<platform::Application> application);

 protected:
  // With the dialog: events pumped, the log entry, Est_Time_Left, the clock label, repaints,
  // events pumped again, and the stop poll (BailOutOfProgress).
  void TimedUpdate() override;
  // After the last record: with "Close When Finished..." checked the frame is hidden, otherwise
  // the completion entry and ReturnTimeElapsed are appended to the log and the dialog stays
  // open. renameStopToClose sets cmdStop to "Close" on both paths.
  void Finished(bool renameStopToClose) override;
  void LogChanged() override;

 private:
  void SetUpDialog(ProgressDialogKind kind);
  void DropDialog();

  QPointer<ProgressDialog> dialog_;
};

}  // namespace quillon
