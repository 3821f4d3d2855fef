/*
 * Tests of twip helpers at 15 twips per pixel (1440 per inch, 96 pixels): conversions that round
 * to the nearest pixel, widget placement given in twips, and MakeTopmost.
 */
#include "platform/ui/Twips.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "support/QtTestApplication.h"

namespace platform {
namespace {

TEST(Twips, Conversions) {
  struct Case {
    int twips, pixels;
  } cases[] = {{0, 0}, {15, 1}, {1440, 96}, {7095, 473}, {7, 0},
               {8, 1}, {22, 1}, {23, 2},    {-8, -1}};
  for (const Case& c : cases) EXPECT_EQ(TwipsToPixels(c.twips), c.pixels) << c.twips;
  EXPECT_EQ(PixelsToTwips(96), kTwipsPerInch);
  EXPECT_EQ(PixelsToTwips(-2), -30);
}

TEST(Twips, PlaceInTwipsAndNegativeSizes) {
  quillon::test::EnsureQtApplication();
  QWidget parent;
  auto* child = new QWidget(&parent);
  // Each value is divided by 15: 105, 1575, 6900 and 2370 twips become 7, 105, 460 and 158 pixels.
  PlaceInTwips(*child, 105, 1575, 6900, 2370);
  EXPECT_EQ(child->geometry(), QRect(7, 105, 460, 158));
  // Negative sizes become zero, while the position is still converted.
  PlaceInTwips(*child, 15, 30, -150, -1);
  EXPECT_EQ(child->geometry(), QRect(1, 2, 0, 0));
}

TEST(Twips, MakeTopmostKeepsPlaceSizeAndVisibility) {
  quillon::test::EnsureQtApplication();
  for (bool visible : {false, true}) {
    QWidget window;
    window.setGeometry(40, 50, 300, 200);
    // Changing window flags in Qt can hide a shown window, so both states are tried to prove that
    // visibility and geometry come back unchanged.
    if (visible) window.show();
    const QRect before = window.geometry();
    MakeTopmost(window);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(window.geometry(), before);
    EXPECT_EQ(window.isVisible(), visible);
    MakeTopmost(window);  // already topmost: nothing changes
    EXPECT_EQ(window.geometry(), before);
  }
}

}  // namespace
}  // namespace platform
