// The map view: navigation kept in the active view (zoom tools and keys through real mouse
// and key events), drawing off the window's thread while it keeps answering, selecting
// features by rectangle (layers' selection sets, projected layers, hidden layers), selecting
// graphic elements in order, drawing every kind of graphic (true curves kept), the mouse paths of
// the tools, and drawing a layer whose data has gone.
#include "platform/desktop/MapView.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTest>
#include <QTimer>

#include "platform/core/Error.h"
#include "platform/desktop/DesktopTestSupport.h"
#include "support/QtTestApplication.h"

namespace {

using platform::ElementKind;
using platform::Envelope;
using platform::GeometryType;
using platform::MapTool;
using platform::MapView;

class MapViewTest : public ::testing::Test, quillon::test::QtReady {
 protected:
  void SetUp() override {
    view_.resize(600, 400);
    view_.SetDocument(data_.document);
    view_.show();
  }

  std::vector<std::int32_t> Selected(const platform::FeatureLayerPtr& layer) const {
    return layer->SelectionSet()->IDs();
  }

  void Mouse(QEvent::Type type, QPointF at, Qt::MouseButton button,
             Qt::KeyboardModifiers modifiers = {}) {
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, at, view_.mapToGlobal(at), button, buttons, modifiers);
    QCoreApplication::sendEvent(&view_, &event);
  }

  void Drag(QPointF from, QPointF to, Qt::MouseButton button = Qt::LeftButton) {
    Mouse(QEvent::MouseButtonPress, from, button);
    Mouse(QEvent::MouseMove, to, button);
    Mouse(QEvent::MouseButtonRelease, to, button);
  }

  QPointF Screen(double x, double y) { return view_.Transform().ToScreen(x, y); }

  quillon::test::DesktopData data_;
  MapView view_;
};

TEST_F(MapViewTest, NavigationIsKeptInTheActiveView) {
  view_.ZoomToFullExtent();
  platform::ActiveView& active = data_.document->ActiveView();
  const Envelope full = active.Extent();
  // The squares (0..50, 0..10) and the spots (up to 25 N) are inside.
  EXPECT_LE(full.XMin(), 0);
  EXPECT_GE(full.XMax(), 50);
  EXPECT_GE(full.YMax(), 25);

  view_.ZoomAt(2, QPointF(300, 200));
  EXPECT_NEAR(active.Extent().Width(), full.Width() / 2, 1e-9 * full.Width());
  const double centreX = (active.Extent().XMin() + active.Extent().XMax()) / 2;
  view_.PanBy(QPointF(-60, 0));  // the content moves left: the view looks further east
  EXPECT_NEAR((active.Extent().XMin() + active.Extent().XMax()) / 2 - centreX,
              60 / view_.Transform().Scale(), 1e-9);

  // An extent set by someone else is fitted when the view next draws.
  active.SetExtent(Envelope(0, 0, 30, 20));
  const platform::ViewTransform& t = view_.Transform();
  EXPECT_DOUBLE_EQ(t.Scale(), 20.0);
  EXPECT_NEAR(t.CenterX(), 15, 1e-9);

  // The middle button pans whatever the tool.
  view_.SetTool(MapTool::SelectFeatures);
  const double before = view_.Transform().CenterX();
  Drag(QPointF(300, 200), QPointF(340, 200), Qt::MiddleButton);
  EXPECT_NEAR(view_.Transform().CenterX(), before - 40 / 20.0, 1e-9);
  EXPECT_TRUE(Selected(data_.squares).empty());
}

TEST_F(MapViewTest, SelectByRectangleUpdatesTheSelectionSetsOfVisibleLayers) {
  // A box over squares A and B and over the UTM block (about 15 E), not over C or the spots.
  EXPECT_EQ(view_.SelectFeatures(Envelope(5, 0.1, 25, 8), false), 3);
  EXPECT_EQ(Selected(data_.squares), (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(Selected(data_.blocks), (std::vector<std::int32_t>{0}));
  EXPECT_TRUE(Selected(data_.spots).empty());
  EXPECT_EQ(data_.squares->SelectedOIDs(), (std::vector<std::int32_t>{0, 1}));

  // Replacing the selection; then adding to it.
  view_.SelectFeatures(Envelope(41, 1, 42, 2), false);
  EXPECT_EQ(Selected(data_.squares), (std::vector<std::int32_t>{2}));
  EXPECT_TRUE(Selected(data_.blocks).empty());
  view_.SelectFeatures(Envelope(1, 1, 2, 2), true);
  EXPECT_EQ(Selected(data_.squares), (std::vector<std::int32_t>{0, 2}));

  // A box that meets only the projected block's true outline: 14.9 E lies inside it,
  // 14.7 E outside (the block starts at about 14.82 E).
  view_.SelectFeatures(Envelope(14.9, 0.1, 14.95, 0.2), false);
  EXPECT_EQ(Selected(data_.blocks), (std::vector<std::int32_t>{0}));
  view_.SelectFeatures(Envelope(14.6, 0.1, 14.7, 0.2), false);
  EXPECT_TRUE(Selected(data_.blocks).empty());

  // A hidden group hides its members from selection.
  data_.group->SetVisible(false);
  view_.SelectFeatures(Envelope(5, 0.1, 25, 8), false);
  EXPECT_TRUE(Selected(data_.blocks).empty());
  EXPECT_EQ(Selected(data_.squares), (std::vector<std::int32_t>{0, 1}));
}

TEST_F(MapViewTest, TheSelectToolSelectsByDraggedRectangleAndByClick) {
  data_.document->ActiveView().SetExtent(Envelope(0, -10, 60, 30));
  view_.SetTool(MapTool::SelectFeatures);
  Drag(Screen(21, 1), Screen(49, 9));
  EXPECT_EQ(Selected(data_.squares), (std::vector<std::int32_t>{1, 2}));
  Drag(Screen(5, 5), Screen(5, 5));  // a click selects what is under the cursor
  EXPECT_EQ(Selected(data_.squares), (std::vector<std::int32_t>{0}));
  Drag(Screen(15, 5), Screen(15, 5));  // a click on nothing clears the selection
  EXPECT_TRUE(Selected(data_.squares).empty());

  // No selection while the view is not interactive (a job runs).
  view_.SetInteractive(false);
  Drag(Screen(21, 1), Screen(49, 9));
  EXPECT_TRUE(Selected(data_.squares).empty());
}

TEST_F(MapViewTest, DrawingAddsTheRightElement) {
  struct Case {
    const char* name;
    std::function<platform::GraphicElementPtr()> draw;
    ElementKind kind;
    GeometryType geometry;
  };
  const Case cases[] = {
      {"point", [&] { return view_.AddMarker(1, 2); }, ElementKind::Marker, GeometryType::Point},
      {"line",
       [&] {
         return view_.AddLine({{0, 0}, {5, 5}, {10, 0}});
       },
       ElementKind::Line, GeometryType::Polyline},
      {"polygon",
       [&] {
         return view_.AddPolygon({{0, 0}, {10, 0}, {5, 8}});
       },
       ElementKind::Polygon, GeometryType::Polygon},
      {"rectangle", [&] { return view_.AddRectangle(Envelope(1, 1, 4, 3)); },
       ElementKind::Rectangle, GeometryType::Polygon},
      {"circle", [&] { return view_.AddCircle(5, 5, 2); }, ElementKind::Circle,
       GeometryType::Polygon},
      {"ellipse", [&] { return view_.AddEllipse(Envelope(0, 0, 8, 2)); }, ElementKind::Ellipse,
       GeometryType::Polygon},
      {"text", [&] { return view_.AddText(3, 4, "Label"); }, ElementKind::Text,
       GeometryType::Point},
  };
  auto& container = data_.document->FocusMap()->GraphicsContainer();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::int32_t before = container.ElementCount();
    const platform::GraphicElementPtr element = c.draw();
    ASSERT_EQ(container.ElementCount(), before + 1);
    EXPECT_EQ(container.Element(before), element);
    EXPECT_EQ(element->Kinds(), c.kind);
    ASSERT_TRUE(element->Geometry());
    EXPECT_EQ(element->Geometry()->Type(), c.geometry);
    EXPECT_EQ(element->Geometry()->SpatialReference(),
              data_.document->FocusMap()->SpatialReference());
  }
  EXPECT_TRUE(data_.document->IsChanged());

  // The polygon sketch was drawn counter-clockwise: stored clockwise (an exterior ring).
  const auto polygon =
      std::dynamic_pointer_cast<platform::Polygon>(container.Element(2)->Geometry());
  EXPECT_GT(polygon->Area(), 0);
  // Circles and ellipses keep one true curve.
  const auto circle =
      std::dynamic_pointer_cast<platform::Polygon>(container.Element(4)->Geometry());
  ASSERT_EQ(circle->RingCount(), 1);
  ASSERT_EQ(circle->RingAt(0).SegmentCount(), 1);
  const auto* arc = dynamic_cast<const platform::CircularArc*>(&circle->RingAt(0).SegmentAt(0));
  ASSERT_NE(arc, nullptr);
  EXPECT_TRUE(arc->IsFullCircle());
  EXPECT_DOUBLE_EQ(arc->Radius(), 2);
  const auto ellipse =
      std::dynamic_pointer_cast<platform::Polygon>(container.Element(5)->Geometry());
  const auto* elliptic =
      dynamic_cast<const platform::EllipticArc*>(&ellipse->RingAt(0).SegmentAt(0));
  ASSERT_NE(elliptic, nullptr);
  EXPECT_DOUBLE_EQ(elliptic->SemiMajor(), 4);
  EXPECT_DOUBLE_EQ(elliptic->MinorMajorRatio(), 0.25);
  EXPECT_EQ(container.Element(6)->Text(), "Label");

  // Degenerate input is refused with an error, and nothing is added.
  const std::int32_t count = container.ElementCount();
  EXPECT_THROW(view_.AddLine({{0, 0}}), platform::Error);
  EXPECT_THROW(view_.AddPolygon({{0, 0}, {1, 1}, {2, 2}}), platform::Error);
  EXPECT_THROW(view_.AddRectangle(Envelope(1, 1, 1, 5)), platform::Error);
  EXPECT_THROW(view_.AddCircle(0, 0, 0), platform::Error);
  EXPECT_THROW(view_.AddMarker(std::nan(""), 0), platform::Error);
  EXPECT_THROW(view_.AddText(0, 0, ""), platform::Error);
  EXPECT_EQ(container.ElementCount(), count);
}

TEST_F(MapViewTest, DrawingToolsFollowTheMouse) {
  data_.document->ActiveView().SetExtent(Envelope(0, 0, 60, 40));
  auto& container = data_.document->FocusMap()->GraphicsContainer();

  view_.SetTool(MapTool::DrawCircle);
  Drag(Screen(10, 10), Screen(13, 14));  // radius 5
  ASSERT_EQ(container.ElementCount(), 1);
  const auto circle =
      std::dynamic_pointer_cast<platform::Polygon>(container.Element(0)->Geometry());
  const auto* arc = dynamic_cast<const platform::CircularArc*>(&circle->RingAt(0).SegmentAt(0));
  ASSERT_NE(arc, nullptr);
  EXPECT_NEAR(arc->Radius(), 5, 1e-9);
  EXPECT_NEAR(arc->Center().X, 10, 1e-9);

  view_.SetTool(MapTool::DrawLine);
  Mouse(QEvent::MouseButtonPress, Screen(1, 1), Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, Screen(1, 1), Qt::LeftButton);
  Mouse(QEvent::MouseButtonPress, Screen(5, 1), Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, Screen(5, 1), Qt::LeftButton);
  Mouse(QEvent::MouseButtonDblClick, Screen(5, 8), Qt::LeftButton);
  ASSERT_EQ(container.ElementCount(), 2);
  const auto line = std::dynamic_pointer_cast<platform::Polyline>(container.Element(1)->Geometry());
  EXPECT_EQ(line->PointCount(), 3);

  view_.SetTool(MapTool::DrawText);
  view_.SetTextPrompt([] { return std::string("Harbour"); });
  Mouse(QEvent::MouseButtonPress, Screen(30, 20), Qt::LeftButton);
  ASSERT_EQ(container.ElementCount(), 3);
  EXPECT_EQ(container.Element(2)->Text(), "Harbour");
}

TEST_F(MapViewTest, SelectingElementsKeepsSelectionOrder) {
  data_.document->ActiveView().SetExtent(Envelope(0, 0, 60, 40));
  auto& container = data_.document->FocusMap()->GraphicsContainer();
  const auto a = view_.AddRectangle(Envelope(1, 1, 5, 5));
  const auto b = view_.AddCircle(20, 20, 3);
  const auto c = view_.AddMarker(40, 30);
  const auto top = view_.AddRectangle(Envelope(2, 2, 4, 4));

  EXPECT_EQ(view_.SelectElementAt(3, 3, false), top);  // the topmost under the cursor
  EXPECT_EQ(view_.SelectElementAt(40, 30, true), c);
  EXPECT_EQ(view_.SelectElementAt(20, 20, true), b);
  EXPECT_EQ(container.SelectedElements(), (std::vector<platform::GraphicElementPtr>{top, c, b}));
  EXPECT_EQ(view_.SelectElementAt(55, 5, false), nullptr);
  EXPECT_EQ(container.SelectionCount(), 0);

  view_.SelectElements(Envelope(0, 0, 25, 25), false);  // drawing order
  EXPECT_EQ(container.SelectedElements(), (std::vector<platform::GraphicElementPtr>{a, b, top}));

  view_.SetTool(MapTool::SelectElements);
  Drag(Screen(39, 29), Screen(41, 31));  // a click
  EXPECT_EQ(container.SelectedElements(), (std::vector<platform::GraphicElementPtr>{c}));
}

TEST_F(MapViewTest, ALayerWhoseDataHasGoneDrawsNothingAndSelectsNothing) {
  data_.document->ActiveView().SetExtent(Envelope(-5, -5, 55, 35));
  ASSERT_TRUE(view_.FinishRendering());
  const std::int32_t allDrawn = view_.FeaturesDrawn();
  EXPECT_EQ(allDrawn, 3 + 2 + 1);

  // The squares' folder as a document saved before the data moved away would name it.
  auto gone = std::make_shared<platform::FeatureLayer>(
      platform::DataSource{data_.folder / "moved", platform::WorkspaceType::Shapefile, "squares"},
      "Gone");
  data_.document->FocusMap()->AddLayer(gone);
  data_.document->FocusMap()->DeleteLayer(data_.squares);
  view_.Reload();
  ASSERT_TRUE(view_.FinishRendering());
  const QImage image = view_.grab().toImage();
  EXPECT_FALSE(image.isNull());
  EXPECT_EQ(view_.FeaturesDrawn(), allDrawn - 3);
  EXPECT_FALSE(gone->Valid());
  EXPECT_EQ(view_.SelectFeatures(Envelope(0, 0, 60, 30), false), 2 + 1);  // the spots and the block
}

TEST_F(MapViewTest, ARefreshOfTheViewReadsTheDataAgain) {
  data_.document->ActiveView().SetExtent(Envelope(-5, -5, 55, 35));
  ASSERT_TRUE(view_.FinishRendering());
  EXPECT_EQ(view_.FeaturesDrawn(), 6);
  {
    auto featureClass = data_.squares->FeatureClass();
    auto cursor = featureClass->Insert(false);
    auto buffer = featureClass->CreateFeatureBuffer();
    buffer->SetShape(quillon::test::Square(30, 20, 5));
    cursor->InsertFeature(*buffer);
    cursor->Flush();
  }
  ASSERT_TRUE(view_.FinishRendering());
  EXPECT_EQ(view_.FeaturesDrawn(), 6);  // what was read is kept
  data_.document->ActiveView().Refresh();
  ASSERT_TRUE(view_.FinishRendering());
  EXPECT_EQ(view_.FeaturesDrawn(), 7);

  // Maps taken out of the document: their views no longer refresh this one, and nothing
  // dangles when the listeners move to the new maps.
  auto other = std::make_shared<platform::Map>("Other");
  data_.document->ReplaceMaps({other});
  view_.Reload();
  ASSERT_TRUE(view_.FinishRendering());
  EXPECT_EQ(view_.FeaturesDrawn(), 0);
  other->ActiveView().Refresh();
}

TEST_F(MapViewTest, TheLayoutViewDrawsThePageAndItsGraphics) {
  data_.document->SetLayoutViewActive(true);
  view_.ZoomToFullExtent();
  const Envelope extent = data_.document->PageLayout().ActiveView().Extent();
  EXPECT_LE(extent.XMin(), 0);
  EXPECT_GE(extent.YMax(), platform::kPageHeight);
  const auto element = view_.AddRectangle(Envelope(1, 1, 3, 2));
  EXPECT_EQ(data_.document->PageLayout().GraphicsContainer().ElementCount(), 1);
  EXPECT_EQ(data_.document->FocusMap()->GraphicsContainer().ElementCount(), 0);
  // The page is white on a grey desk.
  const QImage image = view_.grab().toImage();
  const QPointF centre =
      view_.Transform().ToScreen(platform::kPageWidth / 2, platform::kPageHeight / 2);
  EXPECT_EQ(image.pixelColor(centre.toPoint()), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(2, 2), QColor(200, 200, 200));
  EXPECT_TRUE(element->HasKind(ElementKind::Rectangle));
}

}  // namespace

namespace {

// The zoom tools and keys, driven by mouse and key events on the widget.
TEST_F(MapViewTest, ZoomToolsAndKeysNavigate) {
  data_.document->ActiveView().SetExtent(Envelope(0, 0, 60, 40));
  const double start = view_.Transform().Scale();
  const QPoint centre(300, 200);

  view_.SetTool(MapTool::ZoomIn);
  QTest::mouseClick(&view_, Qt::LeftButton, {}, QPoint(150, 100));
  EXPECT_NEAR(view_.Transform().Scale(), 2 * start, 1e-9 * start);
  // The world point under the click, (15, 30), stays under it.
  const platform::Coordinate under = view_.Transform().ToWorld(QPointF(150, 100));
  EXPECT_NEAR(under.X, 15, 1e-9);
  EXPECT_NEAR(under.Y, 30, 1e-9);

  // A dragged box becomes the extent.
  data_.document->ActiveView().SetExtent(Envelope(0, 0, 60, 40));
  const QPointF a = Screen(10, 30), b = Screen(30, 10);
  QTest::mousePress(&view_, Qt::LeftButton, {}, a.toPoint());
  QTest::mouseMove(&view_, ((a + b) / 2).toPoint());
  QTest::mouseMove(&view_, b.toPoint());
  QTest::mouseRelease(&view_, Qt::LeftButton, {}, b.toPoint());
  const Envelope boxed = data_.document->ActiveView().Extent();
  EXPECT_NEAR((boxed.XMin() + boxed.XMax()) / 2, 20, 0.2);
  EXPECT_NEAR((boxed.YMin() + boxed.YMax()) / 2, 20, 0.2);
  EXPECT_NEAR(std::min(boxed.Width(), boxed.Height()), 20, 0.3);

  view_.SetTool(MapTool::ZoomOut);
  const double in = view_.Transform().Scale();
  QTest::mouseClick(&view_, Qt::LeftButton, {}, centre);
  EXPECT_NEAR(view_.Transform().Scale(), in / 2, 1e-9 * in);

  // "+" and "-" zoom around the centre, whatever the tool.
  view_.setFocus();
  const double keyed = view_.Transform().Scale();
  const platform::Coordinate middle = view_.Transform().ToWorld(centre);
  QTest::keyClick(&view_, Qt::Key_Plus);
  EXPECT_NEAR(view_.Transform().Scale(), keyed * 1.5, 1e-9 * keyed);
  QTest::keyClick(&view_, Qt::Key_Minus);
  EXPECT_NEAR(view_.Transform().Scale(), keyed, 1e-9 * keyed);
  EXPECT_NEAR(view_.Transform().ToWorld(centre).X, middle.X, 1e-9);

  // Not while a job runs.
  view_.SetInteractive(false);
  QTest::keyClick(&view_, Qt::Key_Plus);
  EXPECT_NEAR(view_.Transform().Scale(), keyed, 1e-9 * keyed);
}

// The layers are drawn off the window's thread: while 100,000 polygons are read and drawn the
// window answers within 100 ms, the last image stays, and the image shown at the end is that
// of the final extent.
TEST(MapViewRendering, TheWindowAnswersWhileALargeLayerDraws) {
  quillon::test::QtReady ready;
  quillon::test::TempFolder folder;
  quillon::test::WriteManySquares(folder.Path(), "many", 100000);
  auto document = std::make_shared<platform::MapDocument>();
  document->FocusMap()->SetSpatialReference(platform::SpatialReference::FromEpsg(4326));
  document->FocusMap()->AddLayer(std::make_shared<platform::FeatureLayer>(
      platform::DataSource{folder.Path(), platform::WorkspaceType::Shapefile, "many"}));
  MapView view;
  view.resize(800, 600);
  view.SetDocument(document);
  view.show();
  view.SetTool(MapTool::Pan);

  // A timer ticks every 10 ms; the longest gap between ticks is how long the window could not
  // answer. A zoom on the way restarts the render.
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0, longest = 0;
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    longest = std::max(longest, clock.elapsed() - last);
    last = clock.elapsed();
    if (++ticks == 20) QTest::keyClick(&view, Qt::Key_Plus);
  });
  ticker.start(10);
  view.update();
  while (clock.elapsed() < 60000 && (ticks < 25 || view.Rendering()))
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  ticker.stop();
  EXPECT_FALSE(view.Rendering()) << "not drawn within a minute";
  EXPECT_LT(longest, 100) << "the window did not answer for " << longest << " ms";
  ASSERT_TRUE(view.FinishRendering());
  EXPECT_GT(view.FeaturesDrawn(), 1000);
  const QImage image = view.grab().toImage();
  EXPECT_NE(image.pixel(400, 300), QColor(Qt::white).rgb());

  // Painting the window while a job runs is quick: the image is only copied.
  view.SetInteractive(false);
  QElapsedTimer paint;
  paint.start();
  for (int i = 0; i < 10; ++i) view.repaint();
  EXPECT_LT(paint.elapsed(), 500);
}

TEST_F(MapViewTest, TheCurveToolDrawsBezierCurvesThroughTheClickedPoints) {
  data_.document->ActiveView().SetExtent(Envelope(0, 0, 60, 40));
  auto& container = data_.document->FocusMap()->GraphicsContainer();
  view_.SetTool(MapTool::DrawCurve);
  for (const auto& [x, y] : {std::pair{5.0, 5.0}, {15.0, 20.0}})
    for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
      Mouse(type, Screen(x, y), Qt::LeftButton);
  Mouse(QEvent::MouseButtonDblClick, Screen(30, 5), Qt::LeftButton);
  ASSERT_EQ(container.ElementCount(), 1);
  const auto element = container.Element(0);
  EXPECT_TRUE(element->HasKind(ElementKind::Line));
  const auto line = std::dynamic_pointer_cast<platform::Polyline>(element->Geometry());
  ASSERT_EQ(line->PathCount(), 1);
  ASSERT_EQ(line->PathAt(0).SegmentCount(), 2);
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(line->PathAt(0).SegmentAt(i).Type(), GeometryType::BezierCurve);
  // Through the clicked points (within a pixel).
  const double pixel = 60.0 / 600;
  EXPECT_NEAR(line->PathAt(0).SegmentAt(0).To().X, 15, pixel);
  EXPECT_NEAR(line->PathAt(0).SegmentAt(1).To().Y, 5, pixel);
  // A click twice on one point makes no curve.
  for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    Mouse(type, Screen(40, 30), Qt::LeftButton);
  Mouse(QEvent::MouseButtonDblClick, Screen(40, 30), Qt::LeftButton);
  EXPECT_EQ(container.ElementCount(), 1);
  // Selected by a click of the select tool on the curve's end.
  view_.SetTool(MapTool::SelectElements);
  Drag(Screen(29.5, 4.5), Screen(30.5, 5.5));
  EXPECT_EQ(container.SelectionCount(), 1);
}

TEST_F(MapViewTest, ALayerWithARendererSymbolIsDrawnInItsColour) {
  const auto& layer = data_.squares;
  platform::Symbol symbol;
  symbol.color = {10, 200, 30, 255};
  symbol.outlineColor = symbol.color;
  symbol.lineWidth = 6;
  symbol.markerSize = 20;
  view_.ZoomToFullExtent();
  ASSERT_TRUE(view_.FinishRendering());
  // Set after the first image: the symbol is part of what an image shows, so it is drawn again.
  layer->SetRendererSymbol(symbol);
  ASSERT_TRUE(view_.FinishRendering());
  const QImage image = view_.grab().toImage();
  int coloured = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) == QColor(10, 200, 30)) ++coloured;
  EXPECT_GT(coloured, 20);
}

}  // namespace
