// Test support for the progress protocol and dialogs: a clock moved by hand, installed for the
// length of one test, and an application started with the Quillon extension.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <chrono>
#include <memory>

#include "platform/framework/Application.h"
#include "quillon/host/RegisterClasses.h"
#include "quillon/host/clsExtension.h"
#include "quillon/ui_support/ProgressTime.h"
#include "support/QtTestApplication.h"
#include "support/RecordingServices.h"

namespace quillon::test {

class ManualClock : public ProgressClock {
 public:
  explicit ManualClock(ProgressTimePoint start) : now_(start) {}
  ProgressTimePoint Now() const override { return now_; }
  void Advance(std::chrono::milliseconds by) { now_ += by; }
  void Set(ProgressTimePoint t) { now_ = t; }

 private:
  ProgressTimePoint now_;
};

// 2 March 2026, 10:00:00.000 UTC: a whole second, so that 999 ms stays within it.
inline ProgressTimePoint TestStart() {
  using namespace std::chrono;
  return sys_days{year{2026} / 3 / 2} + hours{10};
}

class ProgressTest : public RecordingServicesTest {
 protected:
  static void SetUpTestSuite() { EnsureQtApplication(); }
  void SetUp() override {
    RecordingServicesTest::SetUp();
    EnsureQtApplication();
    clock_ = std::make_shared<ManualClock>(TestStart());
    SetProgressClock(clock_);
    RegisterClasses();
    application_ = std::make_shared<platform::Application>();
    application_->Startup(ExtensionProgIds(), {});
    extension_ = std::dynamic_pointer_cast<clsExtension>(application_->FindExtension(kExtensionUid));
    ASSERT_NE(extension_, nullptr);
  }
  void TearDown() override {
    application_->Shutdown();
    SetProgressClock(nullptr);
    // Windows closed during the test are deleted now, not after the next test began.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RecordingServicesTest::TearDown();
  }

  // A click delivered the next time events are processed, as a user's click during a job.
  static void PostClick(QPushButton* button) {
    const QPointF at(3, 3);
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, at,
                                                        button->mapToGlobal(at), Qt::LeftButton,
                                                        Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, at,
                                                        button->mapToGlobal(at), Qt::LeftButton,
                                                        Qt::NoButton, Qt::NoModifier));
  }
  // A click now, through the widget's mouse events.
  static void Click(QPushButton* button) {
    PostClick(button);
    QCoreApplication::processEvents();
  }

  std::shared_ptr<ManualClock> clock_;
  std::shared_ptr<platform::Application> application_;
  std::shared_ptr<clsExtension> extension_;
};

}  // namespace quillon::test
