// Tests of the modeless frame: the closed callback runs exactly once however the window
// closes, the frame answers IsOpen false afterwards and stays safe to use, and a frame that
// goes first closes its window quietly.
#include "platform/ui/ModelessFrame.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "support/QtTestApplication.h"

namespace {

void RunDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// A window that refuses to close while `refuse` is set.
class StubbornWindow : public QWidget {
 public:
  bool refuse = true;

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (refuse)
      event->ignore();
    else
      event->accept();
  }
};

class ModelessFrame : public ::testing::Test {
 protected:
  void SetUp() override { quillon::test::EnsureQtApplication(); }
};

TEST_F(ModelessFrame, EveryWayOfClosingRunsTheCallbackOnce) {
  struct Way {
    const char* name;
    std::function<void(QWidget&, platform::ModelessFrame&)> close;
  };
  const Way ways[] = {
      {"user closes the window", [](QWidget& w, platform::ModelessFrame&) { w.close(); }},
      {"code closes the frame", [](QWidget&, platform::ModelessFrame& f) { f.Close(); }},
      {"window hides itself", [](QWidget& w, platform::ModelessFrame&) { w.hide(); }},
      {"dialog is rejected by Escape",
       [](QWidget& w, platform::ModelessFrame&) {
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QCoreApplication::sendEvent(&w, &escape);
       }},
      {"window is deleted", [](QWidget& w, platform::ModelessFrame&) { delete &w; }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    int calls = 0;
    auto* dialog = new QDialog;
    QPointer<QDialog> watch(dialog);
    platform::ModelessFrame frame(dialog, [&calls] { ++calls; });
    frame.Show();
    ASSERT_TRUE(frame.IsOpen());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(frame.Window(), dialog);

    way.close(*dialog, frame);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(frame.IsOpen());
    EXPECT_EQ(frame.Window(), nullptr);

    // The job holding the frame goes on using it: nothing more happens.
    frame.Close();
    frame.Show();
    RunDeferredDeletes();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(watch.isNull());  // the window is gone
    EXPECT_FALSE(frame.IsOpen());
  }
}

TEST_F(ModelessFrame, ClosingANeverShownWindowCountsAndAFrameGoingFirstIsQuiet) {
  int calls = 0;
  {
    platform::ModelessFrame frame(new QWidget, [&calls] { ++calls; });
    frame.Close();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(frame.IsOpen());
  }
  RunDeferredDeletes();

  calls = 0;
  auto* window = new QWidget;
  QPointer<QWidget> watch(window);
  {
    platform::ModelessFrame frame(window, [&calls] { ++calls; });
    frame.Show();
  }
  RunDeferredDeletes();
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(watch.isNull());

  const platform::ModelessFrame empty(nullptr);
  EXPECT_FALSE(empty.IsOpen());
}

TEST_F(ModelessFrame, CallbackMayReleaseTheFrame) {
  auto* window = new QWidget;
  QPointer<QWidget> watch(window);
  auto frame = std::make_unique<platform::ModelessFrame>(window);
  int calls = 0;
  frame->SetClosedCallback([&] {
    ++calls;
    frame.reset();  // the job drops its frame while the window is closing
  });
  frame->Show();
  window->close();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(frame, nullptr);
  RunDeferredDeletes();
  EXPECT_TRUE(watch.isNull());
}

TEST_F(ModelessFrame, AWindowThatRefusesToCloseStaysOpen) {
  auto* window = new StubbornWindow;
  int calls = 0;
  platform::ModelessFrame frame(window, [&calls] { ++calls; });
  frame.Show();
  frame.Close();
  EXPECT_TRUE(frame.IsOpen());
  EXPECT_EQ(calls, 0);
  window->refuse = false;
  frame.Close();
  EXPECT_FALSE(frame.IsOpen());
  EXPECT_EQ(calls, 1);
  RunDeferredDeletes();
}

}  // namespace
