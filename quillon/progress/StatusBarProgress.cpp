/*
 * Implements the status-bar progress sink and the status text it renews on each timed update. The
 * sink holds a CommandsDisabledScope for its whole life and keeps the record counter and timing.
 * It calls three protected hooks, TimedUpdate, Finished and LogChanged, which a windowed sink
 * overrides. A stop can only come from such a sink through RequestStop.
 */
#include "quillon/progress/StatusBarProgress.h"

#include <algorithm>
#include <utility>

#include "platform/core/Error.h"
#include "platform/framework/Application.h"
#include "quillon/errors/ErrorHandling.h"

namespace quillon {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

std::string CalcTimeLeft(const std::string& statusHead, const ProgressTimePoint& beginTime,
                         std::int32_t recordNumber, std::int32_t recordCount,
                         const ProgressTimePoint& now) {
  // For 3 of 8 records after 10 s, this gives 37.5%, an estimated total of 27 s and "Est. Time
  // Left = 0:00:17".
  return RunProcedure({"CalcTimeLeft", kProgressModule, Role::Inner}, [&] {
    const float percentage = ProgressPercentage(recordNumber, recordCount);
    const std::int64_t elapsed = WholeSecondsBetween(beginTime, now);
    const std::int64_t total = EstimatedTotalSeconds(elapsed, recordNumber, recordCount);
    return statusHead + ".....[record #" + std::to_string(recordNumber) + " of " +
           std::to_string(recordCount) + "  ---  " + PercentText(percentage) + "%]....." +
           "Est. Time Left = " + TimeLeftText(total - elapsed) + "...";
  });
}

CommandsDisabledScope::CommandsDisabledScope(std::shared_ptr<platform::Application> application)
    : application_(std::move(application)) {
  if (!application_) return;
  // Restoring the state found, not simply true, lets nested scopes unwind correctly: an inner
  // scope that finds commands already off leaves them off.
  wasEnabled_ = application_->CommandsEnabled();
  application_->SetCommandsEnabled(false);
}

CommandsDisabledScope::~CommandsDisabledScope() {
  if (application_) application_->SetCommandsEnabled(wasEnabled_);
}

StatusBarProgress::StatusBarProgress(std::shared_ptr<platform::Application> application,
                                     ProgressTexts texts, std::int32_t recordCount)
    : application_(std::move(application)),
      commands_(application_),
      texts_(std::move(texts)),
      recordCount_(recordCount) {
  // commands_ is already built from application_ at this point, because members initialise in
  // declaration order, which is why the scope accepts null.
  platform::RequireObject(application_, "the application");
  beginTime_ = Now();
  // Starting the status timer at the begin time makes the first update wait a whole second, unless
  // record 1 is also the last.
  lastStatusTime_ = beginTime_;
  // The bar's position starts at its minimum, 1.
  application_->StatusBar().ShowProgressBar(texts_.StatusHead, 1, std::max(1, recordCount_), 1,
                                            true);
}

StatusBarProgress::~StatusBarProgress() {
  // Any exception is swallowed so the destructor cannot throw while a failure is already unwinding
  // the job.
  try {
    if (!finished_ && application_) application_->StatusBar().HideProgressBar();
  } catch (...) {  // a status-bar listener failed: the job is over either way
  }
}

bool StatusBarProgress::NextRecord() {
  if (stopped_) return false;
  recordNumber_ += 1;
  const ProgressTimePoint now = Now();
  if (WholeSecondsBetween(lastStatusTime_, now) >= 1 || recordNumber_ == recordCount_) {
    application_->StatusBar().SetMessage(
        0, CalcTimeLeft(texts_.StatusHead, beginTime_, recordNumber_, recordCount_, Now()));
    lastStatusTime_ = Now();
    TimedUpdate();
  }
  // This is checked again because TimedUpdate may have requested a stop; the record just counted
  // is then not processed.
  return !stopped_;
}

ProgressTimePoint StatusBarProgress::Now() const { return application_->Services().Now(); }

void StatusBarProgress::StepProgressBar() { application_->StatusBar().StepProgressBar(); }

void StatusBarProgress::Log(const std::string& entry) {
  log_ += entry;
  LogChanged();
}

void StatusBarProgress::Finish(bool renameStopToClose) {
  if (finished_) return;
  // The flag is set before hiding, so a second call and the destructor both skip the hide.
  finished_ = true;
  application_->StatusBar().HideProgressBar();
  Finished(renameStopToClose);
}

ProgressSinkFactory StatusBarProgress::Factory(std::shared_ptr<platform::Application> application) {
  return [application](const ProgressTexts& texts, std::int32_t recordCount, bool /*showDialog*/,
                       ProgressDialogKind /*kind*/) -> std::unique_ptr<ProgressSink> {
    return std::make_unique<StatusBarProgress>(application, texts, recordCount);
  };
}

}  // namespace quillon
