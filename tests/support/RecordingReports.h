// Test support: a fixture base that takes every failure report the error reporter would show
// on the test's thread, for the length of one test.
//
// While a test runs, each report lands in `dialog_` as the error dialog would receive it (read
// with Reports() or dialog_->Shown()). A derived fixture that overrides SetUp or TearDown calls
// the base's first (SetUp) or last (TearDown).
#pragma once

#include <gtest/gtest.h>

#include <memory>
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

  std::shared_ptr<ReportRecorder> dialog_;
  std::unique_ptr<ErrorHandling::ReportPresenter> presenter_;
};

}  // namespace quillon::test
