// ProgressSink: how a long job (the Calculate Geometry loops, the feature conversions, the
// planetary conversions) reports its progress and learns that the user asked it to stop,
// without knowing which window, if any, shows it.
//
// A job asks its ProgressSinkFactory for a sink once, with its texts and record count, when its
// record loop begins; the sink's lifetime is the job's: making it starts the job, destroying
// it ends the job on every exit path (a failure included). Per record the job calls
// NextRecord() (false: stop before processing that record; what was written stays) and, where
// it chooses, StepProgressBar(). Finish() ends the job after its last record or after a stop.
//
// The status bar sink (StatusBarProgress) needs no windows; the desktop's sink
// (progress_ui/Progress.h) adds the progress dialogs and their Stop button.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace quillon {

// The job's three texts: the status-bar head ("Calculating Geometry on <layer>"), the title of
// the progress log and the header above the record counter of the dialog.
struct ProgressTexts {
  std::string StatusHead;
  std::string LogTitle;
  std::string RecordHeader;
};

// Which progress dialog a job asks for: the meter of the Calculate Geometry loops or the
// percentage dialog of the conversions.
enum class ProgressDialogKind { Meter, Percent };

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;

  // Counts the next record and makes the timed update; false when the job must stop before
  // processing it (the user pressed Stop).
  virtual bool NextRecord() = 0;
  // Steps the status bar's progress bar by one.
  virtual void StepProgressBar() = 0;
  // Adds an entry to the job's log (shown where the sink has a log window).
  virtual void Log(const std::string& entry) = 0;
  // True once the user asked the job to stop.
  virtual bool ShouldStop() const = 0;
  // Ends the job after its last record or a stop; renameStopToClose turns the dialog's Stop
  // button into "Close" (the planetary jobs). A second call does nothing.
  virtual void Finish(bool renameStopToClose = false) = 0;
  // The number of the record counted last (0 before the first).
  virtual std::int32_t RecordNumber() const = 0;
};

// Makes the sink of one job: its texts, its record count, whether the job asks for the progress
// dialog (a sink without windows ignores it) and which dialog.
using ProgressSinkFactory = std::function<std::unique_ptr<ProgressSink>(
    const ProgressTexts& texts, std::int32_t recordCount, bool showDialog,
    ProgressDialogKind kind)>;

}  // namespace quillon
