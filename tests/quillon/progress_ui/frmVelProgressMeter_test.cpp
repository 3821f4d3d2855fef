/*
 * Checks the meter dialog's control places in twips and its fonts and colours, how its Stop button
 * acts for each caption, and its expanded screenshot after a long job. The layout checks need only
 * a dialog object, while the screenshot needs a job driven record by record so that the labels
 * hold real timed-update text.
 */
#include "quillon/progress_ui/frmVelProgressMeter.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <chrono>
#include <string>

#include "ProgressTestSupport.h"
#include "platform/ui/Twips.h"
#include "quillon/progress_ui/Progress.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
using platform::TwipsToPixels;

using test::Place;

class frmVelProgressMeterTest : public test::ProgressTest {};

TEST_F(frmVelProgressMeterTest, ControlsAtTheirPlacesInTwips) {
  frmVelProgressMeter dialog;
  dialog.chkClose();
  // Rows with a width of 0 check only where the label sits, since those labels size to their text.
  const Place places[] = {
      {"txtDetails", 45, 2310, 5055, 2430},
      {"chkClose", 75, 1965, 2340, 285},
      {"cmdDetails", 2655, 1935, 1320, 315},
      {"Picture1", 3825, 30, 1305, 345},
      {"lblCurrentTime", 120, 30, 1020, 225},
      {"pct_barBorder", 15, 1560, 4215, 300},
      {"cmdStop", 4005, 1935, 1080, 315},
      {"lblTimeLeft", 90, 975, 0, 0},
      {"lblIndex", 90, 720, 0, 0},
      {"lblRecordNumber", 90, 450, 0, 0},
      {"lblEstCompletionTime", 90, 1245, 0, 0},
      {"lblBeginTime", 90, 90, 0, 0},
  };
  ASSERT_NO_FATAL_FAILURE(test::ExpectAtPlacesInTwips(dialog, places));
  // Only the top of the percentage label is fixed, because its left and width depend on its text.
  EXPECT_EQ(dialog.findChild<QWidget*>("lblPercentDone")->y(), TwipsToPixels(1560));
  // The clock in Arial 9.75 pt bold dark green; percentage and begin in Arial 11.25 pt.
  const QLabel* clock = dialog.lblCurrentTime();
  EXPECT_EQ(clock->font().family(), "Arial");
  EXPECT_DOUBLE_EQ(clock->font().pointSizeF(), 9.75);
  EXPECT_TRUE(clock->font().bold());
  EXPECT_EQ(clock->palette().color(QPalette::WindowText), QColor(0, 64, 0));
  EXPECT_DOUBLE_EQ(dialog.lblPercentDone()->font().pointSizeF(), 11.25);
  EXPECT_DOUBLE_EQ(dialog.lblBeginTime()->font().pointSizeF(), 11.25);
  EXPECT_FALSE(dialog.lblTimeLeft()->autoFillBackground());  // transparent
  EXPECT_EQ(dialog.chkClose()->text(), "Close When Finished...");
  EXPECT_EQ(dialog.cmdStop()->text(), "Stop");
  EXPECT_EQ(dialog.icnProgressLine()->parentWidget(), dialog.pct_barBorder());
  dialog.Frame()->Close();
}

TEST_F(frmVelProgressMeterTest, StopAsksWhileItReadsStopAndClosesOtherwise) {
  struct Case {
    const char* caption;
    bool closes;
  } cases[] = {{"Stop", false}, {"Close", true}, {"stop", true}};
  for (const Case& c : cases) {
    // Made with new and watched, since a closing dialog deletes itself after the posted events are
    // sent.
    auto* dialog = new frmVelProgressMeter();
    QPointer<frmVelProgressMeter> watch(dialog);
    dialog->SetSetExpanded(true);
    dialog->Frame()->SetVisible(true);
    dialog->cmdStop()->setText(QString::fromLatin1(c.caption));
    ASSERT_TRUE(dialog->ShouldContinue());
    Click(dialog->cmdStop());
    if (c.closes) {
      EXPECT_TRUE(dialog->IsUnloaded()) << c.caption;
      EXPECT_TRUE(dialog->ShouldContinue()) << c.caption;  // closing is no stop request
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_FALSE(watch) << c.caption;
    } else {
      EXPECT_FALSE(dialog->ShouldContinue());
      EXPECT_TRUE(dialog->isVisible());
      dialog->Frame()->Close();
    }
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmVelProgressMeterTest, ScreenshotExpanded) {
  ProgressJob job(application_,
                  {"Calculating Geometry on Roads", "Calculating Geometry on Polylines...",
                   "Calculating Polyline Attributes..."},
                  48210, true, ProgressDialogKind::Meter);
  // One second passes every 1000 records, so the last timed update is at record 19,000. The labels
  // show 19000/48210 = 39.41% and an estimate of 19 × 48210 / 19000 ≈ 48 s, although record 19,284
  // is exactly 40%.
  for (int record = 1; record <= 19284; ++record) {
    if (record % 1000 == 0) clock_->Advance(1s);
    ASSERT_TRUE(job.NextRecord());
    job.StepProgressBar();
  }
  ProgressDialog* dialog = job.Dialog();
  ASSERT_NE(dialog, nullptr);
  // The last timed update came at record 19,000, 19 s in: 48 s estimated, 29 s left.
  EXPECT_EQ(dialog->lblPercentDone()->text(), "(39.41%)");
  EXPECT_EQ(dialog->lblTimeLeft()->text(), "Estimated time remaining:  0:00:29");
  // "(39.41%)" in this platform's wider stand-in for Arial is kept inside the window.
  const QLabel* percent = dialog->lblPercentDone();
  // The label's right edge must lie inside the dialog.
  EXPECT_LE(percent->x() + percent->width(), dialog->width());
  ASSERT_NO_FATAL_FAILURE(test::SaveExpandedScreenshot(*dialog, "progress_meter.png"));
  dialog->Frame()->Close();
}

}  // namespace
}  // namespace quillon
