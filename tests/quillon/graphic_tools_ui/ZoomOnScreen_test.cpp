// The graphic element commands with the desktop's map view on screen: a text counts with the
// box its glyphs cover in the window, in the font it is drawn in, so that Zoom to Selected
// Graphic Elements shows a text beside a marker whole (on a map in degrees and in metres, from
// a small and a large scale), a text alone is shown whole at its own size, and select all,
// unselect all and flip refresh the boxes the window frames.
#include <gmock/gmock.h>

#include <QImage>

#include "platform/desktop/MapView.h"
#include "platform/framework/Application.h"
#include "quillon/graphic_tools/GraphicElementTools.h"
#include "quillon/graphics_to_features/GraphicsTestSupport.h"

namespace quillon {
namespace {

using platform::Envelope;
using platform::GraphicElement;

class ZoomOnScreenTest : public test::ConversionHostTest {
 protected:
  void SetUp() override {
    ConversionHostTest::SetUp();
    RestartWithCommandBars();
    view_ = std::make_unique<platform::MapView>();
    view_->resize(800, 500);
    view_->SetDocument(application_->Document());
    view_->show();
  }
  void TearDown() override {
    view_.reset();
    ConversionHostTest::TearDown();
  }
  void Run(const char* progId) {
    auto item = application_->FindCommandItem(progId);
    ASSERT_NE(item, nullptr) << progId;
    item->Execute();
  }
  // The element's box in the window's pixels as the window draws it now.
  QRectF OnScreen(const GraphicElement& element) {
    const platform::ViewTransform& t = view_->Transform();
    const Envelope box = element.QueryBounds(application_->Document()->ActiveView().Display());
    return QRectF(t.ToScreen(box.XMin(), box.YMax()), t.ToScreen(box.XMax(), box.YMin()));
  }
  // Whether the window shows the box whole (a pixel of slack for rounding).
  bool ShowsWhole(const QRectF& box) {
    return QRectF(view_->rect()).adjusted(-1, -1, 1, 1).contains(box);
  }
  // The pixels of the text's colour in the window, and whether one lies on its border.
  std::pair<int, bool> TextPixels() {
    view_->FinishRendering();
    const QImage image = view_->grab().toImage();
    int count = 0;
    bool border = false;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        if (c.red() > 150 && c.green() < 90 && c.blue() < 90) {
          ++count;
          border = border || x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1;
        }
      }
    }
    return {count, border};
  }
  std::unique_ptr<platform::MapView> view_;
};

TEST_F(ZoomOnScreenTest, ATextBesideAMarkerIsShownWholeAfterTheZoom) {
  struct Case {
    const char* what;
    int epsg;
    double x, y;       // the marker; the text is one unit of the start extent to its right
    double startSpan;  // the width of the view before the zoom
  };
  const Case cases[] = {
      {"degrees, world", 4326, 10, 46, 360},
      {"degrees, region", 4326, 10, 46, 6},
      {"metres, country", 32633, 500000, 5000000, 800000},
      {"metres, town", 32633, 500000, 5000000, 2000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::GraphicsContainer& graphics = FocusMap().GraphicsContainer();
    graphics.DeleteAllElements();
    FocusMap().SetSpatialReference(platform::SpatialReference::FromEpsg(c.epsg));
    const auto marker = GraphicElement::NewMarker(c.x, c.y);
    const auto text = GraphicElement::NewText(c.x + c.startSpan / 40, c.y, "Demo Region");
    platform::Symbol red;
    red.color = {220, 0, 0, 255};
    text->SetSymbol(red);
    graphics.AddElement(marker);
    graphics.AddElement(text);
    platform::ActiveView& view = application_->Document()->ActiveView();
    view.SetExtent(Envelope(c.x - c.startSpan / 2, c.y - c.startSpan / 3, c.x + c.startSpan / 2,
                            c.y + c.startSpan / 3));
    const double glyphsWide = OnScreen(*text).width();  // pixels, at any scale
    EXPECT_GT(glyphsWide, 40);
    EXPECT_LT(glyphsWide, 200);

    // Select all refreshes the box the window frames; flip and unselect all the same, wider.
    view.ClearRefreshRecords();
    Run("Quillon.clsSelAllElements");
    Envelope both = text->QueryBounds(view.Display());
    both.Union(marker->Bounds());
    ASSERT_EQ(view.PartialRefreshes().size(), 1u);
    EXPECT_DOUBLE_EQ(view.PartialRefreshes()[0].envelope->Width(), both.Width());
    Run("Quillon.clsFlipGraphicSel");
    Run("Quillon.clsFlipGraphicSel");
    Run("Quillon.clsUnselElements");
    ASSERT_EQ(view.PartialRefreshes().size(), 4u);
    for (std::size_t i = 1; i < 4; ++i)
      EXPECT_NEAR(view.PartialRefreshes()[i].envelope->Width(), 1.1 * both.Width(),
                  1e-9 * both.Width());

    // Zoom to both: the view fits them with the margin, and both show whole.
    Run("Quillon.clsSelAllElements");
    Run("Quillon.clsZoomToSelected");
    const Envelope shown = view_->Transform().VisibleBounds();
    EXPECT_TRUE(ShowsWhole(OnScreen(*text)));
    EXPECT_TRUE(QRectF(view_->rect()).contains(view_->Transform().ToScreen(c.x, c.y)));
    // The selection's box at the scale it was measured at fills the window with the margin.
    const double fill =
        std::max(1.05 * both.Width() / shown.Width(), 1.05 * both.Height() / shown.Height());
    EXPECT_NEAR(fill, 1.0, 0.01);
    const auto [pixels, onBorder] = TextPixels();
    EXPECT_GT(pixels, 20);
    EXPECT_FALSE(onBorder);

    // The text alone: shown whole, at its own size, in the middle of the window.
    Run("Quillon.clsUnselElements");
    graphics.SelectElement(text);
    Run("Quillon.clsZoomToSelected");
    const QRectF alone = OnScreen(*text);
    EXPECT_TRUE(ShowsWhole(alone));
    EXPECT_NEAR(alone.width(), glyphsWide, 0.5);
    EXPECT_NEAR(alone.center().x(), view_->width() / 2.0, 1);
    EXPECT_NEAR(alone.center().y(), view_->height() / 2.0, 1);
    EXPECT_FALSE(TextPixels().second);
    graphics.UnselectAllElements();
  }
}

}  // namespace
}  // namespace quillon
