// The graphic element tools without windows: the four direct actions on the map and in the
// layout view (selection, refreshed envelopes, zoom extent, the document's changed flag), the
// Select Graphics model (kinds, name groups, the sorted name list), the name pattern with every
// wildcard and the unreadable ones, and naming.
#include "quillon/graphic_tools/GraphicElementTools.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/carto/MapDocument.h"
#include "platform/core/Error.h"
#include "platform/geometry/TopologicalOperations.h"
#include "quillon/graphic_tools/NamePattern.h"

namespace quillon {
namespace {

using platform::ElementKind;
using platform::GraphicElement;
using platform::GraphicElementPtr;
using ::testing::ElementsAre;

// Where a kind stands in the Select Graphics kind table.
std::size_t KindPlace(ElementKind kind) {
  for (std::size_t i = 0; i < kGraphicKinds.size(); ++i)
    if (kGraphicKinds[i].kind == kind) return i;
  ADD_FAILURE() << "kind not in the table";
  return 0;
}

GraphicElementPtr Named(GraphicElementPtr element, std::string name) {
  element->SetName(std::move(name));
  return element;
}

class GraphicElementToolsTest : public ::testing::Test {
 protected:
  platform::GraphicsContainer& Graphics() { return document_.FocusMap()->GraphicsContainer(); }
  GraphicElementPtr Add(GraphicElementPtr element) {
    Graphics().AddElement(element);
    return element;
  }
  void ExpectEnvelope(const platform::Envelope& e, double x0, double y0, double x1, double y1) {
    EXPECT_NEAR(e.XMin(), x0, 1e-12);
    EXPECT_NEAR(e.YMin(), y0, 1e-12);
    EXPECT_NEAR(e.XMax(), x1, 1e-12);
    EXPECT_NEAR(e.YMax(), y1, 1e-12);
  }
  platform::MapDocument document_;
};

TEST_F(GraphicElementToolsTest, SelectAllUnselectFlipAndZoom) {
  auto a = Add(GraphicElement::NewRectangle(platform::Envelope(0, 0, 4, 4)));
  auto b = Add(GraphicElement::NewMarker(10, 20));
  auto c = Add(GraphicElement::NewCircle(2, 2, 1));
  platform::ActiveView& view = document_.ActiveView();

  SelectAllGraphics(document_);
  EXPECT_EQ(Graphics().SelectionCount(), 3);
  ASSERT_EQ(view.PartialRefreshes().size(), 1u);
  EXPECT_EQ(view.PartialRefreshes()[0].phase, 26);
  ExpectEnvelope(*view.PartialRefreshes()[0].envelope, 0, 0, 10, 20);
  EXPECT_TRUE(document_.IsChanged());

  // Flip twice restores the selection; each refresh is the union enlarged 1.1 times.
  Graphics().UnselectElement(b);
  FlipGraphicSelection(document_);
  EXPECT_THAT(Graphics().SelectedElements(), ElementsAre(b));
  FlipGraphicSelection(document_);
  EXPECT_TRUE(Graphics().IsElementSelected(a) && Graphics().IsElementSelected(c));
  EXPECT_FALSE(Graphics().IsElementSelected(b));
  ExpectEnvelope(*view.PartialRefreshes().back().envelope, -0.5, -1, 10.5, 21);

  // Zoom to bounds (0,0)-(10,20): the extent (-0.25,-0.5)-(10.25,20.5); the selection stays.
  Graphics().SelectElement(b);
  ZoomToSelectedGraphics(document_);
  ExpectEnvelope(view.Extent(), -0.25, -0.5, 10.25, 20.5);
  EXPECT_EQ(view.RefreshCount(), 1);
  EXPECT_EQ(Graphics().SelectionCount(), 3);

  // Unselect all: the selected bounds enlarged 1.1 times.
  view.ClearRefreshRecords();
  Graphics().UnselectAllElements();
  Graphics().SelectElement(a);
  UnselectAllGraphics(document_);
  EXPECT_EQ(Graphics().SelectionCount(), 0);
  ExpectEnvelope(*view.PartialRefreshes()[0].envelope, -0.2, -0.2, 4.2, 4.2);
}

// A text covers what its glyphs cover at the view's scale: beside a marker on a map in degrees
// or in metres, at two scales, the four actions take the same box, and a zoom shows the text.
TEST_F(GraphicElementToolsTest, TextsCountWithTheBoxTheirGlyphsCoverAtTheViewsScale) {
  const auto text = Add(GraphicElement::NewText(0, 0, "Hello World"));  // 10 points
  Add(GraphicElement::NewMarker(0.5, 0));
  platform::ActiveView& view = document_.ActiveView();
  struct Case {
    const char* what;
    platform::Envelope extent;  // the view before the actions
  };
  // 2048 and 4096 units (degrees or metres alike) across the 1024-pixel estimate frame.
  const Case cases[] = {{"degrees, 2 per pixel", platform::Envelope(-1024, -768, 1024, 768)},
                        {"degrees, 1/64 per pixel", platform::Envelope(-8, -6, 8, 6)},
                        {"metres, 100 per pixel", platform::Envelope(-51200, -38400, 51200, 38400)},
                        {"metres, 0.5 per pixel", platform::Envelope(-256, -192, 256, 192)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    view.SetExtent(c.extent);
    view.ClearRefreshRecords();
    const double unitsPerPixel = c.extent.Width() / 1024;
    // 11 characters of 0.55 em, 1.15 em tall; 10 points are 13.33 pixels.
    const platform::Envelope glyphs = text->QueryBounds(view.Display());
    EXPECT_NEAR(glyphs.Width(), 11 * 0.55 * 10 * 96 / 72 * unitsPerPixel, 1e-9 * unitsPerPixel);
    EXPECT_NEAR(glyphs.Height(), 1.15 * 10 * 96 / 72 * unitsPerPixel, 1e-9 * unitsPerPixel);
    EXPECT_NEAR(glyphs.XMin() + glyphs.XMax(), 0, 1e-9 * unitsPerPixel);  // centred on the anchor
    platform::Envelope both = glyphs;
    both.Include(0.5, 0);

    SelectAllGraphics(document_);
    ASSERT_EQ(view.PartialRefreshes().size(), 1u);
    ExpectEnvelope(*view.PartialRefreshes()[0].envelope, both.XMin(), both.YMin(), both.XMax(),
                   both.YMax());
    FlipGraphicSelection(document_);
    FlipGraphicSelection(document_);
    const platform::Envelope wider = platform::ExpandedEnvelope(both, 1.1);
    for (std::size_t i : {1u, 2u})
      ExpectEnvelope(*view.PartialRefreshes()[i].envelope, wider.XMin(), wider.YMin(), wider.XMax(),
                     wider.YMax());
    ZoomToSelectedGraphics(document_);
    const platform::Envelope zoomed = platform::ExpandedEnvelope(both, 1.05);
    ExpectEnvelope(view.Extent(), zoomed.XMin(), zoomed.YMin(), zoomed.XMax(), zoomed.YMax());
    // Unselect all measures at the scale the zoom set: the text's box shrank with it.
    platform::Envelope zoomedBoth = text->QueryBounds(view.Display());
    EXPECT_LT(zoomedBoth.Width(), glyphs.Width());
    zoomedBoth.Include(0.5, 0);
    const platform::Envelope unselected = platform::ExpandedEnvelope(zoomedBoth, 1.1);
    UnselectAllGraphics(document_);
    ExpectEnvelope(*view.PartialRefreshes().back().envelope, unselected.XMin(), unselected.YMin(),
                   unselected.XMax(), unselected.YMax());
    // Text alone: the view becomes its glyphs' box with the margin, where it shows whole.
    view.SetExtent(c.extent);
    Graphics().SelectElement(text);
    ZoomToSelectedGraphics(document_);
    const platform::Envelope alone = platform::ExpandedEnvelope(glyphs, 1.05);
    ExpectEnvelope(view.Extent(), alone.XMin(), alone.YMin(), alone.XMax(), alone.YMax());
    const platform::Envelope after = text->QueryBounds(view.Display());
    EXPECT_GT(after.XMin(), view.Extent().XMin());
    EXPECT_LT(after.XMax(), view.Extent().XMax());
    EXPECT_GT(after.YMin(), view.Extent().YMin());
    EXPECT_LT(after.YMax(), view.Extent().YMax());
    Graphics().UnselectAllElements();
  }
}

TEST_F(GraphicElementToolsTest, NothingToActOnChangesNothing) {
  SelectAllGraphics(document_);
  FlipGraphicSelection(document_);
  Add(GraphicElement::NewMarker(1, 1));
  UnselectAllGraphics(document_);
  ZoomToSelectedGraphics(document_);
  EXPECT_TRUE(document_.ActiveView().PartialRefreshes().empty());
  EXPECT_EQ(document_.ActiveView().RefreshCount(), 0);
  EXPECT_FALSE(document_.IsChanged());
}

TEST_F(GraphicElementToolsTest, LayoutViewActsOnTheMapsGraphicsAndRefreshesTheLayout) {
  Add(GraphicElement::NewRectangle(platform::Envelope(0, 0, 10, 20)));
  document_.PageLayout().GraphicsContainer().AddElement(GraphicElement::NewMarker(100, 100));
  document_.SetLayoutViewActive(true);
  SelectAllGraphics(document_);
  EXPECT_EQ(Graphics().SelectionCount(), 1);
  EXPECT_EQ(document_.PageLayout().GraphicsContainer().SelectionCount(), 0);
  EXPECT_EQ(document_.PageLayout().ActiveView().PartialRefreshes().size(), 1u);
  ZoomToSelectedGraphics(document_);
  ExpectEnvelope(document_.PageLayout().ActiveView().Extent(), -0.25, -0.5, 10.25, 20.5);
  // The Select Graphics dialog's container is the layout's there.
  EXPECT_EQ(&SelectionContainer(document_), &document_.PageLayout().GraphicsContainer());
}

TEST_F(GraphicElementToolsTest, SelectModelCountsKindsAndSortsNamesByCode) {
  auto road = std::make_shared<platform::Polyline>();
  road->AddPoint({0, 0});
  road->AddPoint({1, 1});
  Add(Named(GraphicElement::NewLine(road), "Road"));
  Add(Named(GraphicElement::NewMarker(0, 0), "apple"));
  Add(Named(GraphicElement::NewMarker(1, 0), "ROAD"));
  Add(Named(GraphicElement::NewText(0, 0, "t"), "Zebra"));
  Add(Named(GraphicElement::NewCircle(0, 0, 1), "Roads"));
  Add(GraphicElement::NewGroup({GraphicElement::NewMarker(5, 5)}));
  // A data graph that is also a frame counts as a data graph.
  Add(std::make_shared<GraphicElement>(
      platform::ElementKind::DataGraph | platform::ElementKind::Frame, nullptr));
  const SelectGraphicsModel model = FillGraphicsOptions(Graphics());
  EXPECT_EQ(model.kinds[KindPlace(ElementKind::Marker)].size(), 2u);
  EXPECT_EQ(model.kinds[KindPlace(ElementKind::Text)].size(), 1u);
  EXPECT_EQ(model.kinds[KindPlace(ElementKind::Line)].size(), 1u);
  EXPECT_EQ(model.kinds[KindPlace(ElementKind::Circle)].size(), 1u);
  EXPECT_EQ(model.kinds[KindPlace(ElementKind::DataGraph)].size(), 1u);
  EXPECT_EQ(model.kinds[KindPlace(ElementKind::Group)].size(), 1u);
  EXPECT_EQ(model.kinds[KindPlace(ElementKind::Frame)].size(), 0u);
  std::vector<std::string> entries;
  for (const auto& entry : model.entries) entries.push_back(entry.first);
  EXPECT_THAT(entries, ElementsAre("Road [2]", "Roads [1]", "Zebra [1]", "apple [1]"));

  // Ticking "Road [2]" selects both spellings; ticking points adds the markers.
  platform::GraphicsContainer& graphics = Graphics();
  SelectGraphicsChoice choice;
  choice.entries = {0};
  EXPECT_TRUE(SelectChosenGraphics(graphics, model, choice));
  EXPECT_EQ(graphics.SelectionCount(), 2);
  choice = {};
  choice.kinds[KindPlace(ElementKind::Marker)] = true;
  EXPECT_TRUE(SelectChosenGraphics(graphics, model, choice));
  EXPECT_EQ(graphics.SelectionCount(), 3);
}

TEST_F(GraphicElementToolsTest, PatternsSelectByNameAndABadOneSelectsNothing) {
  for (const char* name :
       {"Road", "ROAD", "Roads", "Road 7", "A&B", "well1", "Well22", "x-y", "b]"})
    Add(Named(GraphicElement::NewMarker(0, 0), name));
  Add(GraphicElement::NewMarker(9, 9));  // unnamed: never matched, not even by "*"
  const SelectGraphicsModel model = FillGraphicsOptions(Graphics());
  const struct {
    const char* pattern;
    std::vector<std::string> selected;
  } cases[] = {
      {"road", {"Road", "ROAD"}},
      {"road*", {"Road", "ROAD", "Roads", "Road 7"}},
      {"Road #", {"Road 7"}},
      {"Road?", {"Roads"}},
      {"a&b", {"A&B"}},
      {"well#", {"well1"}},
      {"[w]ell##", {"Well22"}},
      {"[!r]*", {"A&B", "well1", "Well22", "x-y", "b]"}},
      {"[a-c]*", {"A&B", "b]"}},
      {"x[-]y", {"x-y"}},
      {"b[]]", {"b]"}},
      {"*", {"Road", "ROAD", "Roads", "Road 7", "A&B", "well1", "Well22", "x-y", "b]"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pattern);
    Graphics().UnselectAllElements();
    SelectGraphicsChoice choice;
    choice.pattern = c.pattern;
    SelectChosenGraphics(Graphics(), model, choice);
    std::vector<std::string> names;
    for (const auto& element : Graphics().Elements())
      if (Graphics().IsElementSelected(element)) names.push_back(element->Name());
    EXPECT_EQ(names, c.selected);
  }
  // Unreadable patterns are refused whole: the ticked kind is not selected either.
  for (const char* bad : {"[abc", "Road[", "[!", "[z-a]"}) {
    SCOPED_TRACE(bad);
    Graphics().UnselectAllElements();
    SelectGraphicsChoice choice;
    choice.kinds[KindPlace(ElementKind::Marker)] = true;
    choice.pattern = bad;
    EXPECT_THROW(SelectChosenGraphics(Graphics(), model, choice), platform::Error);
    EXPECT_EQ(Graphics().SelectionCount(), 0);
  }
}

TEST_F(GraphicElementToolsTest, NamingAllOrSelectedMarksTheDocument) {
  auto a = Add(GraphicElement::NewMarker(0, 0));
  auto b = Add(Named(GraphicElement::NewMarker(1, 1), "old"));
  Graphics().SelectElement(b);
  EXPECT_EQ(NameGraphics(document_, true, "Well"), 1);
  EXPECT_EQ(a->Name(), "");
  EXPECT_EQ(b->Name(), "Well");
  EXPECT_TRUE(document_.IsChanged());
  EXPECT_EQ(NameGraphics(document_, false, "  "), 2);
  EXPECT_EQ(a->Name(), "  ");
  platform::MapDocument empty;
  EXPECT_EQ(NameGraphics(empty, false, "x"), 0);
  EXPECT_FALSE(empty.IsChanged());
}

}  // namespace
}  // namespace quillon
