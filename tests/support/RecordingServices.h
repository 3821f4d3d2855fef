// Test support: a fixture base that installs the recording error dialog and the scripted
// message box for the length of one test, and removes both afterwards.
//
// While a test runs, every failure report the error reporter shows lands in `dialog_` (read
// with Reports()), and every message box lands in `messages_`, answered from its queue (the
// first button when the queue is empty). A derived fixture that overrides SetUp or TearDown
// calls the base's first (SetUp) or last (TearDown).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/ErrorDialog.h"
#include "platform/core/MessageBoxService.h"
#include "quillon/host/ErrorHandling.h"

namespace quillon::test {

class RecordingServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_ = std::make_shared<platform::RecordingErrorDialog>();
    quillon::ErrorHandling::SetErrorDialogFactory([d = dialog_] { return d; });
    messages_ = std::make_shared<platform::ScriptedMessageBox>();
    platform::SetMessageBoxService(messages_);
  }
  void TearDown() override {
    quillon::ErrorHandling::SetErrorDialogFactory(nullptr);
    platform::SetMessageBoxService(nullptr);
  }

  // The failure reports shown so far, in order.
  const std::vector<std::string>& Reports() const { return dialog_->Shown(); }

  std::shared_ptr<platform::RecordingErrorDialog> dialog_;
  std::shared_ptr<platform::ScriptedMessageBox> messages_;
};

}  // namespace quillon::test
