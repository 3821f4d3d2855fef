/*
 * Drives ProgressJob against a started application and a hand-moved clock, and checks what it
 * writes to the status bar, its dialogs, its log and the extension's settings. Run feeds records
 * in the order the jobs use: move the clock, run an optional hook, call NextRecord, then
 * StepProgressBar only if NextRecord said go on. Clicks are either handled at once or posted, so a
 * posted click lands only when the job itself processes events at a timed update. A job disables
 * the application's commands while it lives, and closing or deleting a dialog is deferred until
 * posted DeferredDelete events are sent.
 */
#include "quillon/progress_ui/Progress.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QObject>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "ProgressTestSupport.h"
#include "quillon/progress_ui/frmVelProgressMeter.h"
#include "quillon/progress_ui/frmVelProgressPercent.h"
#include "quillon/util/MyGeneralOperations_Time.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;

// The first text heads the status bar, the second heads the dialog's log and the third starts the
// record-number label, as the expectations below show.
const ProgressTexts kPointTexts{"Calculating Geometry on Roads",
                                "Calculating Geometry on Points...",
                                "Calculating Point Attributes..."};

class Progress : public test::ProgressTest {
 protected:
  // Runs records until the job says stop or all are done; `before` runs ahead of each record
  // (1-based number); returns how many records were processed.
  int Run(ProgressJob& job, std::chrono::milliseconds perRecord,
          const std::function<void(int)>& before = {}) {
    int processed = 0;
    // The bound is read from the job, so a job of zero records runs no iteration. The clock moves
    // before the hook, so a hook at record n sees the time of record n.
    for (int record = 1; record <= job.RecordCount(); ++record) {
      clock_->Advance(perRecord);
      if (before) before(record);
      // A refused record is neither counted nor stepped, so a stop seen at record 3 returns 2.
      if (!job.NextRecord()) break;
      ++processed;
      job.StepProgressBar();
    }
    return processed;
  }
  // The size test comes first so that compare never gets a start position past the end of text.
  static bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
  }
};

TEST_F(Progress, CalcTimeLeftTexts) {
  // The expected texts fit estimate = elapsed × count / number and time left = estimate − elapsed.
  // For example, 40 s at record 250 of 1000 gives an estimate of 160 s and 120 s left, and 3 s at
  // 1 of 8 gives 24 s and 21 s left.
  struct Case {
    std::int64_t elapsedSeconds;
    std::int32_t number, count;
    const char* text;
  } cases[] = {
      {40, 250, 1000,
       "Calculating Geometry on Roads.....[record #250 of 1000  ---  25%].....Est. Time Left = "
       "0:02:00..."},
      // 716 s * 3,000,000 passes the 32-bit range: the estimate is 2148 s, 1432 s left.
      {716, 1000000, 3000000,
       "Calculating Geometry on Roads.....[record #1000000 of 3000000  ---  33.33%].....Est. Time "
       "Left = 0:23:52..."},
      {716, 1, 3000000,
       "Calculating Geometry on Roads.....[record #1 of 3000000  ---  0%].....Est. Time Left = "
       "596666:28:04..."},
      {0, 1, 1,
       "Calculating Geometry on Roads.....[record #1 of 1  ---  100%].....Est. Time Left = "
       "0:00:00..."},
      {3, 1, 8,
       "Calculating Geometry on Roads.....[record #1 of 8  ---  12.5%].....Est. Time Left = "
       "0:00:21..."},
  };
  for (const Case& c : cases) {
    // CalcTimeLeft takes the start and the current time as arguments, so only the elapsed seconds
    // matter here.
    clock_->Set(test::TestStart() + std::chrono::seconds(c.elapsedSeconds));
    EXPECT_EQ(
        CalcTimeLeft(kPointTexts.StatusHead, test::TestStart(), c.number, c.count, clock_->Now()),
        c.text);
  }
}

TEST_F(Progress, TimedUpdatesComeEachWholeSecondAndAtTheLastRecord) {
  // TestStart is a whole second, so the sums of the steps are offsets within seconds. In "second
  // boundary" record 1 falls at 999 ms and record 2 at 1001 ms, crossing into the next second,
  // which gives an update. In "a long pause" record 2 falls at 5.2 s and record 4 is the last. The
  // last record updates in every case.
  struct Case {
    const char* name;
    std::vector<int> stepsMs;  // clock advance before each record
    std::vector<int> updatedRecords;
  } cases[] = {
      {"all within the first second", {100, 100, 100, 100, 100}, {5}},
      {"one record of one", {0}, {1}},
      {"first record after a whole second", {1000, 100, 100, 100, 100}, {1, 5}},
      {"second boundary, not 1000 ms", {999, 2, 500, 400, 99}, {2, 5}},
      {"every record a second", {1000, 1000, 1000}, {1, 2, 3}},
      {"a long pause", {200, 5000, 200, 200}, {2, 4}},
  };
  for (const Case& c : cases) {
    clock_->Set(test::TestStart());
    const auto count = static_cast<std::int32_t>(c.stepsMs.size());
    // Passing false opens no dialog, so only the status bar is checked.
    ProgressJob job(application_, kPointTexts, count, false, ProgressDialogKind::Meter);
    platform::StatusBar& bar = application_->StatusBar();
    EXPECT_TRUE(bar.ProgressBarVisible());
    EXPECT_EQ(bar.ProgressMessage(), kPointTexts.StatusHead);
    EXPECT_EQ(bar.ProgressMin(), 1);
    EXPECT_EQ(bar.ProgressMax(), count);
    EXPECT_EQ(bar.ProgressPosition(), 1);
    // The message is emptied so that the text written by record 1's update differs from what was
    // there.
    bar.SetMessage(0, "");
    std::vector<int> updated;
    for (int record = 1; record <= count; ++record) {
      clock_->Advance(std::chrono::milliseconds(c.stepsMs[static_cast<std::size_t>(record - 1)]));
      const std::string before = bar.Message(0);
      ASSERT_TRUE(job.NextRecord());
      // An update is seen as a change of the message, and each update's text carries its record
      // number, so two updates in a row still differ.
      if (bar.Message(0) != before) updated.push_back(record);
      job.StepProgressBar();
    }
    EXPECT_EQ(updated, c.updatedRecords) << c.name;
    EXPECT_EQ(bar.ProgressPosition(), count) << c.name;
    const std::string last = "[record #" + std::to_string(count) + " of " + std::to_string(count) +
                             "  ---  100%].....Est. Time Left = 0:00:00...";
    EXPECT_TRUE(EndsWith(bar.Message(0), last)) << c.name << ": " << bar.Message(0);
    // Finish removes the bar and drops the dialog, so the next case starts from a clean status
    // bar.
    job.Finish();
    EXPECT_FALSE(bar.ProgressBarVisible());
    EXPECT_EQ(job.Dialog(), nullptr);
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(Progress, DialogSetUpAndLogEntries) {
  extension_->SetProgressDialogAutoClose(false);
  extension_->SetProgressDialogSetExpanded(false);  // not read: every job opens expanded
  // Passing true with the Meter kind opens a frmVelProgressMeter, shown and expanded although the
  // extension's expanded setting was turned off just before.
  ProgressJob job(application_, kPointTexts, 4, true, ProgressDialogKind::Meter);
  ProgressDialog* dialog = job.Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(dynamic_cast<frmVelProgressMeter*>(dialog), nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(dialog->SetExpanded());
  EXPECT_TRUE(dialog->txtDetails()->isVisibleTo(dialog));
  EXPECT_EQ(dialog->windowTitle().toStdString(), " Current Status:");
  EXPECT_TRUE(dialog->ShouldContinue());
  EXPECT_FALSE(dialog->chkClose()->isChecked());
  EXPECT_EQ(dialog->RecCountText(), "4");
  const std::string stamp = TimeStampText(test::TestStart());
  EXPECT_EQ(dialog->lblBeginTime()->text().toStdString(), "Began Job: " + stamp);
  EXPECT_EQ(dialog->lblCurrentTime()->text().toStdString(), ClockTimeText(test::TestStart()));
  // The log head is the second text, the begin line and a rule of 43 dashes, each ended by CRLF.
  // The box and the job's copy start equal.
  const std::string head = "Calculating Geometry on Points...\r\nBegan Job: " + stamp + "\r\n" +
                           std::string(43, '-') + "\r\n";
  EXPECT_EQ(job.LogText(), head);
  EXPECT_EQ(dialog->txtDetailsText(), head);

  // Every record takes 1000 ms, so record n is stamped at start + n s in the entries built below.
  EXPECT_EQ(Run(job, 1000ms), 4);
  std::string expected = head;
  for (int record = 1; record <= 4; ++record) {
    expected += " --> Working on Feature " + std::to_string(record) + " of 4...\r\n" +
                "          [time stamp " +
                TimeStampText(test::TestStart() + std::chrono::seconds(record)) + "]\r\n\r\n";
  }
  EXPECT_EQ(job.LogText(), expected);
  EXPECT_EQ(dialog->txtDetailsText(), expected);
  EXPECT_EQ(dialog->lblIndex()->text().toStdString(), "Performing Calculations...");
  EXPECT_EQ(dialog->lblRecordNumber()->text().toStdString(),
            "Calculating Point Attributes...4 of 4...");
  EXPECT_EQ(dialog->lblPercentDone()->text().toStdString(), "(100%)");

  // 4 s of records plus 2 s gives the 6 s used for the completion stamp and the elapsed text.
  clock_->Advance(2s);
  job.Finish();
  expected += " --> Calculations Complete...\r\n          [time stamp " +
              TimeStampText(test::TestStart() + 6s) + "]\r\n\r\n" +
              MyGeneralOperations::ReturnTimeElapsed(test::TestStart(), test::TestStart() + 6s);
  // The completion entry and elapsed time are checked only in the box; the job's copy is left as
  // it was.
  EXPECT_EQ(dialog->txtDetailsText(), expected);
  EXPECT_EQ(dialog->cmdStop()->text().toStdString(), "Stop");
  // Finish by itself does not give the commands back; they return when the job object goes, as the
  // later tests show.
  EXPECT_FALSE(application_->CommandsEnabled());
  EXPECT_TRUE(Reports().empty());
  // The frame is closed so that no dialog outlives this test.
  dialog->Frame()->Close();
}

TEST_F(Progress, FinishedDialogStaysOpenAfterTheJobUntilClosed) {
  QPointer<ProgressDialog> dialog;
  {
    // Inside its own scope, so that the job is destroyed while its dialog is still open.
    ProgressJob job(application_, kPointTexts, 2, true, ProgressDialogKind::Meter);
    dialog = job.Dialog();
    Run(job, 1000ms);
    job.Finish(/*renameStopToClose=*/true);
  }
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->isVisible());
  // The job's destruction restores the commands even though its dialog stays open.
  EXPECT_TRUE(application_->CommandsEnabled());
  // The planetary jobs' "Close": the same button now closes the dialog.
  EXPECT_EQ(dialog->cmdStop()->text().toStdString(), "Close");
  Click(dialog->cmdStop());
  // The close only queues the deletion, so the QPointer clears only once DeferredDelete events are
  // sent.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(dialog);
}

TEST_F(Progress, FinishWithCloseWhenFinishedHidesTheDialog) {
  extension_->SetProgressDialogAutoClose(true);
  QPointer<ProgressDialog> dialog;
  // With auto-close set, the Percent dialog opens with "Close When Finished..." already checked.
  ProgressJob job(application_, kPointTexts, 3, true, ProgressDialogKind::Percent);
  dialog = job.Dialog();
  ASSERT_TRUE(dialog);
  EXPECT_NE(dynamic_cast<frmVelProgressPercent*>(dialog.data()), nullptr);
  EXPECT_TRUE(dialog->chkClose()->isChecked());
  Run(job, 1000ms);
  // A checked box makes Finish hide the dialog and drop the job's pointer; the deletion itself
  // waits for the posted events.
  job.Finish();
  EXPECT_EQ(job.Dialog(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(dialog);
}

// A user's Stop: the click lands while the job processes events at a timed update; the job
// stops before the current record, keeps what it processed, and the settings reach the hub.
TEST_F(Progress, StopClickedDuringTheJobEndsItBeforeTheRecord) {
  for (const ProgressDialogKind kind : {ProgressDialogKind::Meter, ProgressDialogKind::Percent}) {
    // The clock is reset for each kind because the job takes its begin time, and so its stamps,
    // from it.
    clock_->Set(test::TestStart());
    extension_->SetProgressDialogAutoClose(false);
    extension_->SetProgressDialogSetExpanded(true);
    ProgressJob job(application_, kPointTexts, 10, true, kind);
    QPointer<ProgressDialog> dialog = job.Dialog();
    ASSERT_TRUE(dialog);
    // At record 3 the clock reads 3 s. The details click is handled at once, and the stop click is
    // only queued. Since each record takes a whole second, NextRecord for record 3 makes a timed
    // update, processes events, meets the click and returns false.
    const int processed = Run(job, 1000ms, [&](int record) {
      if (record == 3) {
        Click(dialog->cmdDetails());  // Minimize: the expanded state goes to the hub too
        PostClick(dialog->cmdStop());
      }
    });
    EXPECT_EQ(processed, 2);
    EXPECT_TRUE(job.Stopped());
    // The record number has already moved to the refused record.
    EXPECT_EQ(job.RecordNumber(), 3);
    EXPECT_FALSE(job.NextRecord());
    // The dialog's unchecked box and its minimized state were copied into the extension when the
    // stop was taken.
    EXPECT_FALSE(extension_->ProgressDialogAutoClose());
    EXPECT_FALSE(extension_->ProgressDialogSetExpanded());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());  // "Close When Finished..." unchecked: stays open
    // The note goes to the box, not to the job's copy of the log.
    const std::string note =
        "\r\nOperation cancelled prematurely at " + LongDateText(test::TestStart() + 3s) + ";  " +
        LongTimeText(test::TestStart() + 3s) + "\r\n" + std::string(57, '-') + "\r\n" +
        MyGeneralOperations::ReturnTimeElapsed(test::TestStart(), test::TestStart() + 3s);
    EXPECT_EQ(dialog->txtDetailsText(), job.LogText() + note);
    // The entry for record 3 was written even though that record was then refused.
    EXPECT_NE(job.LogText().find("Working on Feature 3 of 10..."), std::string::npos);
    // Finish after a stop adds nothing to the box, so it still equals the log plus the
    // cancellation note.
    job.Finish();  // after a stop: no completion entry
    EXPECT_EQ(dialog->txtDetailsText(), job.LogText() + note);
    EXPECT_FALSE(application_->StatusBar().ProgressBarVisible());
    dialog->Frame()->Close();
  }
  EXPECT_TRUE(Reports().empty());
}

TEST_F(Progress, StopAtTheLastRecordEndsTheJobBeforeIt) {
  ProgressJob job(application_, kPointTexts, 3, true, ProgressDialogKind::Meter);
  // At 100 ms per record all three fall within the first second, but the last record always makes
  // a timed update, so the posted click is still delivered there.
  const int processed = Run(job, 100ms, [&](int record) {
    if (record == 3) PostClick(job.Dialog()->cmdStop());
  });
  EXPECT_EQ(processed, 2);
  EXPECT_TRUE(job.Stopped());
  // Passing true still renames the button after a stop; no auto-close was set, so the dialog
  // remains.
  job.Finish(true);  // the planetary jobs rename the button on this path too
  EXPECT_EQ(job.Dialog()->cmdStop()->text().toStdString(), "Close");
  job.Dialog()->Frame()->Close();
}

TEST_F(Progress, StopWithCloseWhenFinishedHidesTheDialogAndTheNextJobStartsChecked) {
  {
    ProgressJob job(application_, kPointTexts, 5, true, ProgressDialogKind::Meter);
    QPointer<ProgressDialog> dialog = job.Dialog();
    const int processed = Run(job, 1000ms, [&](int record) {
      if (record == 2) {
        // Checking the box just before the stop makes the stop hide the dialog and sets the
        // extension's auto-close to true.
        dialog->chkClose()->setChecked(true);
        PostClick(dialog->cmdStop());
      }
    });
    EXPECT_EQ(processed, 1);
    EXPECT_EQ(job.Dialog(), nullptr);  // hidden at once
    EXPECT_TRUE(extension_->ProgressDialogAutoClose());
    job.Finish();
  }
  // The new dialog reads its box from the extension's auto-close setting and opens expanded.
  ProgressJob next(application_, kPointTexts, 5, true, ProgressDialogKind::Meter);
  EXPECT_TRUE(next.Dialog()->chkClose()->isChecked());
  EXPECT_TRUE(next.Dialog()->SetExpanded());
  next.Dialog()->Frame()->Close();
}

TEST_F(Progress, CommandsDisabledForTheJobAndRestoredAfterAFailure) {
  EXPECT_TRUE(application_->CommandsEnabled());
  std::vector<bool> seen;
  // Records the commands state at each change, so each disable and restore appears once and in
  // order.
  application_->AddListener([&](platform::ApplicationEvent event) {
    if (event == platform::ApplicationEvent::CommandsEnabledChanged)
      seen.push_back(application_->CommandsEnabled());
  });
  {
    ProgressJob job(application_, kPointTexts, 3, true, ProgressDialogKind::Percent);
    EXPECT_FALSE(application_->CommandsEnabled());
    Run(job, 1000ms);
    job.Finish();
    EXPECT_FALSE(application_->CommandsEnabled());
    job.Dialog()->Frame()->Close();
  }
  EXPECT_TRUE(application_->CommandsEnabled());
  // A failure inside the job: commands come back and the status bar's bar goes.
  EXPECT_THROW(
      {
        ProgressJob job(application_, kPointTexts, 3, false, ProgressDialogKind::Meter);
        job.NextRecord();
        EXPECT_FALSE(application_->CommandsEnabled());
        throw std::runtime_error("a record failed");
      },
      std::runtime_error);
  EXPECT_TRUE(application_->CommandsEnabled());
  EXPECT_FALSE(application_->StatusBar().ProgressBarVisible());
  // The first job gives false then true, and the job that threw gives false then true as the
  // exception unwinds it. The failed set-up with no application adds no entry.
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
  // A set-up failure (no application) leaves nothing disabled.
  EXPECT_THROW(ProgressJob(nullptr, kPointTexts, 3, false, ProgressDialogKind::Meter),
               platform::Error);
  // A nested scope restores what it found.
  {
    // The inner scope finds commands already disabled and restores that, so only the outer scope
    // enables them again.
    CommandsDisabledScope outer(application_);
    { CommandsDisabledScope inner(application_); }
    EXPECT_FALSE(application_->CommandsEnabled());
  }
  EXPECT_TRUE(application_->CommandsEnabled());
}

// Closing the frame while the job runs is no stop request: the job goes on without the dialog.
TEST_F(Progress, ClosingTheFrameMidJobLeavesTheJobRunningWithoutTheDialog) {
  // Each case closes the dialog at record 3, either directly with its deletion sent at once, or
  // from a zero-time timer that fires when the job processes events at that record's timed update.
  struct Case {
    const char* name;
    bool duringEvents;  // closed while the job processes events, else between two records
  } cases[] = {{"between records", false}, {"while events are processed", true}};
  for (const Case& c : cases) {
    extension_->SetProgressDialogAutoClose(false);
    ProgressJob job(application_, kPointTexts, 6, true, ProgressDialogKind::Meter);
    QPointer<ProgressDialog> dialog = job.Dialog();
    const int processed = Run(job, 1000ms, [&](int record) {
      // The check on the dialog guards against a dialog already deleted.
      if (record != 3 || !dialog) return;
      if (c.duringEvents) {
        QTimer::singleShot(0, dialog.data(), [d = dialog] { d->close(); });
      } else {
        dialog->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
    });
    // All six records run and no stop is recorded, because closing is no stop request. The job
    // notices the dialog is gone and drops its pointer.
    EXPECT_EQ(processed, 6) << c.name;
    EXPECT_FALSE(job.Stopped()) << c.name;
    EXPECT_EQ(job.Dialog(), nullptr) << c.name;
    // The status bar still gets the final update after the dialog has gone.
    EXPECT_TRUE(EndsWith(application_->StatusBar().Message(0),
                         "[record #6 of 6  ---  100%].....Est. Time Left = 0:00:00..."));
    job.Finish();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(dialog) << c.name;
  }
  EXPECT_TRUE(Reports().empty());
}

// Regressions: the host's bar refuses a maximum below its minimum of 1, so a job of no records
// failed at its start; a dialog set-up that fails (no extension) left the bar shown and the
// half-made dialog behind.
TEST_F(Progress, EmptyJobsAndFailedSetUpsLeaveTheHostClean) {
  {
    // Zero records still gives a bar maximum of 1, while the dialog shows a count of 0.
    ProgressJob job(application_, kPointTexts, 0, true, ProgressDialogKind::Meter);
    EXPECT_EQ(application_->StatusBar().ProgressMax(), 1);
    EXPECT_EQ(job.Dialog()->RecCountText(), "0");
    job.Finish();
    job.Dialog()->Frame()->Close();
  }
  // This application was never started, so it has no extension, and the dialog's set-up throws.
  auto bare = std::make_shared<platform::Application>();
  EXPECT_THROW(ProgressJob(bare, kPointTexts, 5, true, ProgressDialogKind::Percent),
               platform::Error);
  // Neither commands nor the bar are left changed by the failed set-up.
  EXPECT_TRUE(bare->CommandsEnabled());
  EXPECT_FALSE(bare->StatusBar().ProgressBarVisible());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // After deferred deletes no progress dialog is left among the top-level windows.
  for (QWidget* window : QApplication::topLevelWidgets())
    EXPECT_EQ(dynamic_cast<ProgressDialog*>(window), nullptr);
  // Without a dialog the job needs no extension.
  ProgressJob plain(bare, kPointTexts, 1, false, ProgressDialogKind::Meter);
  EXPECT_TRUE(plain.NextRecord());
}

TEST_F(Progress, BailOutOfProgressPollsOnlyTheTwoDialogs) {
  extension_->SetProgressDialogAutoClose(true);
  extension_->SetProgressDialogSetExpanded(true);
  QObject other;
  // An object that is not one of the two dialogs, and null, both say go on and change no setting.
  EXPECT_FALSE(BailOutOfProgress(&other, application_));
  EXPECT_FALSE(BailOutOfProgress(nullptr, application_));
  EXPECT_TRUE(extension_->ProgressDialogAutoClose());
  EXPECT_TRUE(extension_->ProgressDialogSetExpanded());
  EXPECT_TRUE(Reports().empty());

  frmVelProgressPercent dialog;
  dialog.SetShouldContinue(true);
  dialog.chkClose()->setChecked(false);
  dialog.SetSetExpanded(false);
  // Polling copies the dialog's box and expanded state into the extension, and returns true only
  // once the dialog's continue flag is cleared.
  EXPECT_FALSE(BailOutOfProgress(&dialog, application_));
  EXPECT_FALSE(extension_->ProgressDialogAutoClose());
  EXPECT_FALSE(extension_->ProgressDialogSetExpanded());
  dialog.SetShouldContinue(false);
  EXPECT_TRUE(BailOutOfProgress(&dialog, application_));

  // No extension: the first use fails, is reported, and the poll says go on.
  auto bare = std::make_shared<platform::Application>();
  // With no extension the poll reports the failure once, under a text naming the routine, and says
  // go on.
  EXPECT_FALSE(BailOutOfProgress(&dialog, bare));
  ASSERT_EQ(Reports().size(), 1u);
  EXPECT_NE(Reports()[0].find("BailOutOfProgress modCalcGeometry"), std::string::npos)
      << Reports()[0];
  EXPECT_EQ(GetExtension(bare), nullptr);
  dialog.Frame()->Close();
}

}  // namespace
}  // namespace quillon
