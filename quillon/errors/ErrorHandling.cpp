/*
 * Carries a failure from the procedure that caught it to where it ends. RunProcedure catches,
 * ReportCurrentFailure turns the exception in flight into a platform::Error and builds the
 * location, and ReportError either raises it on for an inner procedure or, for a top one, gives it
 * to the thread's newest collector, else its newest presenter, else standard error. Collectors and
 * presenters form per-thread stacks through a thread_local pointer to the newest and each one's
 * previous_ link.
 */
#include "quillon/errors/ErrorHandling.h"

#include <cassert>
#include <iostream>
#include <utility>

#include "quillon/errors/Version.h"

namespace quillon::ErrorHandling {
namespace {

// The collector that takes this thread's top reports; nullptr when none lives.
thread_local ReportCollector* activeCollector = nullptr;

// The presenter that shows this thread's top reports; nullptr when none lives.
thread_local ReportPresenter* activePresenter = nullptr;

void ShowErrorDialog(const std::string& location, const std::string& description) {
  const std::string text = ErrorDialogText(location, description);
  if (activePresenter != nullptr) {
    activePresenter->Present(text);
    return;
  }
  std::string plain;
  for (char c : text)
    if (c != '\r') plain.push_back(c);
  std::cerr << plain << std::endl;
}

std::string Block(const std::string& header, const platform::Error& error) {
  // Example: header "Error Number ", number 5 and description "Not found" give CRLF, the header,
  // CRLF, tab, 5, CRLF, "Description", CRLF, tab, "Not found" and two CRLFs.
  return std::string(kCrLf) + header + kCrLf + "\t" + std::to_string(error.Number()) + kCrLf +
         "Description" + kCrLf + "\t" + error.Description() + kCrLf + kCrLf;
}

// An inner procedure's report: the location in front of the description (a block when the
// failure is new to the chain), raised on to the caller.
[[noreturn]] void RaiseOn(const std::string& location, const platform::Error& error) {
  // Only the first inner procedure builds the block; each later one puts a tab, its location and
  // CRLF in front of what it received, so the outermost location ends up first.
  std::string description = error.InChain() ? error.Description() : Block("Error Number ", error);
  throw error.Passed("\t" + location + kCrLf + description, true);
}

// "<procedure> <module> " and the line of the failure when it was raised in the procedure's own
// source file and has not been passed on by an inner procedure yet.
std::string ProcedureLocation(const Procedure& procedure, const platform::Error& error,
                              const std::source_location& where) {
  std::int32_t line = 0;
  // Once the failure is in the chain its line belongs to an inner procedure, so this location gets
  // none; a null file name gives none too.
  if (!error.InChain() && where.file_name() != nullptr && error.File() == where.file_name())
    line = static_cast<std::int32_t>(error.Line());
  return std::string(procedure.name) + " " + procedure.module + " " + ErrorLineText(line);
}

}  // namespace

std::string ErrorLineText(std::int32_t lineNumber) {
  // 0 stands for no line; any other value, negative ones included, is printed as it is.
  if (lineNumber == 0) return {};
  return "Line : " + std::to_string(lineNumber);
}

std::string ErrorDialogText(const std::string& location, const std::string& description) {
  return std::string("Record Call Stack Sequence - Bottom line is error line.") + kCrLf + kCrLf +
         "\t" + location + kCrLf + description;
}

void ReportError(bool isTopProcedure, const std::string& location, const platform::Error& error) {
  if (isTopProcedure) {
    // A collector takes precedence over any presenter and stores the description without the
    // version block.
    if (ReportCollector* collector = activeCollector) {
      collector->reports_.push_back(CollectedReport{location, error.Number(), error.Description()});
      return;
    }
    std::string description = error.Description();
    if (!error.InChain()) {
      description = Block("Quillon v. " + std::to_string(kVersionMajor) + "." +
                              std::to_string(kVersionMinor) + "." +
                              std::to_string(kVersionRevision) + ":  Error Number ",
                          error);
    }
    ShowErrorDialog(location, description);
    return;
  }
  RaiseOn(location, error);
}

std::string CollectedReport::Reason() const {
  static constexpr const char* kMarker = "Description\r\n\t";
  const std::size_t at = description.rfind(kMarker);
  // rfind picks the last marker, that of the innermost block, which ends the description; a
  // description without the marker comes back whole.
  if (at == std::string::npos) return description;
  std::string reason = description.substr(at + std::char_traits<char>::length(kMarker));
  while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n')) reason.pop_back();
  return reason;
}

// Push and pop on the thread's stack, which holds only when collectors are destroyed in nested
// order.
ReportCollector::ReportCollector() : previous_(activeCollector) { activeCollector = this; }

ReportCollector::~ReportCollector() { activeCollector = previous_; }

ReportPresenter::ReportPresenter(Show show) : show_(std::move(show)), previous_(activePresenter) {
  activePresenter = this;
}

ReportPresenter::~ReportPresenter() { activePresenter = previous_; }

void ReportPresenter::Present(const std::string& dialogText) const {
  if (show_) show_(dialogText);
}

void ReportCurrentFailure(const Procedure& procedure, const std::source_location& where) {
  const platform::Error error = platform::CurrentExceptionAsError();
  ReportError(procedure.role == Role::Top, ProcedureLocation(procedure, error, where), error);
}

void RaiseCurrentFailure(const Procedure& procedure, const std::source_location& where) {
  // The assert is gone in release builds, where a top procedure arriving here is raised on like an
  // inner one.
  assert(procedure.role == Role::Inner && "a top procedure that gives a value needs a neutral one");
  const platform::Error error = platform::CurrentExceptionAsError();
  RaiseOn(ProcedureLocation(procedure, error, where), error);
}

void RunProcedure(const Procedure& procedure, const std::function<void()>& body,
                  std::source_location where) {
  try {
    body();
  } catch (...) {
    ReportCurrentFailure(procedure, where);
  }
}

}  // namespace quillon::ErrorHandling
