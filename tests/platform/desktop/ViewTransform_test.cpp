// The world-to-screen mapping of the map view: fitting an extent, round trips, zooming about
// a fixed pixel, panning, and the inputs that must leave it unchanged.
#include "platform/desktop/ViewTransform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using platform::Envelope;
using platform::ViewTransform;

// Builds a transform for a device of the given size fitted to the extent, and records a test
// failure if Fit refuses it; the tests below start from this state.
ViewTransform Fitted(int width, int height, const Envelope& extent) {
  ViewTransform t;
  t.SetDeviceSize(QSize(width, height));
  EXPECT_TRUE(t.Fit(extent));
  return t;
}

TEST(ViewTransform, FitShowsTheWholeExtentCentredAtTheLargestScale) {
  struct Case {
    int width, height;
    Envelope extent;
    double scale;
  };
  // Each expected scale is the smaller of device width over extent width and device height over
  // extent height: 400 by 400 over 360 by 180 gives min(400/360, 400/180) = 400/360, and the third
  // case gives 800/4000 = 600/3000 = 0.2.
  const Case cases[] = {
      {400, 200, Envelope(-180, -90, 180, 90), 200.0 / 180.0},  // height limits
      {400, 400, Envelope(-180, -90, 180, 90), 400.0 / 360.0},  // width limits
      {800, 600, Envelope(500000, 4000000, 504000, 4003000), 0.2},
  };
  for (const Case& c : cases) {
    const ViewTransform t = Fitted(c.width, c.height, c.extent);
    EXPECT_DOUBLE_EQ(t.Scale(), c.scale);
    const QPointF centre = t.ToScreen((c.extent.XMin() + c.extent.XMax()) / 2,
                                      (c.extent.YMin() + c.extent.YMax()) / 2);
    EXPECT_NEAR(centre.x(), c.width / 2.0, 1e-9);
    EXPECT_NEAR(centre.y(), c.height / 2.0, 1e-9);
    // The visible bounds must contain the whole extent on every side, allowing 1e-9 for rounding.
    const Envelope visible = t.VisibleBounds();
    EXPECT_LE(visible.XMin(), c.extent.XMin() + 1e-9);
    EXPECT_GE(visible.XMax(), c.extent.XMax() - 1e-9);
    EXPECT_LE(visible.YMin(), c.extent.YMin() + 1e-9);
    EXPECT_GE(visible.YMax(), c.extent.YMax() - 1e-9);
  }
}

TEST(ViewTransform, ScreenYGrowsDownwardsAndRoundTrips) {
  const ViewTransform t = Fitted(300, 200, Envelope(0, 0, 30, 20));
  // The top-left pixel shows XMin and YMax, so world y increases upwards while screen y increases
  // downwards.
  const QPointF upperLeft = t.ToScreen(0, 20);
  EXPECT_NEAR(upperLeft.x(), 0, 1e-9);
  EXPECT_NEAR(upperLeft.y(), 0, 1e-9);
  const QPointF lowerRight = t.ToScreen(30, 0);
  EXPECT_NEAR(lowerRight.x(), 300, 1e-9);
  EXPECT_NEAR(lowerRight.y(), 200, 1e-9);
  // Pixels outside the 300 by 200 device, negative ones included, must also survive ToWorld
  // followed by ToScreen.
  for (QPointF p : {QPointF(0, 0), QPointF(17.25, 133.5), QPointF(-40, 500)}) {
    const platform::Coordinate w = t.ToWorld(p);
    const QPointF back = t.ToScreen(w.X, w.Y);
    EXPECT_NEAR(back.x(), p.x(), 1e-9);
    EXPECT_NEAR(back.y(), p.y(), 1e-9);
  }
}

TEST(ViewTransform, ZoomKeepsTheWorldPointUnderTheCursor) {
  ViewTransform t = Fitted(500, 300, Envelope(-10, -6, 10, 6));
  const QPointF cursor(123, 77);
  const platform::Coordinate before = t.ToWorld(cursor);
  const double scale = t.Scale();
  // Zooming by 2.5 multiplies the scale by 2.5 and keeps the world point under the cursor pixel
  // fixed.
  ASSERT_TRUE(t.ZoomAt(2.5, cursor));
  EXPECT_DOUBLE_EQ(t.Scale(), scale * 2.5);
  const platform::Coordinate after = t.ToWorld(cursor);
  EXPECT_NEAR(after.X, before.X, 1e-12);
  EXPECT_NEAR(after.Y, before.Y, 1e-12);
  // Zooming back out restores the visible extent.
  ASSERT_TRUE(t.ZoomAt(1 / 2.5, cursor));
  // 20 by 12 units on 500 by 300 pixels gives 25 pixels per unit both ways, so the fitted view
  // shows exactly the extent and its corners come back after zooming in and out.
  EXPECT_NEAR(t.VisibleBounds().XMin(), -10, 1e-9);
  EXPECT_NEAR(t.VisibleBounds().YMax(), 6, 1e-9);
}

TEST(ViewTransform, PanMovesTheContentWithTheMouse) {
  ViewTransform t = Fitted(200, 200, Envelope(0, 0, 100, 100));  // 2 pixels per unit
  const QPointF before = t.ToScreen(40, 60);
  // At 2 pixels per unit, moving the content 30 pixels right and 10 up moves the centre 15 units
  // left and, because screen y grows downwards, 5 units down: from (50, 50) to (35, 45).
  t.PanBy(QPointF(30, -10));
  const QPointF after = t.ToScreen(40, 60);
  EXPECT_NEAR(after.x() - before.x(), 30, 1e-9);
  EXPECT_NEAR(after.y() - before.y(), -10, 1e-9);
  EXPECT_NEAR(t.CenterX(), 50 - 15, 1e-9);
  EXPECT_NEAR(t.CenterY(), 50 - 5, 1e-9);
}

TEST(ViewTransform, BadInputsLeaveTheTransformAsItWas) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  ViewTransform t = Fitted(200, 100, Envelope(0, 0, 20, 10));
  const double scale = t.Scale();
  // A default Envelope and one with an infinite bound are both refused.
  EXPECT_FALSE(t.Fit(Envelope()));
  EXPECT_FALSE(t.Fit(Envelope(0, 0, inf, 10)));
  // Zero, negative, NaN, infinite and very large factors each make ZoomAt return false.
  for (double factor : {0.0, -2.0, nan, inf, 1e30})
    EXPECT_FALSE(t.ZoomAt(factor, QPointF(5, 5))) << factor;
  // PanBy returns nothing, so the NaN offset is judged by the state below: the centre stays at
  // (10, 5), the middle of the 20 by 10 extent.
  t.PanBy(QPointF(nan, 3));
  EXPECT_DOUBLE_EQ(t.Scale(), scale);
  EXPECT_DOUBLE_EQ(t.CenterX(), 10);
  EXPECT_DOUBLE_EQ(t.CenterY(), 5);

  ViewTransform empty;
  // A device of zero pixels cannot be fitted to any extent.
  empty.SetDeviceSize(QSize(0, 0));
  EXPECT_FALSE(empty.Fit(Envelope(0, 0, 1, 1)));
}

TEST(ViewTransform, AZeroSizedExtentIsWidenedToOneUnit) {
  // A point extent is treated as one unit wide and high, so 100 pixels give a scale of 100,
  // centred on the point itself.
  const ViewTransform t = Fitted(100, 100, Envelope(7, 3, 7, 3));
  EXPECT_DOUBLE_EQ(t.Scale(), 100);
  EXPECT_DOUBLE_EQ(t.CenterX(), 7);
  EXPECT_DOUBLE_EQ(t.CenterY(), 3);
}

}  // namespace
