/*
 * Tests the yes/no message box: its layout in twips, where it is placed on the screen, how its
 * anchors move the buttons on resize, and how its answers reach the extension's ShouldContinue
 * flag. The fixture starts a platform::Application with the extension's program ids and keeps the
 * extension found in it. AskAndAnswer drives AskYesNo through a ModalScript that answers the box
 * once it is up. RecordingServicesTest collects error reports, so tests can expect none or
 * particular ones.
 */
#include "quillon/dialogs/frmMessageBox.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

#include "DialogTestSupport.h"
#include "platform/framework/Application.h"
#include "platform/ui/Twips.h"
#include "quillon/extension/clsExtension.h"
#include "quillon/startup/RegisterClasses.h"
#include "support/ModalScript.h"
#include "support/QtTestApplication.h"
#include "support/RecordingServices.h"

namespace quillon {
namespace {

using test::Child;

class frmMessageBoxTest : public test::RecordingServicesTest {
 protected:
  void SetUp() override {
    RecordingServicesTest::SetUp();
    test::EnsureQtApplication();
    RegisterClasses();
    application_ = std::make_shared<platform::Application>();
    application_->Startup(ExtensionProgIds(), {});
    extension_ = FindQuillonExtension(*application_);
    ASSERT_NE(extension_, nullptr);
  }
  void TearDown() override {
    // The extension is released before Shutdown and the application after it, the reverse of
    // SetUp.
    extension_.reset();
    application_->Shutdown();
    application_.reset();
    RecordingServicesTest::TearDown();
  }

  // Asks through AskYesNo and answers, once the box is up, with answer(box); any other modal
  // window fails the test (ModalScript).
  bool AskAndAnswer(const std::function<void(frmMessageBox&)>& answer) {
    test::ModalScript script({test::ModalScript::For<frmMessageBox>(answer)});
    const bool yes =
        AskYesNo(application_, "Field \"Area\" exists.\r\nOverwrite it?", " Confirm Field Names:");
    // A script step still left means AskYesNo returned without showing a frmMessageBox.
    EXPECT_EQ(script.StepsLeft(), 0u) << "no yes/no box opened";
    return yes;
  }

  std::shared_ptr<platform::Application> application_;
  std::shared_ptr<clsExtension> extension_;
};

TEST_F(frmMessageBoxTest, LayoutInTwips) {
  frmMessageBox box;
  EXPECT_EQ(box.windowTitle(), " Message");
  EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(box.size(), QSize(platform::TwipsToPixels(4680), platform::TwipsToPixels(3195)));
  // txtMessage starts at -15 twips and is 4695 wide, so its right edge falls at 4680, the form's
  // width.
  struct Control {
    const char* name;
    int left, top, width, height;
  } controls[] = {{"txtMessage", -15, 0, 4695, 2805},
                  {"cmdYes", 1493, 2850, 825, 345},
                  {"cmdNo", 2363, 2850, 825, 345},
                  {"imgCornerBars", 4440, 2970, 225, 225}};
  for (const Control& c : controls) {
    SCOPED_TRACE(c.name);
    QWidget* widget = Child<QWidget>(box, c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), test::TwipsRect(c.left, c.top, c.width, c.height));
  }
  EXPECT_EQ(Child<QPushButton>(box, "cmdYes")->text(), "Yes");
  EXPECT_EQ(Child<QPushButton>(box, "cmdNo")->text(), "No");
  // cmdNo being the default button is why Enter answers No below.
  EXPECT_TRUE(Child<QPushButton>(box, "cmdNo")->isDefault());
  EXPECT_EQ(Child<QPlainTextEdit>(box, "txtMessage")->toPlainText(), "Text1");
  // Anchors counts from 1: cmdNo is the first of the four entries and txtMessage the last.
  ASSERT_EQ(box.Anchors().Count(), 4);
  EXPECT_EQ(box.Anchors().IndexOf(Child<QWidget>(box, "cmdNo")), 1);
  EXPECT_EQ(box.Anchors().IndexOf(Child<QWidget>(box, "txtMessage")), 4);
  // The box shows each CR LF as one line break, while Message() returns the text as it was set.
  box.SetMessage("one\r\ntwo");
  EXPECT_EQ(Child<QPlainTextEdit>(box, "txtMessage")->toPlainText(), "one\ntwo");
  EXPECT_EQ(box.Message(), "one\r\ntwo");
}

TEST_F(frmMessageBoxTest, PlacedAtTwoThirdsOfTheScreen) {
  // Across it is centred, (1920-400)/2 = 760; down, its centre sits at two thirds of the height,
  // 720-150 = 570.
  EXPECT_EQ(MessageBoxTopLeft(1920, 1080, 400, 300), QPoint(760, 570));
  EXPECT_EQ(MessageBoxTopLeft(1920, 1080, 401, 300), QPoint(760, 570));  // 759.5 rounds up
  // A window taller than a third of the screen's height and more would stick out: kept inside.
  EXPECT_EQ(MessageBoxTopLeft(1024, 768, 300, 700), QPoint(362, 68));
  // A window larger than the screen in both directions is placed at (0, 0).
  EXPECT_EQ(MessageBoxTopLeft(800, 600, 1000, 900), QPoint(0, 0));
}

TEST_F(frmMessageBoxTest, ResizingKeepsButtonsAtTheRightEdge) {
  frmMessageBox box;
  box.show();
  QApplication::processEvents();
  QPushButton* yes = Child<QPushButton>(box, "cmdYes");
  QPushButton* no = Child<QPushButton>(box, "cmdNo");
  // The gaps are taken after the box is shown and its events are processed, so they match the
  // layout the anchors start from.
  const int yesGap = box.width() - yes->x();
  const int noGap = box.width() - no->x();
  const QSize size = no->size();
  box.resize(box.width() - 80, box.height() + 40);
  QApplication::processEvents();
  EXPECT_EQ(box.width() - yes->x(), yesGap);
  EXPECT_EQ(box.width() - no->x(), noGap);
  EXPECT_EQ(no->size(), size);
  // txtMessage takes all of the 40 added pixels of height, while the buttons keep their size.
  EXPECT_EQ(Child<QWidget>(box, "txtMessage")->height(), platform::TwipsToPixels(2805) + 40);
}

TEST_F(frmMessageBoxTest, AnswersThroughShouldContinue) {
  struct Case {
    const char* how;
    std::function<void(frmMessageBox&)> answer;
    bool expected;
  } cases[] = {
      {"Yes", [](frmMessageBox& b) { b.findChild<QPushButton*>("cmdYes")->click(); }, true},
      {"No", [](frmMessageBox& b) { b.findChild<QPushButton*>("cmdNo")->click(); }, false},
      {"close box", [](frmMessageBox& b) { b.close(); }, false},
      {"Enter",
       [](frmMessageBox& b) {
         // No is the default button, so Enter answers false like a click on No.
         QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
         QApplication::sendEvent(&b, &enter);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    extension_->SetShouldContinue(true);  // the asker sets it False first
    // Starting each case from true shows that a false result comes from the box and not from the
    // previous case.
    EXPECT_EQ(AskAndAnswer(c.answer), c.expected);
    EXPECT_EQ(extension_->ShouldContinue(), c.expected);
  }
  // None of the four ways of answering produced an error report.
  EXPECT_TRUE(Reports().empty());
}

TEST_F(frmMessageBoxTest, EscapeDoesNothingAndTheApplicationSetsFalse) {
  frmMessageBox box;
  extension_->SetShouldContinue(true);
  box.SetArcApplication(application_);
  // Attaching the application already sets ShouldContinue to false, before any answer is given.
  EXPECT_FALSE(extension_->ShouldContinue());
  box.show();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&box, &escape);
  EXPECT_TRUE(box.isVisible());
  // cmdYes_Click is called directly: it hides the box and sets the flag to true.
  box.cmdYes_Click();
  EXPECT_FALSE(box.isVisible());
  EXPECT_TRUE(extension_->ShouldContinue());
}

TEST_F(frmMessageBoxTest, WithoutAnExtensionYesAndNoReportAndStayOpen) {
  frmMessageBox box;
  box.SetArcApplication(std::make_shared<platform::Application>());  // holds no extension
  box.show();
  box.cmdYes_Click();
  box.cmdNo_Click();
  // With no extension to set, each click leaves an error report naming the handler and the form
  // and the box stays open; close() still hides it.
  EXPECT_TRUE(box.isVisible());
  ASSERT_EQ(Reports().size(), 2u);
  EXPECT_NE(Reports()[0].find("cmdYes_Click frmMessageBox"), std::string::npos);
  EXPECT_NE(Reports()[1].find("cmdNo_Click frmMessageBox"), std::string::npos);
  box.close();
  EXPECT_FALSE(box.isVisible());
}

TEST_F(frmMessageBoxTest, Screenshot) {
  frmMessageBox box;
  box.SetArcApplication(application_);
  box.SetMessage(
      "The following field names already exist in the layer and their values will be "
      "overwritten:\r\n\r\n    Area_Sph\r\n    Cent_X\r\n    Cent_Y\r\n\r\nContinue?");
  box.setWindowTitle(" Possible Problems with Field Names:");
  box.show();
  QApplication::processEvents();
  // ASSERT_NO_FATAL_FAILURE ends this test if one of SaveScreenshot's own assertions failed inside
  // it.
  ASSERT_NO_FATAL_FAILURE(test::SaveScreenshot(box, "yes_no_box.png"));
}

}  // namespace
}  // namespace quillon
