// Test support: a fixture base that records the failure reports (RecordingReports.h) and holds
// a set of UI services for the code under test, with the scripted message box in it.
//
// Every message box lands in `messages_`, answered from its queue (the first button when the
// queue is empty). Code that takes the services gets Services(); a fixture that makes an
// application gives it these services (application->Services() = Services()) and may add
// faces of its own. A derived fixture that overrides SetUp or TearDown calls the base's first
// (SetUp) or last (TearDown).
#pragma once

#include <memory>

#include "platform/framework/UiServices.h"
#include "support/RecordingReports.h"

namespace quillon::test {

class RecordingServicesTest : public RecordingReportsTest {
 protected:
  void SetUp() override {
    RecordingReportsTest::SetUp();
    messages_ = std::make_shared<platform::ScriptedMessageBox>();
    services_.MessageBox = messages_;
  }

  platform::UiServices& Services() { return services_; }

  std::shared_ptr<platform::ScriptedMessageBox> messages_;
  platform::UiServices services_;
};

}  // namespace quillon::test
