// StatusBarProgress: the progress protocol on the host's status bar, the sink of jobs run
// without windows and the base of the desktop's progress dialogs (progress_ui/Progress.h).
//
// - Making it starts the job: the host's commands and map changes are disabled
//   (CommandsDisabledScope) until it is destroyed; the status bar's progress bar is shown
//   (head, 1, count, a step of 1, on the pane). A record count below 1 still shows a valid bar
//   (maximum 1): the host's bar refuses a maximum below its minimum.
// - NextRecord() raises the record number and makes the timed update when a whole second has
//   passed since the last one, or at the last record: the CalcTimeLeft text into pane 0, then
//   whatever a derived sink adds (TimedUpdate). It returns false once a stop was requested.
// - Finish() hides the bar, then lets a derived sink finish its window (Finished).
// - Destroyed without Finish (a failure), it hides the bar too.
//
// CalcTimeLeft builds the status text at the time `now`
//   <head>.....[record #<n> of <count>  ---  <percent>%].....Est. Time Left = h:mm:ss...
// (percentage and estimate as in ProgressTime.h, 64-bit); an inner procedure of module
// "modCalcGeometry". Every "now" of a sink is the application's clock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "quillon/progress/ProgressSink.h"
#include "quillon/progress/ProgressTime.h"

namespace platform {
class Application;
}

namespace quillon {

inline constexpr const char* kProgressModule = "modCalcGeometry";

std::string CalcTimeLeft(const std::string& statusHead, const ProgressTimePoint& beginTime,
                         std::int32_t recordNumber, std::int32_t recordCount,
                         const ProgressTimePoint& now);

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

class StatusBarProgress : public ProgressSink {
 public:
  // Starts the job (see the head of this file); ObjectNotSet for a null application.
  StatusBarProgress(std::shared_ptr<platform::Application> application, ProgressTexts texts,
                    std::int32_t recordCount);
  ~StatusBarProgress() override;
  StatusBarProgress(const StatusBarProgress&) = delete;
  StatusBarProgress& operator=(const StatusBarProgress&) = delete;

  bool NextRecord() override;
  void StepProgressBar() override;
  void Log(const std::string& entry) override;
  bool ShouldStop() const override { return stopped_; }
  void Finish(bool renameStopToClose = false) override;
  std::int32_t RecordNumber() const override { return recordNumber_; }

  std::int32_t RecordCount() const { return recordCount_; }
  bool Stopped() const { return stopped_; }
  ProgressTimePoint BeginTime() const { return beginTime_; }
  // The job's log as far as it was written.
  const std::string& LogText() const { return log_; }

  // The factory of status-bar sinks for the application's jobs.
  static ProgressSinkFactory Factory(std::shared_ptr<platform::Application> application);

 protected:
  // Called by NextRecord when the status text was renewed; a window adds its update here.
  virtual void TimedUpdate() {}
  // Called by Finish once the bar is hidden.
  virtual void Finished(bool /*renameStopToClose*/) {}
  // Called by Log once the entry is in the log.
  virtual void LogChanged() {}

  void RequestStop() { stopped_ = true; }
  void SetBeginTime(ProgressTimePoint time) { beginTime_ = time; }
  std::string& MutableLog() { return log_; }
  // The application's clock.
  ProgressTimePoint Now() const;
  const ProgressTexts& Texts() const { return texts_; }
  const std::shared_ptr<platform::Application>& Application() const { return application_; }

 private:
  std::shared_ptr<platform::Application> application_;
  CommandsDisabledScope commands_;
  ProgressTexts texts_;
  std::int32_t recordCount_ = 0;
  std::int32_t recordNumber_ = 0;
  ProgressTimePoint beginTime_{};
  ProgressTimePoint lastStatusTime_{};
  std::string log_;
  bool stopped_ = false;
  bool finished_ = false;
};

}  // namespace quillon
