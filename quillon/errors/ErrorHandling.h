// ErrorHandling: the central failure reporter every operation of the extension uses.
//
// Every operation catches its own failures and hands them here with its role:
// - a top procedure shows the report in the error dialog and ends normally;
// - an inner procedure puts its location in front of the description and raises the failure
//   again to its caller, so the description grows into a call stack, outermost first.
// The first procedure that reports a failure turns its description into a block ("Error Number",
// the number, "Description", the text); a top procedure that is first also puts the version
// header "Quillon v. 2.1.85:  Error Number " in front. Whether a block has been built travels in
// the exception (`platform::Error::InChain`), not in module state.
//
// `RunProcedure` wraps an operation's body so that no procedure repeats try/catch. A body that
// gives a value hands it back through RunProcedure; a top procedure names the neutral value it
// returns after a reported failure, and an inner one needs none, as its failure goes on:
//
//   double Foo(...) {
//     return RunProcedure({"Foo", "MyModule", Role::Top}, 0.0, [&] { ...; return value; });
//   }
//   std::string Bar(...) {
//     return RunProcedure({"Bar", "MyModule", Role::Inner}, [&] { ...; return text; });
//   }
//   void Baz(...) {
//     RunProcedure({"Baz", "MyModule", Role::Top}, [&] { ... });
//   }
//
// A top procedure that must return the result determined so far (values written before the
// failure) keeps it in a variable of its own that the body writes, and returns that variable.
//
// The location text is "<procedure> <module> " followed by ErrorLineText of the failing line:
// the line where the error was raised when it was raised in the procedure's own source file,
// none (empty) otherwise.
//
// `ReportCollector` lets a job that runs many small operations for many records (the Calculate
// Geometry loops) take their top reports into its own report instead of one error dialog per
// record: while a collector lives, the top reports of its thread are kept in it (location,
// number, description) and nothing is shown. Inner reports still raise as always. Collectors
// nest: the newest one on a thread takes the reports, and its end gives the thread back to the
// one before it. A collector that never receives a report costs two pointer writes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Error.h"

namespace quillon::ErrorHandling {

enum class Role { Top, Inner };

struct Procedure {
  const char* name;    // "IExtension_Startup", "DistanceVincentyNumbers", "cmdOK_Click"
  const char* module;  // "clsExtension", "MyGeometricOperations"
  Role role;
};

inline constexpr const char* kCrLf = "\r\n";

// "Line : " and the number; empty text for 0.
std::string ErrorLineText(std::int32_t lineNumber);

// Reports a failure. Top: shows the error dialog and returns. Inner: throws the failure on,
// grown by this location.
void ReportError(bool isTopProcedure, const std::string& location, const platform::Error& error);

// The text the error dialog receives for a top report at `location` with `description`.
std::string ErrorDialogText(const std::string& location, const std::string& description);

// Reports the failure in flight; call it only inside a catch block. The location is the
// procedure's; a top procedure's report is shown (or collected) and the call returns, an inner
// one's is raised on. Every form of RunProcedure hands its failures here, so the reporting
// work stays out of line.
void ReportCurrentFailure(const Procedure& procedure, const std::source_location& where);

// The same for a procedure that has no value to end with after a failure: the failure is raised
// on as an inner procedure's. Only inner procedures come here (a top procedure that gives a value
// names its neutral value); debug builds check the role.
[[noreturn]] void RaiseCurrentFailure(const Procedure& procedure,
                                      const std::source_location& where);

// Runs body; any failure is reported under the procedure's location and role. For a top
// procedure the function then returns normally; for an inner one the failure goes on.
void RunProcedure(const Procedure& procedure, const std::function<void()>& body,
                  std::source_location where = std::source_location::current());

// Runs body and returns its value. After a failure that a top procedure reported, returns
// `neutral` instead; an inner procedure raises the failure on and returns nothing. The body is
// called directly (no std::function), so a run without failure costs what the bare body costs.
template <class Body, class T = std::invoke_result_t<Body>>
requires(!std::is_void_v<T>) [[nodiscard]] T
    RunProcedure(const Procedure& procedure, std::type_identity_t<T> neutral, Body&& body,
                 std::source_location where = std::source_location::current()) {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    ReportCurrentFailure(procedure, where);
  }
  return neutral;
}

// Runs body and returns its value, for an inner procedure: a failure is raised on, since there is
// no neutral value to return after it (see RaiseCurrentFailure).
template <class Body, class T = std::invoke_result_t<Body>>
requires(!std::is_void_v<T>) [[nodiscard]] T
    RunProcedure(const Procedure& procedure, Body&& body,
                 std::source_location where = std::source_location::current()) {
  try {
    return std::forward<Body>(body)();
  } catch (...) {
    RaiseCurrentFailure(procedure, where);
  }
}

// One top report taken by a collector.
struct CollectedReport {
  std::string location;     // "<procedure> <module> " and ErrorLineText, as the dialog shows it
  std::int32_t number = 0;  // the error's number
  std::string description;  // the error's description as it reached the top procedure
  // The description of the failure itself: for a report that came through inner procedures
  // the text after the last "Description" line of the call-stack block (without the tab and
  // the closing line breaks), otherwise the description as it stands.
  std::string Reason() const;
};

// Takes the top reports of this thread while it lives (see the head of this file). Created and
// destroyed on one thread, in nested order; not copyable.
class ReportCollector {
 public:
  ReportCollector();
  ~ReportCollector();
  ReportCollector(const ReportCollector&) = delete;
  ReportCollector& operator=(const ReportCollector&) = delete;

  std::size_t Count() const { return reports_.size(); }
  bool Empty() const { return reports_.empty(); }
  const std::vector<CollectedReport>& Reports() const { return reports_; }
  void Clear() { reports_.clear(); }

 private:
  friend void ReportError(bool, const std::string&, const platform::Error&);
  std::vector<CollectedReport> reports_;
  ReportCollector* previous_ = nullptr;
};

// Shows the top reports of this thread that no collector takes while it lives: `show` receives
// the text the error dialog shows (ErrorDialogText). The composition root makes one for the
// user-interface thread that opens the application's error dialog; tests make one that
// records. Presenters nest like collectors. Without a presenter, reports go to standard
// error. Created and destroyed on one thread, in nested order; not copyable.
class ReportPresenter {
 public:
  using Show = std::function<void(const std::string& dialogText)>;
  explicit ReportPresenter(Show show);
  ~ReportPresenter();
  ReportPresenter(const ReportPresenter&) = delete;
  ReportPresenter& operator=(const ReportPresenter&) = delete;

  void Present(const std::string& dialogText) const;

 private:
  Show show_;
  ReportPresenter* previous_ = nullptr;
};

}  // namespace quillon::ErrorHandling
