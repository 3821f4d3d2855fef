/*
 * Checks how AnchorObjectList moves and sizes child widgets when their form is resized, for each
 * anchor kind on each axis. A test registers a control with Item and sets its kinds with
 * SetAnchors while the control sits at its starting place, then hands the form to SetForm; the
 * later resizes of the form reposition the controls. Each expected rectangle is worked out by hand
 * from the starting geometry and the new form size.
 */
#include "quillon/dialogs/Anchor.h"

#include <gtest/gtest.h>

#include <QWidget>

#include "platform/core/Error.h"
#include "support/QtTestApplication.h"

namespace quillon {
namespace {

using enum AnchorTypes;

class AnchorTest : public ::testing::Test {
 protected:
  // The application must exist before the first widget is made.
  static void SetUpTestSuite() { test::EnsureQtApplication(); }
  // Every fixture test starts from a 400 by 300 form, the size the anchors are recorded against.
  void SetUp() override { form_.resize(400, 300); }
  // Anchors a control at `start` in a 400 by 300 form, follows the form, resizes it.
  QRect AnchorAndResize(QRect start, AnchorTypes x, AnchorTypes y, QSize newSize) {
    auto* control = new QWidget(&form_);
    control->setGeometry(start);
    // SetAnchors is called after setGeometry, so the numbers it records come from `start`.
    list_.Item(control).SetAnchors(x, y);
    list_.SetForm(&form_);
    form_.show();
    form_.resize(newSize);
    return control->geometry();
  }

  QWidget form_;
  // list_ is declared after form_, so it is destroyed first, while the form and its child controls
  // still exist.
  AnchorObjectList list_;
};

// Control at left 40, top 30, 100 by 20 in a 400 by 300 form; the form becomes 800 by 600.
TEST_F(AnchorTest, EachKindOnBothAxes) {
  struct Case {
    AnchorTypes kind;
    int start, size;  // expected along X after the width doubles (400 -> 800)
  } cases[] = {
      {enumNone, 80, 200},       // proportional start and size
      {enumStart, 40, 200},      // fixed start, proportional size
      {enumStartSize, 40, 100},  // both fixed
      {enumStartEnd, 40, 500},   // far margin 260 kept
      {enumSize, 130, 100},      // centre at 90/400 of the width: 180 of 800, minus 50
      {enumSizeEnd, 440, 100},   // far margin kept, size fixed
      {enumEnd, 340, 200},       // far margin 260 kept, size proportional
  };
  // Each case has its own form and list, so no anchors carry over from one kind to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    QWidget form;
    form.resize(400, 300);
    auto* control = new QWidget(&form);
    control->setGeometry(40, 30, 100, 20);
    AnchorObjectList list;
    list.Item(control).SetAnchors(c.kind, c.kind);
    list.SetForm(&form);
    form.show();
    form.resize(800, 600);
    EXPECT_EQ(control->x(), c.start);
    EXPECT_EQ(control->width(), c.size);
    // The Y axis doubles too (300 -> 600), from top 30 and height 20.
    const int expectedY[][2] = {{60, 40}, {30, 40},  {30, 20}, {30, 320},
                                {70, 20}, {330, 20}, {310, 40}};
    // expectedY is indexed by the kind's integer value, with rows in the same order as cases; e.g.
    // enumSizeEnd keeps the bottom margin 300-30-20 = 250, so top = 600-250-20 = 330.
    EXPECT_EQ(control->y(), expectedY[static_cast<int>(c.kind)][0]);
    EXPECT_EQ(control->height(), expectedY[static_cast<int>(c.kind)][1]);
  }
}

TEST_F(AnchorTest, ButtonProportionalAcrossFixedFromBottom) {
  // Across, 50 and 80 double to 100 and 160; down, the height stays 300, so the bottom margin and
  // the top 250 are unchanged.
  const QRect g = AnchorAndResize({50, 250, 80, 30}, enumNone, enumSizeEnd, {800, 300});
  EXPECT_EQ(g, QRect(100, 250, 160, 30));
}

TEST_F(AnchorTest, TextBoxKeepsMarginsAndClampsAtZeroWhenTooSmall) {
  auto* box = new QWidget(&form_);
  box->setGeometry(20, 20, 360, 200);
  list_.Item(box).SetAnchors(enumStartEnd, enumStartEnd);
  list_.SetForm(&form_);
  form_.show();
  form_.resize(500, 400);
  EXPECT_EQ(box->geometry(), QRect(20, 20, 460, 300));
  // Narrower than the 40-pixel horizontal margins: the width is placed as 0, not negative.
  form_.resize(30, 60);
  // At width 30 the fixed margins leave 30-20-20 = -10 for the width, and down 60-20-80 = -40;
  // both are placed as 0.
  EXPECT_EQ(box->x(), 20);
  EXPECT_EQ(box->width(), 0);
  EXPECT_EQ(box->height(), 0);
}

TEST_F(AnchorTest, PictureStaysInBottomRightCorner) {
  // The control touches both far edges (385+15 = 400, 285+15 = 300), so its far margins are 0 and
  // it moves to 640-15 and 480-15.
  const QRect g = AnchorAndResize({385, 285, 15, 15}, enumSizeEnd, enumSizeEnd, {640, 480});
  EXPECT_EQ(g, QRect(625, 465, 15, 15));
}

TEST_F(AnchorTest, CentredControlStaysCentred) {
  const QRect g = AnchorAndResize({150, 100, 100, 100}, enumSize, enumSize, {1000, 700});
  // The control starts centred at (200, 150); its centre follows the form's, compared as Qt's
  // integer centre on both sides.
  EXPECT_EQ(g.center(), QRect(0, 0, 1000, 700).center());
  EXPECT_EQ(g.size(), QSize(100, 100));
}

TEST_F(AnchorTest, UnknownKindIsStoredAndLeavesThatAxisAlone) {
  for (int kind : {7, -1}) {
    QWidget form;
    form.resize(400, 300);
    auto* control = new QWidget(&form);
    control->setGeometry(40, 30, 100, 20);
    AnchorObjectList list;
    AnchorObject& entry = list.Item(control);
    // The out-of-range kind is stored as given and X is left unchanged, while Y still follows
    // enumSizeEnd: bottom margin 250, so top = 400-250-20 = 130.
    entry.SetAnchors(static_cast<AnchorTypes>(kind), enumSizeEnd);
    EXPECT_EQ(static_cast<int>(entry.X().AnchorType), kind);
    list.SetForm(&form);
    form.show();
    form.resize(800, 400);
    EXPECT_EQ(control->x(), 40);
    EXPECT_EQ(control->width(), 100);
    EXPECT_EQ(control->y(), 130);
  }
}

TEST_F(AnchorTest, ItemFindsByIdentityAndRemoveNeedsAnEntry) {
  auto* a = new QWidget(&form_);
  auto* b = new QWidget(&form_);
  AnchorObject& first = list_.Item(a);
  EXPECT_EQ(&list_.Item(a), &first);
  list_.Item(b);
  EXPECT_EQ(list_.Count(), 2);
  // IndexOf counts from 1 and gives 0 for a control that has no entry; removing a moves b down to
  // 1.
  EXPECT_EQ(list_.IndexOf(a), 1);
  EXPECT_EQ(list_.IndexOf(b), 2);
  list_.Remove(a);
  EXPECT_EQ(list_.IndexOf(a), 0);
  EXPECT_EQ(list_.IndexOf(b), 1);
  // Removing a control that has no entry throws platform::Error.
  EXPECT_THROW(list_.Remove(a), platform::Error);
}

TEST_F(AnchorTest, ResizeBeforeFormIsSetOrWithEmptyListChangesNothing) {
  auto* control = new QWidget(&form_);
  control->setGeometry(40, 30, 100, 20);
  list_.Item(control).SetAnchors(enumNone, enumNone);
  form_.show();
  form_.resize(800, 600);
  // Without SetForm the list does not follow the form's resizes.
  EXPECT_EQ(control->geometry(), QRect(40, 30, 100, 20));

  AnchorObjectList empty;
  empty.SetForm(&form_);
  form_.resize(500, 500);
  EXPECT_EQ(control->geometry(), QRect(40, 30, 100, 20));
}

TEST_F(AnchorTest, RecordedNumbersAndMissingContainer) {
  auto* control = new QWidget(&form_);
  control->setGeometry(40, 30, 100, 20);
  AnchorObject& entry = list_.Item(control);
  entry.SetAnchors(enumEnd, enumSize);
  // enumEnd on X records the width as a fraction of the form's width and the far margin 400-40-100
  // = 260 in X2.
  EXPECT_FLOAT_EQ(entry.X().Value, 100.0f / 400.0f);
  EXPECT_FLOAT_EQ(entry.X2().Value, 260.0f);
  // enumSize on Y records the centre 30+10 = 40 as a fraction of 300 and half the height, 10, in
  // Y2.
  EXPECT_FLOAT_EQ(entry.Y().Value, 40.0f / 300.0f);
  EXPECT_FLOAT_EQ(entry.Y2().Value, 10.0f);
  EXPECT_EQ(entry.X().MinValue, -2147483647);
  EXPECT_EQ(entry.X().MaxValue, 2147483647);

  QWidget orphan;
  AnchorObject loose;
  loose.SetControl(&orphan);
  // A control with no parent gives SetAnchors no container to measure against, so it throws; an
  // entry with no control throws too.
  EXPECT_THROW(loose.SetAnchors(enumNone, enumNone), platform::Error);
  loose.DoAnchors();  // never fails
  AnchorObject none;
  EXPECT_THROW(none.SetAnchors(enumNone, enumNone), platform::Error);
}

TEST_F(AnchorTest, DestroyedControlIsSkipped) {
  auto* control = new QWidget(&form_);
  auto* other = new QWidget(&form_);
  other->setGeometry(10, 10, 10, 10);
  list_.Item(control).SetAnchors(enumNone, enumNone);
  list_.Item(other).SetAnchors(enumSizeEnd, enumSizeEnd);
  list_.SetForm(&form_);
  // The control is deleted after SetForm while its entry stays in the list; the resize must skip
  // it and still place other.
  delete control;
  form_.show();
  form_.resize(500, 400);
  // other keeps far margins 400-20 = 380 and 300-20 = 280, so 500-380-10 = 110 and 400-280-10 =
  // 110.
  EXPECT_EQ(other->geometry(), QRect(110, 110, 10, 10));
}

}  // namespace
}  // namespace quillon
