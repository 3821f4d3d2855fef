// The map document: its maps (the focus map always first), the page layout, which view is
// active, the item selected in the table of contents, the changed flag, the file it was read
// from or saved to, and the values each extension stored in it.
//
// A new document holds one map, "Layers", which is its focus map. SetFocusMap moves the map
// to the front of the list (the others keep their order), so that Map(0) is always the focus
// map, as a saved document lists it.
//
// Extension values: per persistence ID (compared without regard to letter case; the IDs keep
// the order in which they were first stored) an ordered list of typed values, as the
// extension wrote them one after another.
//
// UpdateContents is recorded (a count) for tests and the desktop host, which redraws its table
// of contents.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/carto/ActiveView.h"
#include "platform/carto/Layer.h"
#include "platform/carto/Map.h"
#include "platform/carto/PageLayout.h"
#include "platform/core/Containers.h"

namespace platform {

class MapDocument {
 public:
  MapDocument();
  MapDocument(const MapDocument&) = delete;
  MapDocument& operator=(const MapDocument&) = delete;

  std::int32_t MapCount() const { return static_cast<std::int32_t>(maps_.size()); }
  const MapPtr& Map(std::int32_t index) const;  // raises SubscriptOutOfRange
  const std::vector<MapPtr>& Maps() const { return maps_; }
  // Appends a map (ObjectNotSet for null; InvalidArgument when it is here already).
  void AddMap(MapPtr map);
  // Replaces the maps by these, the first becoming the focus map. Raises InvalidArgument for
  // an empty list or a map listed twice, ObjectNotSet for a null map; nothing changes then.
  void ReplaceMaps(std::vector<MapPtr> maps);
  const MapPtr& FocusMap() const { return maps_.front(); }
  // Makes a map of this document the focus map (InvalidArgument for another map).
  void SetFocusMap(const MapPtr& map);

  platform::PageLayout& PageLayout() { return *layout_; }
  const platform::PageLayout& PageLayout() const { return *layout_; }
  bool IsLayoutViewActive() const { return layoutViewActive_; }
  void SetLayoutViewActive(bool active) { layoutViewActive_ = active; }
  // The layout's view when the layout view is active, else the focus map's.
  platform::ActiveView& ActiveView();
  const platform::ActiveView& ActiveView() const;

  // What the table of contents has selected: a layer, or nullptr for nothing.
  const LayerPtr& SelectedItem() const { return selectedItem_; }
  void SetSelectedItem(LayerPtr layer) { selectedItem_ = std::move(layer); }
  void UpdateContents() { ++updateContentsCount_; }
  std::int32_t UpdateContentsCount() const { return updateContentsCount_; }

  // The document's changed ("dirty") flag.
  void SetChanged(bool changed = true) { changed_ = changed; }
  bool IsChanged() const { return changed_; }
  // The file the document was read from or saved to; empty for a document never saved.
  const std::string& FilePath() const { return filePath_; }
  void SetFilePath(std::string path) { filePath_ = std::move(path); }

  // Extension values (see the head of this file). ExtensionValues gives an empty list for an
  // ID with none; SetExtensionValues replaces the list of that ID.
  VariantArray ExtensionValues(const std::string& persistenceId) const;
  void SetExtensionValues(const std::string& persistenceId, VariantArray values);
  bool HasExtensionValues(const std::string& persistenceId) const;
  // The IDs with stored values, in the order they were first stored.
  std::vector<std::string> ExtensionIds() const;

 private:
  std::vector<MapPtr> maps_;
  std::unique_ptr<platform::PageLayout> layout_;
  bool layoutViewActive_ = false;
  LayerPtr selectedItem_;
  std::int32_t updateContentsCount_ = 0;
  bool changed_ = false;
  std::string filePath_;
  std::vector<std::pair<std::string, VariantArray>> extensionValues_;
};

using MapDocumentPtr = std::shared_ptr<MapDocument>;

}  // namespace platform
