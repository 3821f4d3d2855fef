#include "platform/framework/TextBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <memory>

#include "platform/ui/QtTextBox.h"
#include "support/QtTestApplication.h"

namespace {

TEST(MemoryTextBox, KeepsTheCaretInsideTheText) {
  platform::MemoryTextBox box("12.5", 9);
  EXPECT_EQ(box.SelStart(), 4);
  box.SetSelStart(-3);
  EXPECT_EQ(box.SelStart(), 0);
  box.SetSelStart(2);
  box.SetText("7");
  EXPECT_EQ(box.Text(), "7");
  EXPECT_EQ(box.SelStart(), 0);
  // A selection is cut at the end of the text and gone once the caret or the text is set.
  platform::MemoryTextBox selected("12.5", 1, 9);
  EXPECT_EQ(selected.SelLength(), 3);
  selected.SetSelStart(1);
  EXPECT_EQ(selected.SelLength(), 0);
}

TEST(QtTextBox, ReadsAndWritesTheLineEditInUtf8Bytes) {
  quillon::test::EnsureQtApplication();
  QLineEdit edit;
  platform::QtTextBox box(edit);
  box.SetText("h\xC3\xA9llo");  // "héllo": the é is two bytes, one UTF-16 unit
  EXPECT_EQ(edit.text(), QString::fromUtf8("h\xC3\xA9llo"));
  EXPECT_EQ(box.Text(), "h\xC3\xA9llo");

  edit.setCursorPosition(2);  // after "hé"
  EXPECT_EQ(box.SelStart(), 3);
  box.SetSelStart(4);  // after "hél"
  EXPECT_EQ(edit.cursorPosition(), 3);
  box.SetSelStart(2);  // inside the é: moves to its end
  EXPECT_EQ(edit.cursorPosition(), 2);
  box.SetSelStart(99);
  EXPECT_EQ(edit.cursorPosition(), 5);
  box.SetSelStart(-1);
  EXPECT_EQ(edit.cursorPosition(), 0);
}

TEST(QtTextBox, ASelectionCountsFromItsStart) {
  quillon::test::EnsureQtApplication();
  QLineEdit edit("12345");
  platform::QtTextBox box(edit);
  edit.setSelection(4, -3);  // cursor at 1, anchor at 4
  EXPECT_EQ(box.SelStart(), 1);
  EXPECT_EQ(box.SelLength(), 3);
  box.SetSelStart(2);  // a caret set leaves nothing selected
  EXPECT_EQ(box.SelLength(), 0);
  edit.setText(QString::fromUtf8("h\xC3\xA9llo"));
  edit.setSelection(0, 2);  // "hé": three bytes
  EXPECT_EQ(box.SelStart(), 0);
  EXPECT_EQ(box.SelLength(), 3);
  edit.deselect();
  EXPECT_EQ(box.SelLength(), 0);
}

TEST(QtTextBox, OutlivingItsLineEditIsHarmless) {
  quillon::test::EnsureQtApplication();
  auto edit = std::make_unique<QLineEdit>("1");
  platform::QtTextBox box(*edit);
  edit.reset();
  EXPECT_EQ(box.Text(), "");
  EXPECT_EQ(box.SelStart(), 0);
  box.SetText("2");
  box.SetSelStart(1);
}

}  // namespace
