// Graphic elements and the graphics container: circles and ellipses keep their true curves,
// kind flags, bounds (texts measured through a view's display), groups, refused input, drawing
// order and a selection that keeps the order of selecting.
#include "platform/carto/Graphics.h"
#include "platform/carto/ActiveView.h"
#include "platform/carto/Map.h"
#include "platform/carto/PageLayout.h"
#include "platform/carto/ScreenDisplay.h"
#include "platform/core/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace platform;

// Pi, NaN and infinity, used for expected areas and for the refused shapes below.
constexpr double kPi = 3.14159265358979323846;
constexpr double kNaNValue = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The default tolerance of 1e-12 allows for rounding in curve bounds and rotations.
void ExpectEnvelope(const Envelope& e, double xMin, double yMin, double xMax, double yMax,
                    double tolerance = 1e-12) {
  ASSERT_FALSE(e.IsEmpty());
  EXPECT_NEAR(e.XMin(), xMin, tolerance);
  EXPECT_NEAR(e.YMin(), yMin, tolerance);
  EXPECT_NEAR(e.XMax(), xMax, tolerance);
  EXPECT_NEAR(e.YMax(), yMax, tolerance);
}

// Expects the element's geometry to be a polygon of one ring made of one segment, and returns that
// segment so a test can check its curve type.
const Segment& OnlySegment(const GraphicElement& element) {
  const auto polygon = std::dynamic_pointer_cast<Polygon>(element.Geometry());
  EXPECT_NE(polygon, nullptr);
  EXPECT_EQ(polygon->RingCount(), 1);
  EXPECT_EQ(polygon->RingAt(0).SegmentCount(), 1);
  return polygon->RingAt(0).SegmentAt(0);
}

// Centre (10,-4) and radius 2.5 give bounds 7.5..12.5 by -6.5..-1.5 and area π·6.25, taken from
// the arc itself rather than from a chain of lines.
TEST(GraphicElement, CircleIsOneClockwiseRingOfATrueCircularArc) {
  const auto circle = GraphicElement::NewCircle(10, -4, 2.5);
  EXPECT_TRUE(circle->HasKind(ElementKind::Circle));
  EXPECT_TRUE(circle->IsFillShape());
  const Segment& segment = OnlySegment(*circle);
  ASSERT_EQ(segment.Type(), GeometryType::CircularArc);
  const auto& arc = static_cast<const CircularArc&>(segment);
  EXPECT_TRUE(arc.IsFullCircle());
  EXPECT_FALSE(arc.IsCounterClockwise());
  EXPECT_DOUBLE_EQ(arc.Radius(), 2.5);
  const auto polygon = std::static_pointer_cast<Polygon>(circle->Geometry());
  EXPECT_NEAR(polygon->Area(), kPi * 2.5 * 2.5, 1e-12);  // positive: exterior, clockwise
  ExpectEnvelope(circle->Bounds(), 7.5, -6.5, 12.5, -1.5);
}

// The major semi-axis is 4, and the ratio 0.25 makes the minor one 1. Turned by π/2, the ellipse
// spans x ±1 and y ±4, with area π·4·1. A negative central angle is the clockwise direction.
TEST(GraphicElement, EllipseIsOneClockwiseRingOfATrueEllipticArc) {
  // Semi-axes 4 and 1, major axis turned a quarter turn: the ellipse stands upright.
  const auto ellipse = GraphicElement::NewEllipse(0, 0, 4, 0.25, kPi / 2);
  EXPECT_TRUE(ellipse->HasKind(ElementKind::Ellipse));
  EXPECT_TRUE(ellipse->IsFillShape());
  const Segment& segment = OnlySegment(*ellipse);
  ASSERT_EQ(segment.Type(), GeometryType::EllipticArc);
  const auto& arc = static_cast<const EllipticArc&>(segment);
  EXPECT_TRUE(arc.IsFullEllipse());
  EXPECT_LT(arc.CentralAngle(), 0);
  const auto polygon = std::static_pointer_cast<Polygon>(ellipse->Geometry());
  EXPECT_NEAR(polygon->Area(), kPi * 4 * 1, 1e-12);
  ExpectEnvelope(ellipse->Bounds(), -1, -4, 1, 4, 1e-12);
}

TEST(GraphicElement, RectangleAndPolygonAreFillShapesAndOthersAreNot) {
  // The corners are given out of order (x 3 then -1); the bounds come out normalised as -1,1 to
  // 3,2, and the area is 4·1.
  const auto rectangle = GraphicElement::NewRectangle(Envelope(3, 1, -1, 2));
  const auto polygon = std::static_pointer_cast<Polygon>(rectangle->Geometry());
  EXPECT_DOUBLE_EQ(polygon->Area(), 4);  // clockwise
  ExpectEnvelope(rectangle->Bounds(), -1, 1, 3, 2);

  // Each kind is built with a null geometry. Only circle, ellipse, rectangle and polygon count as
  // fill shapes, a combined DataGraph|Frame does not, and with no geometry the bounds are empty.
  struct Case {
    ElementKind kinds;
    bool fillShape;
  };
  const Case cases[] = {
      {ElementKind::Marker, false},
      {ElementKind::Text, false},
      {ElementKind::Line, false},
      {ElementKind::Picture, false},
      {ElementKind::Circle, true},
      {ElementKind::Ellipse, true},
      {ElementKind::Rectangle, true},
      {ElementKind::Polygon, true},
      {ElementKind::DataGraph, false},
      {ElementKind::Group, false},
      {ElementKind::Frame, false},
      {ElementKind::None, false},
      {ElementKind::DataGraph | ElementKind::Frame, false},
  };
  for (const auto& c : cases) {
    // On failure, shows the kind's flag value.
    SCOPED_TRACE(static_cast<unsigned>(c.kinds));
    GraphicElement element(c.kinds, nullptr);
    EXPECT_EQ(element.IsFillShape(), c.fillShape);
    EXPECT_TRUE(element.Bounds().IsEmpty());
  }
  // One element may answer to two kind tests.
  GraphicElement graphFrame(ElementKind::DataGraph | ElementKind::Frame, nullptr);
  EXPECT_TRUE(graphFrame.HasKind(ElementKind::DataGraph));
  EXPECT_TRUE(graphFrame.HasKind(ElementKind::Frame));
  EXPECT_FALSE(graphFrame.HasKind(ElementKind::Group));
}

// A display that puts every text in a box of 2 by 1 units per character around its anchor.
class FixedDisplay : public ScreenDisplay {
 public:
  Envelope TextBounds(const GraphicElement& text) const override {
    const auto anchor = std::dynamic_pointer_cast<const Point>(text.Geometry());
    const double half = static_cast<double>(text.Text().size());
    return Envelope(anchor->X() - half, anchor->Y() - 0.5, anchor->X() + half, anchor->Y() + 0.5);
  }
};

// A text's size is in points on the screen: without a display it is its anchor; through a
// display it is what the display measures, in groups too. Other elements keep their bounds.
TEST(GraphicElement, TextsAreMeasuredThroughTheDisplay) {
  // Without a display, a text's bounds are its anchor point alone.
  const auto text = GraphicElement::NewText(100, 50, "Hello");
  ExpectEnvelope(text->Bounds(), 100, 50, 100, 50);
  EXPECT_EQ(text->Geometry()->Type(), GeometryType::Point);
  const FixedDisplay display;
  ExpectEnvelope(text->QueryBounds(display), 95, 49.5, 105, 50.5);
  const auto marker = GraphicElement::NewMarker(3, 4);
  ExpectEnvelope(marker->Bounds(), 3, 4, 3, 4);  // the symbol's size is not added
  ExpectEnvelope(marker->QueryBounds(display), 3, 4, 3, 4);
  const auto group = GraphicElement::NewGroup({marker, GraphicElement::NewGroup({text})});
  // The lower corner comes from the marker at (3,4). Measured through the display, the nested text
  // pushes the upper corner from its anchor (100,50) out to (105,50.5).
  ExpectEnvelope(group->Bounds(), 3, 4, 100, 50);
  ExpectEnvelope(group->QueryBounds(display), 3, 4, 105, 50.5);
}

// The estimate of a view no window shows: a 1024 x 768 frame at 96 pixels per inch, 0.55 em a
// character and 1.15 em a line; in the layout view a point is 1/72 inch whatever the extent.
TEST(EstimatedScreenDisplay, TextsFollowTheViewsScaleOnAMapAndThePageOnALayout) {
  // Text is 18 pt, which is 18·96/72 = 24 px. Units per pixel is the larger of width/1024 and
  // height/768: 1 for 1024×768, 0.5 for 512×10, 2 for 10×1536. In the first case the half width is
  // 0.5·4·0.55·24 = 26.4 (4 is the longest line) and the half height is 0.5·2·1.15·24 = 27.6.
  Map map;
  ActiveView mapView(map);
  const auto text = GraphicElement::NewText(10, 20, "\xC4\x88u\nabcd");  // lines of 2 and 4
  Symbol symbol;
  symbol.fontSize = 18;  // 24 pixels
  text->SetSymbol(symbol);
  struct Case {
    Envelope extent;
    double unitsPerPixel;
  };
  for (const Case& c : {Case{Envelope(0, 0, 1024, 768), 1}, Case{Envelope(0, 0, 512, 10), 0.5},
                        Case{Envelope(0, 0, 10, 1536), 2}}) {
    mapView.SetExtent(c.extent);
    const double halfWidth = 0.5 * 4 * 0.55 * 24 * c.unitsPerPixel;
    const double halfHeight = 0.5 * 2 * 1.15 * 24 * c.unitsPerPixel;
    ExpectEnvelope(text->QueryBounds(mapView.Display()), 10 - halfWidth, 20 - halfHeight,
                   10 + halfWidth, 20 + halfHeight, 1e-9);
  }
  // In the layout view 18 pt is 18/72 inch at any extent. The half width is 0.5·4·0.55·18/72 =
  // 0.275 and the half height is 1.15·18/72 = 0.2875.
  PageLayout page;
  ActiveView layoutView(page);
  for (const Envelope& extent : {Envelope(0, 0, 8.5, 11), Envelope(0, 0, 1, 1)}) {
    layoutView.SetExtent(extent);
    ExpectEnvelope(text->QueryBounds(layoutView.Display()), 10 - 0.5 * 4 * 0.55 * 18 / 72.0,
                   20 - 1.15 * 18 / 72.0, 10 + 0.5 * 4 * 0.55 * 18 / 72.0, 20 + 1.15 * 18 / 72.0,
                   1e-12);
  }
  // A display set on the view is used in place of the estimate, until it is taken away.
  mapView.SetScreenDisplay(std::make_shared<FixedDisplay>());
  // The fixed display counts the string's 8 bytes, so x runs 10±8.
  ExpectEnvelope(text->QueryBounds(mapView.Display()), 2, 19.5, 18, 20.5);  // 8 bytes
  mapView.SetScreenDisplay(nullptr);
  // Back on the estimate at the last extent (2 units per pixel), the width is 2·26.4·2 = 105.6.
  // That is far above the fixed display's 16, so the estimate is shown to be in use again.
  EXPECT_GT(text->QueryBounds(mapView.Display()).Width(), 40);
  // No anchor to measure from.
  text->SetGeometry(std::make_shared<Point>());
  EXPECT_TRUE(text->QueryBounds(mapView.Display()).IsEmpty());
}

// The marker at 0,0 and the circle at 10,10 with radius 1 unite to 0,0 to 11,11. A group's
// geometry is an Envelope of its children's bounds, and an empty group has empty bounds.
TEST(GraphicElement, GroupHoldsChildrenAndBoundsThemAll) {
  const auto a = GraphicElement::NewMarker(0, 0);
  const auto b = GraphicElement::NewCircle(10, 10, 1);
  const auto inner = GraphicElement::NewGroup({b});
  const auto group = GraphicElement::NewGroup({a, inner});
  EXPECT_EQ(group->ElementCount(), 2);
  EXPECT_EQ(group->Element(1), inner);
  ExpectEnvelope(group->Bounds(), 0, 0, 11, 11);
  ASSERT_EQ(group->Geometry()->Type(), GeometryType::Envelope);
  ExpectEnvelope(group->Geometry()->Extent(), 0, 0, 11, 11);
  EXPECT_TRUE(GraphicElement::NewGroup({})->Bounds().IsEmpty());

  // Refused: a group inside its own descendant, a group in itself, a child added twice, a child
  // added to a marker, null, and index 2 when there are 2 children.
  EXPECT_THROW(inner->AddElement(group), Error);  // a cycle
  EXPECT_THROW(group->AddElement(group), Error);
  EXPECT_THROW(group->AddElement(a), Error);  // already a child
  EXPECT_THROW(a->AddElement(b), Error);      // a marker holds nothing
  EXPECT_THROW(group->AddElement(nullptr), Error);
  EXPECT_THROW(group->Element(2), Error);
}

// Each maker must throw Error with a non-empty description. If it returns, ADD_FAILURE marks the
// case; an exception of any other type escapes and fails the test. Ellipse ratios of 0 and 1.5 are
// both refused.
TEST(GraphicElement, BadShapesAreRefusedWithAClearError) {
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<Case> cases = {
      {"NaN centre", [] { GraphicElement::NewCircle(kNaNValue, 0, 1); }},
      {"zero radius", [] { GraphicElement::NewCircle(0, 0, 0); }},
      {"negative radius", [] { GraphicElement::NewCircle(0, 0, -1); }},
      {"infinite radius", [] { GraphicElement::NewCircle(0, 0, kInf); }},
      {"zero axis", [] { GraphicElement::NewEllipse(0, 0, 0, 0.5, 0); }},
      {"ratio 0", [] { GraphicElement::NewEllipse(0, 0, 1, 0, 0); }},
      {"ratio above 1", [] { GraphicElement::NewEllipse(0, 0, 1, 1.5, 0); }},
      {"NaN rotation", [] { GraphicElement::NewEllipse(0, 0, 1, 0.5, kNaNValue); }},
      {"empty rectangle", [] { GraphicElement::NewRectangle(Envelope()); }},
      {"infinite marker", [] { GraphicElement::NewMarker(kInf, 0); }},
      {"infinite text", [] { GraphicElement::NewText(0, -kInf, "x"); }},
      {"null polyline", [] { GraphicElement::NewLine(nullptr); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      c.make();
      ADD_FAILURE() << "accepted";
    } catch (const Error& e) {
      EXPECT_FALSE(e.Description().empty());
    }
  }
}

// Four markers at (i,i) are added in order, so drawing order is a, b, c, d and the bounds are 0,0
// to 3,3.
class GraphicsContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 4; ++i) {
      elements_.push_back(GraphicElement::NewMarker(i, i));
      container_.AddElement(elements_.back());
    }
  }
  GraphicsContainer container_;
  std::vector<GraphicElementPtr> elements_;  // a, b, c, d
};

TEST_F(GraphicsContainerTest, SelectionKeepsTheOrderOfSelecting) {
  const auto& [a, b, c, d] = std::tie(elements_[0], elements_[1], elements_[2], elements_[3]);
  container_.SelectElement(c);
  container_.SelectElement(a);
  container_.SelectElement(c);  // already selected: keeps its place
  EXPECT_EQ(container_.SelectedElements(), (std::vector<GraphicElementPtr>{c, a}));
  // Elements not yet selected are appended after the existing selection, in drawing order.
  container_.SelectAllElements();  // the others follow in drawing order
  EXPECT_EQ(container_.SelectedElements(), (std::vector<GraphicElementPtr>{c, a, b, d}));
  EXPECT_EQ(container_.SelectionCount(), 4);

  // Removing one leaves the rest in their order of selecting.
  container_.UnselectElement(a);
  container_.UnselectElement(a);  // not selected: nothing happens
  EXPECT_EQ(container_.SelectedElements(), (std::vector<GraphicElementPtr>{c, b, d}));
  EXPECT_FALSE(container_.IsElementSelected(a));
  EXPECT_TRUE(container_.IsElementSelected(d));

  container_.UnselectAllElements();
  // After clearing, the selection takes the argument order, not the drawing order.
  container_.SelectElements({d, b});
  EXPECT_EQ(container_.SelectedElements(), (std::vector<GraphicElementPtr>{d, b}));
}

// Only elements held by this container can be selected. A refused call leaves the selection empty.
TEST_F(GraphicsContainerTest, SelectingAnElementOfAnotherContainerIsRefused) {
  const auto stranger = GraphicElement::NewMarker(9, 9);
  EXPECT_THROW(container_.SelectElement(stranger), Error);
  EXPECT_THROW(container_.SelectElement(nullptr), Error);
  EXPECT_FALSE(container_.IsElementSelected(stranger));
  EXPECT_EQ(container_.SelectionCount(), 0);
}

TEST_F(GraphicsContainerTest, DrawingOrderAndDeletingKeepTheSelectionConsistent) {
  const auto& [a, b, c, d] = std::tie(elements_[0], elements_[1], elements_[2], elements_[3]);
  // Moving to the front puts b last in drawing order, at index 3; index 4 is past the end.
  container_.MoveElementToFront(b);
  EXPECT_EQ(container_.Elements(), (std::vector<GraphicElementPtr>{a, c, d, b}));
  EXPECT_EQ(container_.Element(3), b);
  EXPECT_THROW(container_.Element(4), Error);

  container_.SelectElements({b, c});
  // Deleting also drops the element from the selection. After that, it is unknown to delete and to
  // move.
  container_.DeleteElement(b);
  EXPECT_EQ(container_.ElementCount(), 3);
  EXPECT_EQ(container_.SelectedElements(), (std::vector<GraphicElementPtr>{c}));
  EXPECT_THROW(container_.DeleteElement(b), Error);
  EXPECT_THROW(container_.MoveElementToFront(b), Error);
  EXPECT_THROW(container_.AddElement(a), Error);  // already here

  // A deleted element may be added again; it comes back on top and unselected. The bounds are
  // again 0,0 to 3,3.
  container_.AddElement(b);  // may come back, on top
  EXPECT_EQ(container_.Element(3), b);
  EXPECT_FALSE(container_.IsElementSelected(b));
  ExpectEnvelope(container_.Bounds(), 0, 0, 3, 3);

  // Deleting all elements also empties the selection and the bounds.
  container_.DeleteAllElements();
  EXPECT_EQ(container_.ElementCount(), 0);
  EXPECT_EQ(container_.SelectionCount(), 0);
  EXPECT_TRUE(container_.Bounds().IsEmpty());
}

}  // namespace
