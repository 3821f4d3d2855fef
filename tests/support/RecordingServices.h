// Test support: a fixture base that records the failure reports (RecordingReports.h) and
// installs the scripted message box for the length of one test, and removes it afterwards.
//
// Every message box lands in `messages_`, answered from its queue (the first button when the
// queue is empty). A derived fixture that overrides SetUp or TearDown calls the base's first
// (SetUp) or last (TearDown).
#pragma once

#include <memory>

#include "platform/framework/MessageBoxService.h"
#include "support/RecordingReports.h"

namespace quillon::test {

class RecordingServicesTest : public RecordingReportsTest {
 protected:
  void SetUp() override {
    RecordingReportsTest::SetUp();
    messages_ = std::make_shared<platform::ScriptedMessageBox>();
    platform::SetMessageBoxService(messages_);
  }
  void TearDown() override {
    platform::SetMessageBoxService(nullptr);
    RecordingReportsTest::TearDown();
  }

  std::shared_ptr<platform::ScriptedMessageBox> messages_;
};

}  // namespace quillon::test
