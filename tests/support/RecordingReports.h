// Test support: a fixture base that takes every failure report the error reporter would show
// on the test's thread, for the length of one test, and checks them.
//
// While a test runs, each report lands in `dialog_` as the error dialog would receive it (read
// with Reports() or dialog_->Shown()). A derived fixture that overrides SetUp or TearDown calls
// the base's first (SetUp) or last (TearDown).
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "quillon/errors/ErrorHandling.h"

namespace quillon::test {

// The texts an error dialog was given, in order.
class ReportRecorder {
 public:
  const std::vector<std::string>& Shown() const { return shown_; }
  void Clear() { shown_.clear(); }
  void Add(const std::string& text) { shown_.push_back(text); }

 private:
  std::vector<std::string> shown_;
};

class RecordingReportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_ = std::make_shared<ReportRecorder>();
    presenter_ = std::make_unique<ErrorHandling::ReportPresenter>(
        [d = dialog_](const std::string& text) { d->Add(text); });
  }
  void TearDown() override { presenter_.reset(); }

  // The failure reports shown so far, in order.
  const std::vector<std::string>& Reports() const { return dialog_->Shown(); }

  // Expects that exactly one failure report was shown, and checks it: a location line (the top
  // procedure's, or one of the call stack's) that starts with `location`, "<procedure> <module> "
  // and, when the report names the failing line, "Line : "; when given, the error number of its
  // error block; and its description (the text after the last "Description" line, without the
  // closing line breaks) against `description`. The reports are cleared afterwards, so that the
  // next check starts afresh. Returns the line number the location line names, 0 when it names
  // none or there was no such report.
  int ExpectOneReport(const std::string& location, std::optional<int> number = std::nullopt,
                      const ::testing::Matcher<const std::string&>& description = ::testing::_) {
    const std::vector<std::string> shown = dialog_->Shown();
    dialog_->Clear();
    EXPECT_EQ(shown.size(), 1u) << "failure reports shown; expected one at " << location;
    if (shown.size() != 1) return 0;
    const std::string& report = shown[0];
    if (number) {
      EXPECT_THAT(report,
                  ::testing::HasSubstr("Error Number \r\n\t" + std::to_string(*number) + "\r\n"));
    }
    const std::string marker = "\r\nDescription\r\n\t";
    const std::size_t text = report.rfind(marker);
    std::string reason = text == std::string::npos ? report : report.substr(text + marker.size());
    while (!reason.empty() && (reason.back() == '\r' || reason.back() == '\n')) reason.pop_back();
    EXPECT_THAT(reason, description) << "the description of\n" << report;
    EXPECT_THAT(report, ::testing::HasSubstr("\t" + location));
    const std::size_t at = report.find("\t" + location);
    if (at == std::string::npos) return 0;
    const std::string line = report.substr(at + 1, report.find("\r\n", at) - (at + 1));
    const std::string lineMark = "Line : ";
    const std::size_t mark = line.find(lineMark);
    return mark == std::string::npos ? 0 : std::atoi(line.c_str() + mark + lineMark.size());
  }

  std::shared_ptr<ReportRecorder> dialog_;
  std::unique_ptr<ErrorHandling::ReportPresenter> presenter_;
};

}  // namespace quillon::test
