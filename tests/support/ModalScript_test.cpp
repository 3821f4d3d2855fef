// The modal script that the dialog tests answer their windows with: expected windows go to their
// steps in order, nested ones too; any other modal window, and one its step left open or threw
// on, is a test failure that names it, and is closed, so that the test goes on instead of
// waiting for a user.
#include "support/ModalScript.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillon::test {
namespace {

// A dialog that ignores reject(), as dialogs do that keep Escape from closing them.
class StubbornDialog : public QDialog {
 public:
  void reject() override {}
};

// Runs `open` (which shows a modal window and waits for it) with a safety net: a window still
// open after three seconds is a failure of its own and is hidden, so that a broken script fails
// this test instead of hanging it.
template <class F>
void WithSafetyNet(F open) {
  QTimer net;
  net.setSingleShot(true);
  QObject::connect(&net, &QTimer::timeout, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      ADD_FAILURE() << "the script left " << ModalScript::Describe(*modal) << " open";
      modal->hide();
    }
  });
  net.start(3000);
  open();
}

// Shows a dialog titled `title` and waits for it, as code under test does.
int ExecDialog(QDialog& dialog, const char* title) {
  dialog.setWindowTitle(QString::fromLatin1(title));
  return dialog.exec();
}

TEST(ModalScript, AnswersTheExpectedWindowsInOrderNestedOnesToo) {
  std::vector<std::string> answered;
  int nestedResult = -1;
  ModalScript script;
  script.Then(ModalScript::For<QDialog>([&](QDialog& outer) {
    answered.push_back(outer.windowTitle().toStdString());
    QDialog nested;
    nestedResult = ExecDialog(nested, "Nested");  // answered by the next step meanwhile
    outer.accept();
  }));
  script.Then([&](QWidget& nested) {
    answered.push_back(nested.windowTitle().toStdString());
    static_cast<QDialog&>(nested).accept();
  });
  script.Then(ModalScript::For<QMessageBox>([&](QMessageBox& box) {
    answered.push_back(box.windowTitle().toStdString());
    box.reject();
  }));
  WithSafetyNet([&] {
    QDialog outer;
    EXPECT_EQ(ExecDialog(outer, "Outer"), QDialog::Accepted);
    QMessageBox box(QMessageBox::Question, "Question", "Go on?",
                    QMessageBox::Yes | QMessageBox::No);
    box.exec();
  });
  EXPECT_EQ(answered, (std::vector<std::string>{"Outer", "Nested", "Question"}));
  EXPECT_EQ(nestedResult, QDialog::Accepted);
  EXPECT_EQ(script.StepsRun(), 3u);
  EXPECT_EQ(script.StepsLeft(), 0u);
  EXPECT_TRUE(script.Unexpected().empty());
}

TEST(ModalScript, AnUnexpectedWindowFailsTheTestAndIsClosed) {
  struct Case {
    const char* name;
    std::vector<ModalScript::Step> steps;
    std::function<void()> open;  // shows a modal window and waits until it is gone
    const char* failure;         // what the one failure says
    std::size_t stepsLeft;
  };
  const auto expectRejected = [](QDialog& dialog, const char* title) {
    EXPECT_EQ(ExecDialog(dialog, title), QDialog::Rejected);
  };
  const Case cases[] = {
      {"no step at all: a guard",
       {},
       [&] {
         QDialog dialog;
         expectRejected(dialog, "Stray");
       },
       "unexpected modal window QDialog \"Stray\" (no step left)",
       0},
      {"steps used up",
       {[](QWidget& window) { static_cast<QDialog&>(window).accept(); }},
       [&] {
         QDialog first, second;
         EXPECT_EQ(ExecDialog(first, "First"), QDialog::Accepted);
         expectRejected(second, "Second");
       },
       "unexpected modal window QDialog \"Second\" (no step left)",
       0},
      {"another kind than the next step wants; the step stays",
       {ModalScript::For<QMessageBox>([](QMessageBox& box) { box.accept(); })},
       [&] {
         QDialog dialog;
         expectRejected(dialog, "Not a box");
       },
       "unexpected modal window QDialog \"Not a box\" (the next step wants a QMessageBox)",
       1},
      {"a message box is named with its text",
       {},
       [] {
         QMessageBox box(QMessageBox::Warning, "Careful", "Disk full");
         box.exec();
       },
       "QMessageBox \"Careful\": Disk full (no step left)",
       0},
      {"a dialog that ignores reject() is still ended",
       {},
       [&] {
         StubbornDialog dialog;
         expectRejected(dialog, "Stubborn");
       },
       "StubbornDialog \"Stubborn\" (no step left)",
       0},
      {"a modal window that is no dialog is closed",
       {},
       [] {
         QWidget window;
         window.setWindowTitle("Plain");
         window.setWindowModality(Qt::ApplicationModal);
         window.show();
         QElapsedTimer waited;
         waited.start();
         while (window.isVisible() && waited.elapsed() < 5000)
           QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
         EXPECT_FALSE(window.isVisible());
       },
       "unexpected modal window QWidget \"Plain\" (no step left)",
       0},
      {"a step that throws",
       {[](QWidget&) { throw std::runtime_error("no control cmdOK"); }},
       [&] {
         QDialog dialog;
         expectRejected(dialog, "Thrown");
       },
       "the step for modal window QDialog \"Thrown\" threw: no control cmdOK",
       0},
      {"a step that leaves its window open",
       {[](QWidget&) {}},
       [&] {
         QDialog dialog;
         expectRejected(dialog, "Forgotten");
       },
       "modal window QDialog \"Forgotten\" left open by its step",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ModalScript script(c.steps);
    EXPECT_NONFATAL_FAILURE(WithSafetyNet(c.open), c.failure);
    ASSERT_EQ(script.Unexpected().size(), 1u);
    EXPECT_NE(script.Unexpected()[0].find(c.failure), std::string::npos) << script.Unexpected()[0];
    EXPECT_EQ(script.StepsLeft(), c.stepsLeft);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

}  // namespace
}  // namespace quillon::test
