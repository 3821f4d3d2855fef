// Tests of the Qt spatial-reference window: .prj files read or refused with the reason shown,
// the search list, and the modal dialog's answers (Unknown, a listed system, cancel).
#include "platform/ui/QtSpatialReferenceDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <fstream>

#include "support/ModalScript.h"
#include "support/QtTestApplication.h"
#include "support/TempFolder.h"

namespace {

// Fixture that makes sure the shared Qt application exists before any widget is built, and gives
// each test its own temporary folder for the .prj files.
class QtSpatialReferenceDialog : public ::testing::Test {
 protected:
  void SetUp() override { quillon::test::EnsureQtApplication(); }
  quillon::test::TempFolder folder_;
};

TEST_F(QtSpatialReferenceDialog, UnreadablePrjShowsTheReasonAndChoosesNothing) {
  // The text opens like projected-system WKT but is cut off, so it cannot be parsed; "missing.prj"
  // is never written, so the loop tries one unreadable file and one absent file.
  std::ofstream(folder_ / "garbage.prj") << "PROJCS[this is not a coordinate system";
  platform::SpatialReferenceChooser chooser("Output", nullptr);
  // A malformed file and an absent file must both take the same refused path: false, a reason,
  // nothing held and OK disabled.
  for (const std::string& path : {folder_ / "garbage.prj", folder_ / "missing.prj"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(chooser.LoadPrjFile(path));
    const QString error = chooser.ErrorText();
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot read a coordinate system from '")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QString::fromStdString(path)));
    // The fixed prefix is 38 characters, so an error longer than the path plus 45 has at least
    // seven characters beyond the prefix, the path and its closing quote.
    EXPECT_GT(error.size(), QString::fromStdString(path).size() + 45);  // a reason follows
    EXPECT_EQ(chooser.Held(), nullptr);
    // With nothing held, OK stays disabled, so the dialog cannot be accepted without a system.
    EXPECT_FALSE(chooser.findChild<QPushButton*>(QStringLiteral("ok"))->isEnabled());
  }
  // After the last failure, the error label is still shown.
  EXPECT_FALSE(chooser.findChild<QLabel*>(QStringLiteral("error"))->isHidden());
}

TEST_F(QtSpatialReferenceDialog, ReadablePrjIsHeldAndClearsTheError) {
  // The .prj holds the ESRI WKT of EPSG 32633, so a successful load can be compared with a known
  // system.
  const auto utm = platform::SpatialReference::FromEpsg(32633);
  std::ofstream(folder_ / "utm.prj") << utm->ToEsriWkt();
  platform::SpatialReferenceChooser chooser("Output", nullptr);
  // Loading the missing file first sets an error text, so the successful load that follows shows
  // that it clears the error.
  EXPECT_FALSE(chooser.LoadPrjFile(folder_ / "missing.prj"));
  ASSERT_TRUE(chooser.LoadPrjFile(folder_ / "utm.prj"));
  ASSERT_NE(chooser.Held(), nullptr);
  // IsSame compares the systems themselves rather than their text.
  EXPECT_TRUE(chooser.Held()->IsSame(*utm));
  EXPECT_TRUE(chooser.ErrorText().isEmpty());
  EXPECT_EQ(chooser.findChild<QLabel*>(QStringLiteral("selected"))->text(),
            QStringLiteral("Selected: WGS_1984_UTM_Zone_33N"));
}

// Runs the modal dialog, answered by `answer` from inside its loop; any other modal window
// fails the test (ModalScript).
platform::SpatialReferencePtr ChooseAnswered(std::function<void(QDialog&)> answer) {
  // The script expects exactly one modal window, of the chooser's type, and runs `answer` on it
  // from inside the dialog's own event loop.
  quillon::test::ModalScript script(
      {quillon::test::ModalScript::For<platform::SpatialReferenceChooser>(
          [answer](platform::SpatialReferenceChooser& chooser) { answer(chooser); })});
  // Choose blocks until the dialog closes; a step count of zero afterwards proves that the
  // scripted window really opened.
  auto chosen = platform::QtSpatialReferenceDialog().Choose("Output Coordinate System", nullptr);
  EXPECT_EQ(script.StepsLeft(), 0u) << "no spatial reference dialog opened";
  return chosen;
}

TEST_F(QtSpatialReferenceDialog, ModalDialogAnswers) {
  // "Unknown" returns a non-null reference flagged as unknown, which is distinct from the null
  // that a cancel returns.
  const auto unknown = ChooseAnswered(
      [](QDialog& window) { window.findChild<QPushButton*>(QStringLiteral("unknown"))->click(); });
  ASSERT_NE(unknown, nullptr);
  EXPECT_TRUE(unknown->IsUnknown());

  int listed = -1;
  const auto utm = ChooseAnswered([&listed](QDialog& window) {
    auto& chooser = static_cast<platform::SpatialReferenceChooser&>(window);
    // Searching for a code filters the tree; for 32633 exactly one row is left, which the answer
    // records for the check below.
    chooser.Search("32633");
    auto* list = window.findChild<QTreeWidget*>(QStringLiteral("systems"));
    listed = list->topLevelItemCount();
    // Choosing a row and then clicking OK returns the system of that row.
    list->setCurrentItem(list->topLevelItem(0));
    window.findChild<QPushButton*>(QStringLiteral("ok"))->click();
  });
  EXPECT_EQ(listed, 1);
  ASSERT_NE(utm, nullptr);
  EXPECT_EQ(utm->Name(), "WGS_1984_UTM_Zone_33N");

  // Cancel returns null, even after a search has filled the list.
  const auto cancelled = ChooseAnswered([](QDialog& window) {
    auto& chooser = static_cast<platform::SpatialReferenceChooser&>(window);
    chooser.Search("4326");
    window.findChild<QPushButton*>(QStringLiteral("cancel"))->click();
  });
  EXPECT_EQ(cancelled, nullptr);
}

}  // namespace
