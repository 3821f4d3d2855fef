// Test support for the extension's small dialogs (the yes/no box and the report viewer): a child
// control found by its object name, the entries of a list box, a rectangle given in twips, and a
// screenshot of a shown window.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QRect>
#include <QString>
#include <QWidget>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/ui/Twips.h"

namespace quillon::test {

// parent's child of type W named name; a failed expectation and nullptr when there is none.
template <class W>
W* Child(QWidget& parent, const char* name) {
  W* widget = parent.findChild<W*>(QString::fromLatin1(name));
  EXPECT_NE(widget, nullptr) << name;
  return widget;
}

// The entries a list box shows, in order.
inline std::vector<std::string> Entries(const QComboBox& box) {
  std::vector<std::string> entries;
  for (int i = 0; i < box.count(); ++i) entries.push_back(box.itemText(i).toStdString());
  return entries;
}

// A place (left, top, width, height in twips) in pixels.
inline QRect TwipsRect(int left, int top, int width, int height) {
  return QRect(platform::TwipsToPixels(left), platform::TwipsToPixels(top),
               platform::TwipsToPixels(width), platform::TwipsToPixels(height));
}

// Where a control of a dialog sits: its object name and its place in twips.
struct TwipsPlace {
  const char* name;
  int left, top, width, height;
};

// Expects each named control of dialog at its place.
inline void ExpectPlaces(QWidget& dialog, std::initializer_list<TwipsPlace> places) {
  for (const TwipsPlace& place : places) {
    SCOPED_TRACE(place.name);
    QWidget* widget = Child<QWidget>(dialog, place.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->geometry(), TwipsRect(place.left, place.top, place.width, place.height));
  }
}

// window grabbed and saved as fileName in the screenshot folder; a real picture (over 1000 bytes).
inline void SaveScreenshot(QWidget& window, const char* fileName) {
  const QString folder = QStringLiteral(QUILLON_SCREENSHOT_DIR);
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString file = folder + "/" + QString::fromLatin1(fileName);
  ASSERT_TRUE(window.grab().save(file));
  EXPECT_GT(QFileInfo(file).size(), 1000);
}

}  // namespace quillon::test
