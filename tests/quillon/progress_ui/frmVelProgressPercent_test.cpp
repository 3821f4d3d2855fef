/*
 * Checks the percent dialog's control places in twips, its default font and opaque labels, that
 * its Stop button only clears the continue flag whatever the caption, and its expanded screenshot
 * after a driven job.
 */
#include "quillon/progress_ui/frmVelProgressPercent.h"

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

class frmVelProgressPercentTest : public test::ProgressTest {};

TEST_F(frmVelProgressPercentTest, ControlsAtTheirPlacesInTwips) {
  frmVelProgressPercent dialog;
  dialog.chkClose();
  const Place places[] = {
      {"txtDetails", 45, 2310, 5055, 2430},
      {"chkClose", 75, 1965, 2340, 285},
      {"cmdDetails", 2685, 1935, 1320, 315},
      {"Picture1", 3885, 30, 1260, 390},
      {"lblCurrentTime", 75, 75, 1020, 225},
      {"pct_barBorder", 15, 1560, 4215, 300},
      {"cmdStop", 4050, 1935, 1080, 315},
      {"lblTimeLeft", 90, 980, 0, 0},
      {"lblIndex", 90, 715, 0, 0},
      {"lblRecordNumber", 90, 450, 0, 0},
      {"lblEstCompletionTime", 90, 1245, 0, 0},
      {"lblPercentDone", 4395, 1560, 705, 300},
      {"lblBeginTime", 90, 150, 3645, 360},
  };
  ASSERT_NO_FATAL_FAILURE(test::ExpectAtPlacesInTwips(dialog, places));
  // The dialog's default font; opaque labels.
  EXPECT_EQ(dialog.lblCurrentTime()->font(), dialog.font());
  for (const char* name : {"lblCurrentTime", "lblTimeLeft", "lblPercentDone", "lblBeginTime"})
    EXPECT_TRUE(dialog.findChild<QLabel*>(name)->autoFillBackground()) << name;
  dialog.Frame()->Close();
}

// Unlike the meter dialog, "Close" does not close this one: the click only clears the flag and the
// dialog stays loaded.
TEST_F(frmVelProgressPercentTest, StopOnlyClearsTheFlagWhateverTheCaption) {
  for (const char* caption : {"Stop", "Close"}) {
    auto* dialog = new frmVelProgressPercent();
    dialog->SetSetExpanded(true);
    dialog->Frame()->SetVisible(true);
    dialog->cmdStop()->setText(QString::fromLatin1(caption));
    Click(dialog->cmdStop());
    EXPECT_FALSE(dialog->ShouldContinue()) << caption;
    EXPECT_TRUE(dialog->isVisible()) << caption;
    EXPECT_FALSE(dialog->IsUnloaded()) << caption;
    dialog->Frame()->Close();
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmVelProgressPercentTest, ScreenshotExpanded) {
  ProgressJob job(application_,
                  {"Converting Parcels to Centroids", "Creating Centroids...",
                   "Converting Polygon Features..."},
                  5000, true, ProgressDialogKind::Percent);
  // One second passes every 250 records, and 3750 is a multiple of 250, so the last timed update
  // is at the current record: 75%, with an estimate of 15 × 5000 / 3750 = 20 s and 5 s left.
  for (int record = 1; record <= 3750; ++record) {
    if (record % 250 == 0) clock_->Advance(1s);
    ASSERT_TRUE(job.NextRecord());
    job.StepProgressBar();
  }
  ProgressDialog* dialog = job.Dialog();
  ASSERT_NE(dialog, nullptr);
  // The last timed update: record 3,750, 15 s in; 20 s estimated, 5 s left.
  EXPECT_EQ(dialog->lblPercentDone()->text(), "(75%)");
  EXPECT_EQ(dialog->lblTimeLeft()->text(), "Estimated time remaining:  0:00:05");
  // The begin label keeps its size in twips when the job writes it.
  EXPECT_EQ(dialog->lblBeginTime()->size(), QSize(TwipsToPixels(3645), TwipsToPixels(360)));
  ASSERT_NO_FATAL_FAILURE(test::SaveExpandedScreenshot(*dialog, "progress_percent.png"));
  dialog->Frame()->Close();
}

}  // namespace
}  // namespace quillon
