/*
 * Runs each behaviour on both frmVelProgressMeter and frmVelProgressPercent through a typed
 * fixture, driving time with a fake clock. A dialog loads lazily on first access to a label.
 * Est_Time_Left then makes either a light update (index and heading text only) or a full one (bar,
 * percentage, and the time labels at most once per second). Once the frame has been asked for, the
 * frame owns the window, so the tests release the dialog and close its frame.
 */
#include "quillon/progress_ui/ProgressDialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <chrono>
#include <string>

#include "ProgressTestSupport.h"
#include "platform/ui/Twips.h"
#include "quillon/progress_ui/frmVelProgressMeter.h"
#include "quillon/progress_ui/frmVelProgressPercent.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;

// The behaviour both dialogs share, run on each.
template <class Dialog>
class ProgressDialogTest : public test::ProgressTest {
 protected:
  // A loaded dialog for a job of `count` records that began at the test's start.
  std::unique_ptr<Dialog> Loaded(std::int32_t count) {
    // The clock and settings are set before the first label access, because loading reads them.
    auto dialog = std::make_unique<Dialog>();
    dialog->SetClock(this->clock_);
    dialog->SetSetExpanded(true);
    dialog->SetProgBeginTime(test::TestStart());
    dialog->SetProgRecCount(count);
    dialog->lblCurrentTime();  // loads
    return dialog;
  }
  static std::string Text(QLabel* label) { return label->text().toStdString(); }
};

using DialogTypes = ::testing::Types<frmVelProgressMeter, frmVelProgressPercent>;
TYPED_TEST_SUITE(ProgressDialogTest, DialogTypes);

TYPED_TEST(ProgressDialogTest, LoadSetsTheStartTextsAndFrame) {
  TypeParam dialog;
  dialog.SetClock(this->clock_);
  dialog.SetShouldContinue(false);
  dialog.SetSetAutoClose(true);
  dialog.SetSetExpanded(false);
  dialog.SetProgRecCount(1234567);
  EXPECT_FALSE(dialog.IsLoaded());
  // Nothing is loaded until a label is read, so the begin time is the clock at that moment, 250 ms
  // after the start.
  this->clock_->Advance(250ms);
  EXPECT_EQ(this->Text(dialog.lblTimeLeft()), "Estimated time remaining: ---:---:---");
  EXPECT_TRUE(dialog.IsLoaded());
  EXPECT_TRUE(dialog.ShouldContinue());  // load sets it again
  EXPECT_TRUE(dialog.chkClose()->isChecked());
  EXPECT_EQ(dialog.RecCountText(), "1,234,567");
  EXPECT_EQ(this->Text(dialog.lblEstCompletionTime()), "Estimated completion time: -----------");
  EXPECT_EQ(this->Text(dialog.lblPercentDone()), "(00.0%)");
  EXPECT_EQ(this->Text(dialog.lblRecordNumber()), "-----");
  EXPECT_EQ(this->Text(dialog.lblIndex()), "-----");
  EXPECT_EQ(dialog.icnProgressLine()->width(), 0);
  const auto now = test::TestStart() + 250ms;
  EXPECT_EQ(this->Text(dialog.lblBeginTime()),
            "Began Job: " + ShortDateText(now) + " " + ClockTimeText(now));
  EXPECT_EQ(dialog.LastTimeUpdate(), now);
  EXPECT_EQ(dialog.RefreshPercent(), 0.0f);
  EXPECT_TRUE(dialog.Timer1()->isActive());
  EXPECT_EQ(dialog.Timer1()->interval(), 500);
  // The frame: made at load, captioned, the same object every time; collapsed as asked.
  const auto frame = dialog.Frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame, dialog.Frame());
  EXPECT_EQ(frame->Caption(), " Current Status:");
  EXPECT_FALSE(frame->Visible());
  // Collapsed, the height is the border plus 2295 twips. The width is fixed at 5145 twips.
  EXPECT_EQ(dialog.height(), platform::TwipsToPixels(dialog.BorderHeight() + 2295));
  EXPECT_EQ(dialog.cmdDetails()->text().toStdString(), "Show Details");
  EXPECT_EQ(dialog.width(), platform::TwipsToPixels(5145));
  frame->Close();
}

TYPED_TEST(ProgressDialogTest, ShowDetailsAndMinimizeSwitchTheHeight) {
  auto dialog = this->Loaded(100);
  EXPECT_EQ(dialog->height(), platform::TwipsToPixels(4785));
  EXPECT_EQ(dialog->cmdDetails()->text().toStdString(), "Minimize");
  // The details box can only report visible once its frame window is shown.
  dialog->Frame()->SetVisible(true);
  EXPECT_TRUE(dialog->txtDetails()->isVisible());
  this->Click(dialog->cmdDetails());
  EXPECT_FALSE(dialog->SetExpanded());
  EXPECT_FALSE(dialog->txtDetails()->isVisible());
  EXPECT_EQ(dialog->height(), platform::TwipsToPixels(2295));
  EXPECT_EQ(dialog->cmdDetails()->text().toStdString(), "Show Details");
  this->Click(dialog->cmdDetails());
  EXPECT_TRUE(dialog->SetExpanded());
  EXPECT_EQ(dialog->height(), platform::TwipsToPixels(4785));
  EXPECT_EQ(dialog->cmdDetails()->text().toStdString(), "Minimize");
  // Releasing first avoids a second delete by unique_ptr after Close has disposed of the window.
  dialog.release()->Frame()->Close();  // the frame owns the window now
}

TYPED_TEST(ProgressDialogTest, LightAndFullUpdates) {
  struct Case {
    const char* name;
    std::int32_t count, record;
    bool full;
    const char* recordLine;
    const char* percent;
  } cases[] = {
      {"1 of 1000 is 0.1 %: full", 1000, 1, true, "Head...1 of 1,000...", "(0.1%)"},
      {"1 of 2000 is 0.05 %: light", 2000, 1, false, "Head...", "(00.0%)"},
      {"no count: always light", 0, 5, false, "Head...", "(00.0%)"},
      {"half way: full", 3000000, 1500000, true, "Head...1,500,000 of 3,000,000...", "(50%)"},
  };
  for (const auto& c : cases) {
    // The clock is reset for each case, because Loaded uses the test start as the job's begin
    // time.
    this->clock_->Set(test::TestStart());
    auto dialog = this->Loaded(c.count);
    this->clock_->Advance(10s);
    dialog->Est_Time_Left(c.record, "Working...", "Head...");
    EXPECT_EQ(this->Text(dialog->lblIndex()), "Working...") << c.name;
    EXPECT_EQ(this->Text(dialog->lblRecordNumber()), c.recordLine) << c.name;
    EXPECT_EQ(this->Text(dialog->lblPercentDone()), c.percent) << c.name;
    // The cases show 0.1 % triggers a full update while 0.05 % and a zero count do not. After a
    // full update RefreshPercent sits at 0.1.
    EXPECT_FLOAT_EQ(dialog->RefreshPercent(), c.full ? 0.1f : 0.0f) << c.name;
    if (!c.full) {
      EXPECT_EQ(this->Text(dialog->lblTimeLeft()), "Estimated time remaining: ---:---:---")
          << c.name;
      EXPECT_EQ(dialog->icnProgressLine()->width(), 0) << c.name;
    }
    dialog.release()->Frame()->Close();
  }
}

TYPED_TEST(ProgressDialogTest, FullRefreshWritesBarPercentAndEstimates) {
  auto dialog = this->Loaded(3000000);
  // 716 s after the begin at record 1,000,000: 716 * 3,000,000 passes 32 bits.
  this->clock_->Advance(716s);
  dialog->Est_Time_Left(1000000, "Working...", "Head...");
  // Traced: 716 × 3,000,000 ÷ 1,000,000 = 2148 s total, and 2148 − 716 = 1432 s left, shown as
  // 0:23:52.
  EXPECT_EQ(this->Text(dialog->lblTimeLeft()), "Estimated time remaining:  0:23:52");
  EXPECT_EQ(this->Text(dialog->lblEstCompletionTime()),
            "Estimated completion time: " + ClockTimeText(test::TestStart() + 2148s));
  EXPECT_EQ(this->Text(dialog->lblPercentDone()), "(33.33%)");
  // The bar's full width is 4125 twips, scaled by the single-precision fraction and rounded.
  EXPECT_EQ(dialog->icnProgressLine()->width(),
            platform::TwipsToPixels(static_cast<int>(std::lround(0.3333333f * 4125.0))));
  EXPECT_EQ(dialog->RefreshPercent(), 0.1f);  // rises by 0.1, not to the percentage
  // Another full refresh within the same second: bar, percentage and record line change, not
  // the time labels.
  this->clock_->Advance(500ms);
  dialog->Est_Time_Left(3000000, "Working...", "Head...");
  EXPECT_EQ(this->Text(dialog->lblPercentDone()), "(100%)");
  EXPECT_EQ(dialog->icnProgressLine()->width(), platform::TwipsToPixels(4125));
  EXPECT_EQ(this->Text(dialog->lblRecordNumber()), "Head...3,000,000 of 3,000,000...");
  EXPECT_EQ(this->Text(dialog->lblTimeLeft()), "Estimated time remaining:  0:23:52");
  EXPECT_FLOAT_EQ(dialog->RefreshPercent(), 0.2f);
  dialog.release()->Frame()->Close();
}

TYPED_TEST(ProgressDialogTest, CompletionDateOnlyBeyondOneDay) {
  struct Case {
    std::int64_t total;
    bool withDate;
  } cases[] = {{86400, false}, {86401, true}};
  // One record of one after `total` seconds: the estimated total is the elapsed time.
  for (const auto& c : cases) {
    this->clock_->Set(test::TestStart());
    auto dialog = this->Loaded(1);
    // One record of one makes the estimated total equal the elapsed time, so nothing is left.
    // Exactly 86400 s shows the clock time alone, while one second more appends the date.
    this->clock_->Advance(std::chrono::seconds(c.total));
    dialog->Est_Time_Left(1, "Working...", "Head...");
    const auto end = test::TestStart() + std::chrono::seconds(c.total);
    std::string expected = "Estimated completion time: " + ClockTimeText(end);
    if (c.withDate) expected += ", " + ShortDateText(end);
    EXPECT_EQ(this->Text(dialog->lblEstCompletionTime()), expected) << c.total;
    EXPECT_EQ(this->Text(dialog->lblTimeLeft()), "Estimated time remaining:  0:00:00");
    dialog.release()->Frame()->Close();
  }
}

TYPED_TEST(ProgressDialogTest, FirstFullRefreshWithinASecondOfLoadKeepsTheTimeLabels) {
  auto dialog = this->Loaded(10);
  // 900 ms after loading no second boundary has passed, so even this full update leaves both time
  // labels at their dashes.
  this->clock_->Advance(900ms);
  dialog->Est_Time_Left(5, "Working...", "Head...");
  EXPECT_EQ(this->Text(dialog->lblPercentDone()), "(50%)");
  EXPECT_EQ(this->Text(dialog->lblTimeLeft()), "Estimated time remaining: ---:---:---");
  EXPECT_EQ(this->Text(dialog->lblEstCompletionTime()), "Estimated completion time: -----------");
  this->clock_->Advance(100ms);  // now a second boundary lies between
  dialog->Est_Time_Left(6, "Working...", "Head...");
  EXPECT_NE(this->Text(dialog->lblTimeLeft()), "Estimated time remaining: ---:---:---");
  dialog.release()->Frame()->Close();
}

TYPED_TEST(ProgressDialogTest, ClockChangesOncePerSecond) {
  auto dialog = this->Loaded(10);
  dialog->lblCurrentTime()->setText(QString::fromStdString(ClockTimeText(test::TestStart())));
  // Timer ticks within the same whole second leave the clock label unchanged; the tick at +1 s
  // writes the new time.
  this->clock_->Advance(500ms);
  dialog->Timer1_Timer();
  EXPECT_EQ(this->Text(dialog->lblCurrentTime()), ClockTimeText(test::TestStart()));
  this->clock_->Advance(500ms);
  dialog->Timer1_Timer();
  EXPECT_EQ(this->Text(dialog->lblCurrentTime()), ClockTimeText(test::TestStart() + 1s));
  dialog.release()->Frame()->Close();
}

TYPED_TEST(ProgressDialogTest, ClosingTheFrameUnloadsButIsNoStop) {
  // The raw pointer is taken because the window deletes itself when closed.
  auto dialog = std::make_unique<TypeParam>().release();
  QPointer<ProgressDialog> watch(dialog);
  dialog->SetProgRecCount(5000);
  dialog->SetSetExpanded(true);
  dialog->Frame()->SetVisible(true);
  dialog->chkClose();
  EXPECT_TRUE(dialog->ShouldContinue());
  // A user close unloads the dialog and clears the record count text, but leaves ShouldContinue
  // true, so the job is not stopped.
  dialog->close();  // the user's close box
  EXPECT_TRUE(dialog->IsUnloaded());
  EXPECT_EQ(dialog->RecCountText(), "");
  EXPECT_TRUE(dialog->ShouldContinue());
  // Delivering the pending deferred deletes empties the QPointer, which proves the window was
  // deleted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(watch);
  EXPECT_TRUE(this->Reports().empty());
}

TYPED_TEST(ProgressDialogTest, LogBoxKeepsTheTextAsWritten) {
  auto dialog = this->Loaded(10);
  // The stored text keeps CRLF endings exactly as written, while the widget shows plain newlines.
  dialog->SetTxtDetailsText("one\r\ntwo\r\n", true);
  EXPECT_EQ(dialog->txtDetailsText(), "one\r\ntwo\r\n");
  EXPECT_EQ(dialog->txtDetails()->toPlainText().toStdString(), "one\ntwo\n");
  dialog.release()->Frame()->Close();
}

}  // namespace
}  // namespace quillon
