// The graphic element tools without a window: what the six graphic element commands and the
// Select Graphics and Name Elements dialogs do to a map document's graphics.
//
// The four direct actions always work on the focus map's graphics container (also when the
// page layout is the active view) and refresh the document's active view. Bounds are the
// elements' bounds measured through the active view's display (GraphicElement::QueryBounds: a
// text covers the box of its glyphs at the view's current scale, so that a zoom shows it); a
// union that is empty (no element visited) means nothing happened: no refresh and the document
// is not marked changed.
// - SelectAllGraphics: selects every element; refreshes the union of all bounds, not enlarged.
// - UnselectAllGraphics: unselects every element (always); refreshes the union of the bounds of
//   the elements that were selected, enlarged 1.1 times about its centre.
// - FlipGraphicSelection: selects each unselected element and unselects each selected one (in
//   drawing order); refreshes the union of all bounds enlarged 1.1 times.
// - ZoomToSelectedGraphics: sets the view's extent to the union of the selected elements'
//   bounds enlarged 1.05 times and refreshes the whole view; the selection stays. A union of
//   no width or height (a lone marker) keeps the view's scale and centres the view on it.
// Each marks the document changed when something happened. The refresh phases are geography,
// graphics and graphic selection together (26).
//
// Select Graphics (SelectGraphicsModel): the container is the page layout's in the layout view,
// else the focus map's. Each element counts under the first of eleven kinds it answers to (in
// the kind table's order); names are grouped without regard to letter case under the spelling
// met first; the name list's entries ("Road [2]") are sorted by character code.
//
// Name Elements: NameGraphics gives every element of the focus map (all, or the selected ones)
// the name, and marks the document changed so that closing asks to save.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/carto/Graphics.h"
#include "platform/carto/MapDocument.h"

namespace quillon {

void SelectAllGraphics(platform::MapDocument& document);
void UnselectAllGraphics(platform::MapDocument& document);
void FlipGraphicSelection(platform::MapDocument& document);
void ZoomToSelectedGraphics(platform::MapDocument& document);

// The union of the elements' bounds measured through the display (GraphicElement::QueryBounds);
// empty when there are none (or all are empty).
platform::Envelope BoundsUnion(const std::vector<platform::GraphicElementPtr>& elements,
                               const platform::ScreenDisplay& display);

// ---- Select Graphics ----

// The eleven kinds in the order an element is tested.
inline constexpr std::size_t kGraphicKindCount = 11;
struct GraphicKindInfo {
  platform::ElementKind kind;
  const char* word;         // "Points", ... as the check box shows it before " [n]"
  const char* controlName;  // "chkPoints", ...
};
extern const std::array<GraphicKindInfo, kGraphicKindCount> kGraphicKinds;

// The order in which OK goes through the ticked kinds: points, lines, polygons, rectangles,
// ellipses, text, pictures, data graphs, group elements, frames, circles (as kind-table
// positions).
extern const std::array<std::size_t, kGraphicKindCount> kKindSelectionOrder;

// The graphics container a Select Graphics dialog works on (see the head of this file).
platform::GraphicsContainer& SelectionContainer(platform::MapDocument& document);

struct SelectGraphicsModel {
  // The elements of each kind (kind-table order), in container order.
  std::array<std::vector<platform::GraphicElementPtr>, kGraphicKindCount> kinds;
  // Each distinct name (first spelling), its elements in container order.
  struct NameGroup {
    std::string name;
    std::vector<platform::GraphicElementPtr> elements;
  };
  std::vector<NameGroup> names;  // in order first met
  // The name list: entry text ("<name> [<count>]") and the group it stands for, sorted by the
  // entry text's character codes.
  std::vector<std::pair<std::string, std::size_t>> entries;
  bool NamesFound() const { return !names.empty(); }
};

SelectGraphicsModel FillGraphicsOptions(const platform::GraphicsContainer& container);

// What the user ticked and typed.
struct SelectGraphicsChoice {
  std::array<bool, kGraphicKindCount> kinds{};  // kind-table order
  std::vector<std::size_t> entries;             // ticked positions of the name list
  std::string pattern;                          // as typed; empty for none
};

// Adds the chosen elements to the container's selection: the ticked kinds (in
// kKindSelectionOrder), the ticked names, then the elements whose name matches the pattern and
// that are not selected yet. The pattern is read first (NamePattern::Parse raises for one that
// cannot be read, before anything is selected). True when any element was passed to the
// selection (already selected ones included).
bool SelectChosenGraphics(platform::GraphicsContainer& container, const SelectGraphicsModel& model,
                          const SelectGraphicsChoice& choice);

// ---- Name Elements ----

// Names every element of the focus map (selectedOnly: the selected ones) and marks the document
// changed when any element was named. The number of elements named.
std::int32_t NameGraphics(platform::MapDocument& document, bool selectedOnly,
                          const std::string& name);

}  // namespace quillon
