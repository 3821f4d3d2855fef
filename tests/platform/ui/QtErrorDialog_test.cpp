/*
 * Checks that the error dialog shows the last report set, with carriage returns dropped but tabs
 * and line breaks kept, read-only, in a window kept on top.
 */
#include "platform/ui/QtErrorDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPlainTextEdit>

#include "support/QtTestApplication.h"

namespace {
QDialog* OpenErrorDialog() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}
}  // namespace

TEST(QtErrorDialog, ShowsTheWholeReportWithTabsAndLines) {
  quillon::test::EnsureQtApplication();
  platform::QtErrorDialog dialog;
  const std::string report =
      "Record Call Stack Sequence - Bottom line is error line.\r\n\r\n\tT ModT \r\n"
      "\tI1 ModA Line : 12\r\n\r\nError Number \r\n\t11\r\nDescription\r\n\tDivision by "
      "zero\r\n\r\n";
  dialog.SetText("an older report");
  // The second call replaces the first report rather than adding to it.
  dialog.SetText(report);
  dialog.Show(false);

  QDialog* window = OpenErrorDialog();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  auto* text = window->findChild<QPlainTextEdit*>();
  ASSERT_NE(text, nullptr);
  QString expected = QString::fromStdString(report);
  expected.remove(QChar('\r'));
  EXPECT_EQ(text->toPlainText(), expected);
  EXPECT_TRUE(text->isReadOnly());
  // Closed so that later lookups of any visible dialog do not find this one.
  window->close();
}
