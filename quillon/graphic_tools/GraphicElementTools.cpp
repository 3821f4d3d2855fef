/*
 * Carries out the graphic element commands and dialogs on a map document's graphics containers.
 * The four direct actions fetch the focus map's container, change the selection, measure the
 * affected elements with BoundsUnion through the active view's display, and redraw only when that
 * union is not empty. The Select Graphics path runs in two calls: FillGraphicsOptions builds the
 * kind lists and name groups once, and SelectChosenGraphics later selects from that model by
 * positions in its sorted name list. NameGraphics renames elements directly.
 */
#include "quillon/graphic_tools/GraphicElementTools.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/Containers.h"
#include "platform/geometry/TopologicalOperations.h"
#include "quillon/graphic_tools/NamePattern.h"

namespace quillon {

namespace {

constexpr std::int32_t kRefreshPhases = platform::ViewDrawPhase::Geography +
                                        platform::ViewDrawPhase::Graphics +
                                        platform::ViewDrawPhase::GraphicSelection;

// Redraws only the given envelope for the three phases and marks the document changed; the zoom
// action does a full refresh instead.
void Refresh(platform::MapDocument& document, const platform::Envelope& envelope) {
  document.ActiveView().PartialRefresh(kRefreshPhases, nullptr, &envelope);
  document.SetChanged(true);
}

}  // namespace

// The order matters: FillGraphicsOptions files each element under the first entry whose kind it
// answers to.
const std::array<GraphicKindInfo, kGraphicKindCount> kGraphicKinds = {{
    {platform::ElementKind::Marker, "Points", "chkPoints"},
    {platform::ElementKind::Text, "Text", "chkText"},
    {platform::ElementKind::Line, "Lines", "chkLines"},
    {platform::ElementKind::Picture, "Pictures", "chkPictures"},
    {platform::ElementKind::Circle, "Circles", "chkCircles"},
    {platform::ElementKind::Ellipse, "Ellipses", "chkEllipses"},
    {platform::ElementKind::Rectangle, "Rectangles", "chkRectangles"},
    {platform::ElementKind::Polygon, "Polygons", "chkPolygons"},
    {platform::ElementKind::DataGraph, "Data Graphs", "chkData"},
    {platform::ElementKind::Group, "Group Elements", "chkGroup"},
    {platform::ElementKind::Frame, "Frames", "chkFrames"},
}};

// points, lines, polygons, rectangles, ellipses, text, pictures, data graphs, groups, frames,
// circles
const std::array<std::size_t, kGraphicKindCount> kKindSelectionOrder = {0, 2, 7, 6,  5, 1,
                                                                        3, 8, 9, 10, 4};

// Starts from an empty envelope, so with no elements the result stays empty and callers skip the
// refresh.
platform::Envelope BoundsUnion(const std::vector<platform::GraphicElementPtr>& elements,
                               const platform::ScreenDisplay& display) {
  platform::Envelope all;
  for (const platform::GraphicElementPtr& element : elements)
    all.Union(element->QueryBounds(display));
  return all;
}

void SelectAllGraphics(platform::MapDocument& document) {
  platform::GraphicsContainer& container = document.FocusMap()->GraphicsContainer();
  container.SelectAllElements();
  const platform::Envelope bounds =
      BoundsUnion(container.Elements(), document.ActiveView().Display());
  if (bounds.IsEmpty()) return;
  Refresh(document, bounds);
}

void UnselectAllGraphics(platform::MapDocument& document) {
  platform::GraphicsContainer& container = document.FocusMap()->GraphicsContainer();
  // The bounds are taken before unselecting, because SelectedElements is empty afterwards and
  // nothing would be redrawn.
  const platform::Envelope bounds =
      BoundsUnion(container.SelectedElements(), document.ActiveView().Display());
  container.UnselectAllElements();
  if (bounds.IsEmpty()) return;
  Refresh(document, platform::ExpandedEnvelope(bounds, 1.1));
}

void FlipGraphicSelection(platform::MapDocument& document) {
  platform::GraphicsContainer& container = document.FocusMap()->GraphicsContainer();
  const std::vector<platform::GraphicElementPtr> elements = container.Elements();
  for (const platform::GraphicElementPtr& element : elements) {
    if (container.IsElementSelected(element))
      container.UnselectElement(element);
    else
      container.SelectElement(element);
  }
  // Every element's selection state changed, so the redraw covers all of them.
  const platform::Envelope bounds = BoundsUnion(elements, document.ActiveView().Display());
  if (bounds.IsEmpty()) return;
  Refresh(document, platform::ExpandedEnvelope(bounds, 1.1));
}

void ZoomToSelectedGraphics(platform::MapDocument& document) {
  const platform::GraphicsContainer& container = document.FocusMap()->GraphicsContainer();
  const platform::Envelope bounds =
      BoundsUnion(container.SelectedElements(), document.ActiveView().Display());
  if (bounds.IsEmpty()) return;
  platform::ActiveView& view = document.ActiveView();
  platform::Envelope extent = platform::ExpandedEnvelope(bounds, 1.05);
  // The negated comparisons also treat a NaN width or height as degenerate. For example, a marker
  // at (10, 20) with a current extent 100 wide and 50 high gives half sizes 50 and 25, so the new
  // extent is (-40, -5, 60, 45).
  if (!(extent.Width() > 0) || !(extent.Height() > 0)) {
    // A lone marker (or a straight horizontal or vertical line) has no area to zoom to: the
    // view keeps its scale and is centred on it.
    const platform::Envelope current = view.Extent();
    const double halfWidth = std::max(current.Width(), extent.Width()) / 2;
    const double halfHeight = std::max(current.Height(), extent.Height()) / 2;
    const double cx = (bounds.XMin() + bounds.XMax()) / 2;
    const double cy = (bounds.YMin() + bounds.YMax()) / 2;
    // If the current view extent has no size either, there is no scale to keep and the view is
    // left alone.
    if (!(halfWidth > 0) || !(halfHeight > 0)) return;
    extent = platform::Envelope(cx - halfWidth, cy - halfHeight, cx + halfWidth, cy + halfHeight);
  }
  view.SetExtent(extent);
  view.Refresh();
  document.SetChanged(true);
}

platform::GraphicsContainer& SelectionContainer(platform::MapDocument& document) {
  return document.IsLayoutViewActive() ? document.PageLayout().GraphicsContainer()
                                       : document.FocusMap()->GraphicsContainer();
}

SelectGraphicsModel FillGraphicsOptions(const platform::GraphicsContainer& container) {
  SelectGraphicsModel model;
  // Maps the case-folded name to the index of its group in model.names. emplace keeps the first
  // spelling, so "Road" followed by "ROAD" forms one group "Road" with two elements.
  std::unordered_map<std::string, std::size_t> groupOf;
  for (const platform::GraphicElementPtr& element : container.Elements()) {
    const std::string& name = element->Name();
    if (!name.empty()) {
      const auto [found, added] = groupOf.emplace(platform::FoldCase(name), model.names.size());
      if (added) model.names.push_back({name, {}});
      model.names[found->second].elements.push_back(element);
    }
    // The break puts an element under at most one kind. An element that answers to no kind is in
    // no list.
    for (std::size_t k = 0; k < kGraphicKinds.size(); ++k) {
      if (element->HasKind(kGraphicKinds[k].kind)) {
        model.kinds[k].push_back(element);
        break;
      }
    }
  }
  for (std::size_t g = 0; g < model.names.size(); ++g)
    model.entries.emplace_back(
        model.names[g].name + " [" + std::to_string(model.names[g].elements.size()) + "]", g);
  // stable_sort keeps groups whose entry texts compare equal in the order they were first met.
  std::stable_sort(model.entries.begin(), model.entries.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return model;
}

bool SelectChosenGraphics(platform::GraphicsContainer& container, const SelectGraphicsModel& model,
                          const SelectGraphicsChoice& choice) {
  // The pattern is read whole before anything is selected.
  std::optional<NamePattern> pattern;
  // NamePattern::Parse may raise, so it runs before any selection is made; a bad pattern then
  // leaves the selection unchanged. The pattern is ignored when no element has a name.
  if (model.NamesFound() && !choice.pattern.empty()) pattern = NamePattern::Parse(choice.pattern);

  bool selected = false;
  for (const std::size_t k : kKindSelectionOrder) {
    if (!choice.kinds[k]) continue;
    for (const platform::GraphicElementPtr& element : model.kinds[k]) {
      container.SelectElement(element);
      selected = true;
    }
  }
  if (model.NamesFound()) {
    // The entries are positions in the sorted list, and .second maps each to its group. at()
    // throws for a position out of range, partway through selecting.
    for (const std::size_t entry : choice.entries) {
      for (const platform::GraphicElementPtr& element :
           model.names.at(model.entries.at(entry).second).elements) {
        container.SelectElement(element);
        selected = true;
      }
    }
  }
  if (pattern) {
    for (const platform::GraphicElementPtr& element : container.Elements()) {
      // This skips elements already selected, including those selected by kind or name above, and
      // unnamed elements, which can never match.
      if (container.IsElementSelected(element) || element->Name().empty()) continue;
      if (pattern->Matches(element->Name())) {
        container.SelectElement(element);
        selected = true;
      }
    }
  }
  return selected;
}

std::int32_t NameGraphics(platform::MapDocument& document, bool selectedOnly,
                          const std::string& name) {
  platform::GraphicsContainer& container = document.FocusMap()->GraphicsContainer();
  // The result is held as a copy, so renaming does not iterate the container's own list.
  const std::vector<platform::GraphicElementPtr> elements =
      selectedOnly ? container.SelectedElements() : container.Elements();
  for (const platform::GraphicElementPtr& element : elements) element->SetName(name);
  // An empty list returns 0 and leaves the document unchanged.
  if (!elements.empty()) document.SetChanged(true);
  return static_cast<std::int32_t>(elements.size());
}

}  // namespace quillon
