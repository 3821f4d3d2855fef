// Tests of the Qt message box: the buttons and icon shown, the title, and how each way of
// answering maps to a result. A single-shot timer answers the modal box from inside its loop.
#include "platform/ui/QtMessageBox.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <optional>

#include "support/ModalScript.h"
#include "support/QtTestApplication.h"

namespace {

using platform::MessageBoxButtons;
using platform::MessageBoxDefault;
using platform::MessageBoxIcon;
using platform::MessageBoxResult;

// What the box showed, captured by the script step before it answers, since the box is gone once
// Show returns.
struct Seen {
  QString title;
  QString text;
  QMessageBox::StandardButtons buttons;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool modal = false;
  bool topmost = false;
  QString discardText;  // the caption of the Discard button, where there is one
  int width = 0;        // of the box as shown
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Shows a box and answers it with `press` (std::nullopt: the key `key`, Escape unless told);
// any other modal window fails the test (ModalScript).
MessageBoxResult ShowAndAnswer(MessageBoxButtons buttons, MessageBoxIcon icon,
                               const std::string& title,
                               std::optional<QMessageBox::StandardButton> press, Seen& seen,
                               MessageBoxDefault defaultButton = MessageBoxDefault::First,
                               Qt::Key key = Qt::Key_Escape) {
  quillon::test::ModalScript script(
      {quillon::test::ModalScript::For<QMessageBox>([&](QMessageBox& box) {
        // Fields are given in declaration order; the Discard caption, width and default button
        // start empty and are filled below only where the box has them.
        seen = Seen{box.windowTitle(),
                    box.text(),
                    box.standardButtons(),
                    box.icon(),
                    box.isModal(),
                    box.windowFlags().testFlag(Qt::WindowStaysOnTopHint),
                    {},
                    0,
                    QMessageBox::NoButton};
        if (QAbstractButton* discard = box.button(QMessageBox::Discard))
          seen.discardText = discard->text();
        seen.width = box.frameGeometry().width();
        // A box with no default button leaves NoButton recorded.
        if (box.defaultButton() != nullptr)
          seen.defaultButton = box.standardButton(box.defaultButton());
        if (press) {
          QAbstractButton* button = box.button(*press);
          // Pressing a button the box lacks fails the test and rejects the box, so Show returns
          // instead of waiting for an answer that never comes.
          if (button == nullptr) {
            ADD_FAILURE() << "no such button";
            box.reject();
            return;
          }
          button->click();
        } else {
          // The key goes straight to the box: Escape by default, Return where a test checks the
          // default button.
          QKeyEvent typed(QEvent::KeyPress, key, Qt::NoModifier);
          QApplication::sendEvent(&box, &typed);
        }
      })});
  // The text has CRLF line ends, which the shown text is expected to carry as single line feeds.
  const MessageBoxResult result =
      platform::QtMessageBox().Show("Line one\r\nLine two", title, buttons, icon, defaultButton);
  // The step is used up only when a message box opened, so a count above zero means Show returned
  // without showing one.
  EXPECT_EQ(script.StepsLeft(), 0u) << "no message box opened";
  return result;
}

// Escape gives Cancel where the box has a Cancel button, No on a Yes/No box and Ok on an Ok box;
// Save and Don't Save map to Yes and No.
TEST(QtMessageBox, EachButtonAndEscapeMapToTheirResults) {
  quillon::test::EnsureQtApplication();
  struct Case {
    MessageBoxButtons buttons;
    std::optional<QMessageBox::StandardButton> press;
    MessageBoxResult expected;
  };
  const Case cases[] = {
      {MessageBoxButtons::Ok, QMessageBox::Ok, MessageBoxResult::Ok},
      {MessageBoxButtons::Ok, std::nullopt, MessageBoxResult::Ok},
      {MessageBoxButtons::OkCancel, QMessageBox::Ok, MessageBoxResult::Ok},
      {MessageBoxButtons::OkCancel, QMessageBox::Cancel, MessageBoxResult::Cancel},
      {MessageBoxButtons::OkCancel, std::nullopt, MessageBoxResult::Cancel},
      {MessageBoxButtons::YesNo, QMessageBox::Yes, MessageBoxResult::Yes},
      {MessageBoxButtons::YesNo, QMessageBox::No, MessageBoxResult::No},
      {MessageBoxButtons::YesNo, std::nullopt, MessageBoxResult::No},
      {MessageBoxButtons::YesNoCancel, QMessageBox::Yes, MessageBoxResult::Yes},
      {MessageBoxButtons::YesNoCancel, QMessageBox::No, MessageBoxResult::No},
      {MessageBoxButtons::YesNoCancel, QMessageBox::Cancel, MessageBoxResult::Cancel},
      {MessageBoxButtons::YesNoCancel, std::nullopt, MessageBoxResult::Cancel},
      {MessageBoxButtons::SaveDontSaveCancel, QMessageBox::Save, MessageBoxResult::Yes},
      {MessageBoxButtons::SaveDontSaveCancel, QMessageBox::Discard, MessageBoxResult::No},
      {MessageBoxButtons::SaveDontSaveCancel, QMessageBox::Cancel, MessageBoxResult::Cancel},
      {MessageBoxButtons::SaveDontSaveCancel, std::nullopt, MessageBoxResult::Cancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.buttons));
    // Minus one marks the cases answered by a key rather than a button.
    SCOPED_TRACE(c.press ? static_cast<int>(*c.press) : -1);
    Seen seen;
    EXPECT_EQ(ShowAndAnswer(c.buttons, MessageBoxIcon::None, "Title", c.press, seen), c.expected);
  }
}

// Enter presses the default button: the first unless the asker names the second, as the
// question whether to overwrite data does.
TEST(QtMessageBox, EnterPressesTheRequestedDefaultButton) {
  quillon::test::EnsureQtApplication();
  struct Case {
    MessageBoxButtons buttons;
    MessageBoxDefault requested;
    QMessageBox::StandardButton shown;
    MessageBoxResult expected;
  };
  // An Ok box has only one button, so asking for the second still leaves Ok as the default.
  const Case cases[] = {
      {MessageBoxButtons::YesNo, MessageBoxDefault::First, QMessageBox::Yes, MessageBoxResult::Yes},
      {MessageBoxButtons::YesNo, MessageBoxDefault::Second, QMessageBox::No, MessageBoxResult::No},
      {MessageBoxButtons::YesNoCancel, MessageBoxDefault::Second, QMessageBox::No,
       MessageBoxResult::No},
      {MessageBoxButtons::OkCancel, MessageBoxDefault::Second, QMessageBox::Cancel,
       MessageBoxResult::Cancel},
      {MessageBoxButtons::SaveDontSaveCancel, MessageBoxDefault::First, QMessageBox::Save,
       MessageBoxResult::Yes},
      {MessageBoxButtons::Ok, MessageBoxDefault::Second, QMessageBox::Ok, MessageBoxResult::Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.buttons));
    SCOPED_TRACE(static_cast<int>(c.requested));
    Seen seen;
    // Return presses the default button, and the recorded default is checked as well, so a box
    // that answers right with some other default still fails.
    EXPECT_EQ(ShowAndAnswer(c.buttons, MessageBoxIcon::Question, "Overwrite?", std::nullopt, seen,
                            c.requested, Qt::Key_Return),
              c.expected);
    EXPECT_EQ(seen.defaultButton, c.shown);
  }
}

// Each case checks the standard buttons and icon shown for a button set and icon request, and that
// the box is modal and kept on top.
TEST(QtMessageBox, ShowsTheButtonsIconAndTitleModallyOnTop) {
  quillon::test::EnsureQtApplication();
  struct Case {
    MessageBoxButtons buttons;
    QMessageBox::StandardButtons shown;
    MessageBoxIcon icon;
    QMessageBox::Icon shownIcon;
  };
  const Case cases[] = {
      {MessageBoxButtons::Ok, QMessageBox::Ok, MessageBoxIcon::Information,
       QMessageBox::Information},
      {MessageBoxButtons::OkCancel, QMessageBox::Ok | QMessageBox::Cancel, MessageBoxIcon::Warning,
       QMessageBox::Warning},
      {MessageBoxButtons::YesNo, QMessageBox::Yes | QMessageBox::No, MessageBoxIcon::Question,
       QMessageBox::Question},
      {MessageBoxButtons::YesNoCancel, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
       MessageBoxIcon::Critical, QMessageBox::Critical},
      {MessageBoxButtons::SaveDontSaveCancel,
       QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, MessageBoxIcon::Warning,
       QMessageBox::Warning},
      {MessageBoxButtons::Ok, QMessageBox::Ok, MessageBoxIcon::None, QMessageBox::NoIcon},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.buttons));
    Seen seen;
    ShowAndAnswer(c.buttons, c.icon, "Overwrite?", std::nullopt, seen);
    EXPECT_EQ(seen.buttons, c.shown);
    // Only the Save/Don't Save/Cancel box has a Discard button, whose caption is checked.
    if (c.shown.testFlag(QMessageBox::Discard)) {
      EXPECT_EQ(seen.discardText, "Don't Save");
    }
    EXPECT_EQ(seen.icon, c.shownIcon);
    EXPECT_EQ(seen.title, QStringLiteral("Overwrite?"));
    EXPECT_EQ(seen.text, QStringLiteral("Line one\nLine two"));
    EXPECT_TRUE(seen.modal);
    EXPECT_TRUE(seen.topmost);
  }
}

// An empty title is replaced by the application's name instead of being left blank.
TEST(QtMessageBox, EmptyTitleShowsTheApplicationName) {
  quillon::test::EnsureQtApplication();
  Seen seen;
  ShowAndAnswer(MessageBoxButtons::Ok, MessageBoxIcon::None, "", QMessageBox::Ok, seen);
  EXPECT_EQ(seen.title, QStringLiteral("Quillon Tools"));
}

// A short message under a long title: the box is as wide as the title needs in the title bar's
// font, beside the icon and buttons of its frame (about 110 pixels), so the title is not cut.
TEST(QtMessageBox, IsWideEnoughForItsTitle) {
  quillon::test::EnsureQtApplication();
  // The system's title bar font, which the width check below measures the title with.
  const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::TitleFont));
  // A long title under the short message, and a short one where the box may well be wider than the
  // title needs.
  for (const char* title : {"Failed to Create Feature Class:", "Overwrite?"}) {
    SCOPED_TRACE(title);
    Seen seen;
    ShowAndAnswer(MessageBoxButtons::Ok, MessageBoxIcon::Warning, title, QMessageBox::Ok, seen);
    // The width includes the window frame, since Seen takes it from the frame geometry.
    EXPECT_GE(seen.width, metrics.horizontalAdvance(QString::fromLatin1(title)) + 110);
  }
}

}  // namespace
