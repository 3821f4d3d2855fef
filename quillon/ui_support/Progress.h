// The progress reporting protocol: the jobs' side of progress and cancel that every long job
// (the Calculate Geometry loops, the feature conversions, the planetary conversions) follows.
//
// Three shared procedures (module "modCalcGeometry" in failure reports):
// - GetExtension finds the application's clsExtension ("Quillon.clsExtension"); no extension
//   gives nullptr without a failure. An inner procedure: failures travel to the caller.
// - CalcTimeLeft builds the status-bar text:
//     <head>.....[record #<n> of <count>  ---  <percent>%].....Est. Time Left = h:mm:ss...
//   (percentage and estimate as in ProgressTime.h, 64-bit). An inner procedure.
// - BailOutOfProgress polls a progress dialog: it copies "Close When Finished..." and the
//   dialog's SetExpanded into the extension's ProgressDialogAutoClose and
//   ProgressDialogSetExpanded, and returns True when the user pressed Stop; it then sets the
//   pointer back to the arrow, adds the cancellation note ("Operation cancelled prematurely at
//   <long date>;  <long time>", a rule of 57 hyphens, ReturnTimeElapsed from ProgBeginTime) to
//   what the log box shows, and hides the frame when "Close When Finished..." is checked. Any
//   object that is neither progress dialog, and a dialog whose window has closed, give False
//   and change nothing. A top procedure: a failure (no extension, say) is reported and the
//   result determined so far (False before the dialog's flag was read) returned.
//
// ProgressJob carries one job through the protocol, for the length of one engine call:
// - construction starts the job: commands and map changes of the host are disabled
//   (CommandsDisabledScope) until the job object is destroyed, on every exit path; the status
//   bar's progress bar is shown (head, 1, count, step 1, on the pane); with the dialog it is set
//   up in the designed order (SetExpanded True, SetAutoClose from the extension, the begin time,
//   ShouldContinue, ProgBeginTime, ProgRecCount, the clock label (which loads the dialog), the
//   begin label, the log head, the frame captioned " Current Status:" and shown, the two
//   buttons shown).
// - NextRecord() raises the record number and makes the timed update when a whole second has
//   passed since the last one or at the last record: the status text into pane 0, and with the
//   dialog: events pumped, the log entry, Est_Time_Left, the clock label, repaints, events
//   pumped again, and the stop poll. It returns False when the job must stop before the
//   record is processed; the job keeps what it has written. StepProgressBar() steps the bar
//   (for every record, where the engine chooses).
// - Finish() ends the job after its last record or after a stop: the bar is hidden; after the
//   last record, with "Close When Finished..." checked, the frame is hidden, otherwise the
//   completion entry and ReturnTimeElapsed are appended to the log and the dialog stays open.
//   renameStopToClose (the planetary jobs) sets cmdStop to "Close" on both paths.
// - destruction drops the dialog: an open, shown dialog stays on screen by itself; one never
//   shown is deleted. A job left without Finish (a failure) hides the status bar's bar too; so
//   does a set-up that fails (no extension, say), which also drops the dialog before it raises.
// - a record count below 1 still shows a valid bar (maximum 1): the host's bar refuses a
//   maximum below its minimum.
//
// The dialog's frame closed by the user while the job runs is no stop request (as designed):
// the job goes on as a job without a dialog (no more log entries, pumping or polls; the status
// bar goes on) and cannot be stopped any more. Events are pumped only while the dialog is open.
#pragma once

#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>

#include "quillon/ui_support/ProgressDialog.h"
#include "quillon/ui_support/ProgressTime.h"

class QObject;

namespace platform {
class Application;
}

namespace quillon {

class clsExtension;

inline constexpr const char* kProgressModule = "modCalcGeometry";

std::shared_ptr<clsExtension> GetExtension(const std::shared_ptr<platform::Application>& application);

std::string CalcTimeLeft(const std::string& statusHead, const ProgressTimePoint& beginTime,
                         std::int32_t recordNumber, std::int32_t recordCount);

bool BailOutOfProgress(QObject* progressDialog,
                       const std::shared_ptr<platform::Application>& application);

// Disables the application's commands and map changes for its lifetime, then restores the
// state it found. A null application is left alone.
class CommandsDisabledScope {
 public:
  explicit CommandsDisabledScope(std::shared_ptr<platform::Application> application);
  ~CommandsDisabledScope();
  CommandsDisabledScope(const CommandsDisabledScope&) = delete;
  CommandsDisabledScope& operator=(const CommandsDisabledScope&) = delete;

 private:
  std::shared_ptr<platform::Application> application_;
  bool wasEnabled_ = true;
};

// The engine's three texts (status head, log title, record header).
struct ProgressTexts {
  std::string StatusHead;
  std::string LogTitle;
  std::string RecordHeader;
};

enum class ProgressDialogKind { Meter, Percent };

class ProgressJob {
 public:
  // Starts the job (see the head of this file). Raises (ObjectNotSet) for a null application;
  // failures of the dialog's set-up pass to the caller.
  ProgressJob(std::shared_ptr<platform::Application> application, ProgressTexts texts,
              std::int32_t recordCount, bool showDialog, ProgressDialogKind kind);
  ~ProgressJob();
  ProgressJob(const ProgressJob&) = delete;
  ProgressJob& operator=(const ProgressJob&) = delete;

  // Next record; False: stop before processing it.
  bool NextRecord();
  void StepProgressBar();
  void Finish(bool renameStopToClose = false);

  std::int32_t RecordNumber() const { return recordNumber_; }
  std::int32_t RecordCount() const { return recordCount_; }
  bool Stopped() const { return stopped_; }
  ProgressTimePoint BeginTime() const { return beginTime_; }
  // The engine's copy of the log.
  const std::string& Log() const { return log_; }
  // The dialog while it is open; nullptr without one or once its window has closed.
  ProgressDialog* Dialog() const;

 private:
  void SetUpDialog(ProgressDialogKind kind);
  void DropDialog();
  void TimedUpdate();
  void WriteLog();

  std::shared_ptr<platform::Application> application_;
  CommandsDisabledScope commands_;
  ProgressTexts texts_;
  std::int32_t recordCount_ = 0;
  std::int32_t recordNumber_ = 0;
  ProgressTimePoint beginTime_{};
  ProgressTimePoint lastStatusTime_{};
  QPointer<ProgressDialog> dialog_;
  std::string log_;
  bool stopped_ = false;
  bool finished_ = false;
};

}  // namespace quillon
