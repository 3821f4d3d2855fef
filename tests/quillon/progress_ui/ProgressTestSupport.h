// Test support for the progress protocol and dialogs: a clock moved by hand, installed for the
// length of one test, an application started with the Quillon extension, the check of the
// dialogs' control places in twips and their expanded screenshot.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <span>

#include "platform/framework/Application.h"
#include "platform/ui/Twips.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/progress/ProgressTime.h"
#include "quillon/startup/RegisterClasses.h"
#include "support/QtTestApplication.h"
#include "support/RecordingServices.h"

namespace quillon::test {

class ManualClock : public platform::Clock {
 public:
  explicit ManualClock(ProgressTimePoint start) : now_(start) {}
  ProgressTimePoint Now() const override { return now_; }
  void Advance(std::chrono::milliseconds by) { now_ += by; }
  void Set(ProgressTimePoint t) { now_ = t; }

 private:
  ProgressTimePoint now_;
};

// A clock that moves on by `step` at every reading and calls `onReading` with the count of
// readings, so that timed updates happen and a test can act at a chosen moment of a run.
class SteppingClock : public platform::Clock {
 public:
  SteppingClock(ProgressTimePoint start, std::chrono::milliseconds step)
      : now_(start), step_(step) {}
  ProgressTimePoint Now() const override {
    now_ += step_;
    ++readings_;
    if (onReading) onReading(readings_);
    return now_;
  }
  std::function<void(int)> onReading;

 private:
  mutable ProgressTimePoint now_;
  std::chrono::milliseconds step_;
  mutable int readings_ = 0;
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
    RegisterClasses();
    application_ = std::make_shared<platform::Application>();
    application_->Services() = Services();
    application_->Services().Clock = clock_;
    application_->Startup(ExtensionProgIds(), {});
    extension_ =
        std::dynamic_pointer_cast<clsExtension>(application_->FindExtension(kExtensionUid));
    ASSERT_NE(extension_, nullptr);
  }
  void TearDown() override {
    application_->Shutdown();
    // Windows closed during the test are deleted now, not after the next test began.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    RecordingServicesTest::TearDown();
  }

  // A click delivered the next time events are processed, as a user's click during a job.
  static void PostClick(QPushButton* button) {
    const QPointF at(3, 3);
    QCoreApplication::postEvent(
        button, new QMouseEvent(QEvent::MouseButtonPress, at, button->mapToGlobal(at),
                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        button, new QMouseEvent(QEvent::MouseButtonRelease, at, button->mapToGlobal(at),
                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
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

// A control's place: left, top, width, height in twips; a width of 0: sized to its
// text (only the place counts).
struct Place {
  const char* name;
  int left, top, width, height;
};

// Every control of places is a child of dialog at its place (and size) in twips.
inline void ExpectAtPlacesInTwips(const QWidget& dialog, std::span<const Place> places) {
  using platform::TwipsToPixels;
  for (const Place& p : places) {
    auto* widget = dialog.findChild<QWidget*>(QString::fromLatin1(p.name));
    ASSERT_NE(widget, nullptr) << p.name;
    EXPECT_EQ(widget->x(), TwipsToPixels(p.left)) << p.name;
    EXPECT_EQ(widget->y(), TwipsToPixels(p.top)) << p.name;
    if (p.width > 0) {
      EXPECT_EQ(widget->width(), TwipsToPixels(p.width)) << p.name;
      EXPECT_EQ(widget->height(), TwipsToPixels(p.height)) << p.name;
    }
  }
}

// The expanded dialog, 4785 twips high, saved as fileName in the screenshot folder.
inline void SaveExpandedScreenshot(QWidget& dialog, const char* fileName) {
  const QString folder = QStringLiteral(QUILLON_SCREENSHOT_DIR);
  ASSERT_TRUE(QDir().mkpath(folder));
  const QPixmap shot = dialog.grab();
  EXPECT_EQ(shot.height(), platform::TwipsToPixels(4785));
  EXPECT_TRUE(shot.save(folder + "/" + QString::fromLatin1(fileName)));
}

}  // namespace quillon::test
