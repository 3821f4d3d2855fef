// The active view of a map (the data view) or of the page layout (the layout view): its
// visible extent, its full extent and the refreshes asked of it.
//
// Extent() is the extent last set; until one is set it is the full extent. FullExtent() is,
// unless one was set with SetFullExtent, computed each time: for a data view the union of the
// extents of the map's valid layers (members of group layers included, each projected into
// the map's spatial reference when both are known and differ; a layer whose extent cannot be
// projected is left out) and of the bounds of the map's graphics; for a layout view the bounds
// of the layout's graphics. Either may be empty.
//
// Display() is what its elements measure their bounds through (ScreenDisplay.h): the display a
// window showing the view installed with SetScreenDisplay, else the view's own estimate.
//
// Nothing is drawn here: Refresh and PartialRefresh are recorded (a count, and a list of the
// partial refreshes with their draw phases, data object and envelope), and an optional listener
// is told of each, so that tests and the desktop host can observe them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/carto/ScreenDisplay.h"
#include "platform/geometry/Geometry.h"

namespace platform {

class Map;
class PageLayout;

// The host's view draw phases, combined by addition (2 + 8 + 16 = 26).
namespace ViewDrawPhase {
inline constexpr std::int32_t None = 0;
inline constexpr std::int32_t Background = 1;
inline constexpr std::int32_t Geography = 2;
inline constexpr std::int32_t GeoSelection = 4;
inline constexpr std::int32_t Graphics = 8;
inline constexpr std::int32_t GraphicSelection = 16;
inline constexpr std::int32_t Foreground = 32;
}  // namespace ViewDrawPhase

// One PartialRefresh call: its phases, its data object (nullptr for none) and its envelope
// (none: the whole view).
struct PartialRefreshRecord {
  std::int32_t phase = 0;
  const void* data = nullptr;
  std::optional<Envelope> envelope;
};

class ActiveView {
 public:
  explicit ActiveView(platform::Map& map) : map_(&map), estimate_(*this) {}
  explicit ActiveView(platform::PageLayout& layout) : layout_(&layout), estimate_(*this) {}
  ActiveView(const ActiveView&) = delete;
  ActiveView& operator=(const ActiveView&) = delete;

  // The map of a data view; nullptr for the layout view.
  platform::Map* FocusMap() const { return map_; }
  // The page layout of a layout view; nullptr for a data view.
  platform::PageLayout* PageLayout() const { return layout_; }

  Envelope Extent() const;
  // Whether an extent was set (until then Extent() is the full extent).
  bool HasExtent() const { return extent_.has_value(); }
  // Raises InvalidArgument for an empty envelope or one with a coordinate that is not finite.
  void SetExtent(const Envelope& extent);
  Envelope FullExtent() const;
  // Fixes the full extent (raises as SetExtent); an empty envelope returns to the computed one.
  void SetFullExtent(const Envelope& extent);

  const ScreenDisplay& Display() const { return display_ ? *display_ : estimate_; }
  // nullptr returns to the estimate.
  void SetScreenDisplay(std::shared_ptr<const ScreenDisplay> display) {
    display_ = std::move(display);
  }

  void Refresh();
  // envelope nullptr: the whole view.
  void PartialRefresh(std::int32_t phase, const void* data, const Envelope* envelope);
  std::int32_t RefreshCount() const { return refreshCount_; }
  const std::vector<PartialRefreshRecord>& PartialRefreshes() const { return partialRefreshes_; }
  // Forgets the recorded refreshes (the count and the list).
  void ClearRefreshRecords();
  // Called after every Refresh and PartialRefresh has been recorded; an empty function for none.
  void SetRefreshListener(std::function<void()> listener) { listener_ = std::move(listener); }

 private:
  platform::Map* map_ = nullptr;
  platform::PageLayout* layout_ = nullptr;
  std::optional<Envelope> extent_;
  std::optional<Envelope> fullExtent_;
  std::int32_t refreshCount_ = 0;
  std::vector<PartialRefreshRecord> partialRefreshes_;
  std::function<void()> listener_;
  EstimatedScreenDisplay estimate_;
  std::shared_ptr<const ScreenDisplay> display_;
};

}  // namespace platform
