/*
 * Checks the pictures from Resources: each command bitmap id in the declared range gives a
 * distinct 16 by 16 pixmap, ids 100 and 125 give none, and the link cursor's hot spot lies on its
 * drawn finger.
 */
#include "quillon/resources/Resources.h"

#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "support/QtTestApplication.h"

namespace quillon {
namespace {

TEST(Resources, CommandBitmapsAreDistinct16By16Pictures) {
  test::EnsureQtApplication();
  std::set<QByteArray> seen;
  for (int id = kFirstCommandBitmap; id <= kLastCommandBitmap; ++id) {
    const QPixmap bitmap = CommandBitmap(id);
    ASSERT_FALSE(bitmap.isNull()) << id;
    EXPECT_EQ(bitmap.size(), QSize(16, 16)) << id;
    const QImage image = bitmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // The ARGB32 pixels as bytes serve as the set key, so two ids giving the same picture collide.
    const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    EXPECT_TRUE(seen.insert(bytes).second) << "bitmap " << id << " repeats another";
  }
  EXPECT_TRUE(CommandBitmap(100).isNull());
  EXPECT_TRUE(CommandBitmap(125).isNull());
}

TEST(Resources, LinkCursorHotSpotAtTheFingerTip) {
  test::EnsureQtApplication();
  const QCursor cursor = LinkCursor();
  EXPECT_EQ(cursor.hotSpot(), QPoint(12, 2));
  const QImage hand = LinkCursorPicture().toImage();
  EXPECT_EQ(hand.size(), QSize(32, 32));
  EXPECT_GT(qAlpha(hand.pixel(12, 3)), 0);  // the finger is drawn under the hot spot
  EXPECT_EQ(qAlpha(hand.pixel(0, 0)), 0);
  // A zero width gives a null pixmap.
  EXPECT_TRUE(AboutPicturePixmap(AboutPicture::Banner, 0, 10).isNull());
  EXPECT_EQ(AboutPicturePixmap(AboutPicture::Banner, 396, 107).size(), QSize(396, 107));
}

}  // namespace
}  // namespace quillon
