// The map document's maps, views, flags and extension values (see MapDocument.h).
#include "platform/carto/MapDocument.h"

#include <algorithm>
#include <string>

#include "platform/core/Error.h"

namespace platform {

// A new document starts with one default-named map. Nothing here empties maps_, and ReplaceMaps
// rejects an empty list, so FocusMap's front() always has an element.
MapDocument::MapDocument() : layout_(std::make_unique<platform::PageLayout>()) {
  maps_.push_back(std::make_shared<platform::Map>());
}

const MapPtr& MapDocument::Map(std::int32_t index) const {
  if (index < 0 || index >= MapCount()) {
    Raise(ErrorNumber::SubscriptOutOfRange, "Map index " + std::to_string(index) +
                                                " is out of range: the document holds " +
                                                std::to_string(MapCount()) + " maps");
  }
  return maps_[static_cast<std::size_t>(index)];
}

void MapDocument::AddMap(MapPtr map) {
  RequireObject(map, "the map to add to a map document");
  if (std::find(maps_.begin(), maps_.end(), map) != maps_.end()) {
    Raise(ErrorNumber::InvalidArgument, "The map '" + map->Name() + "' is already in the document");
  }
  maps_.push_back(std::move(map));
}

// Every check runs on the argument before maps_ is assigned, so a raise leaves the document
// unchanged. Each map is looked for only among those before it; [A, B, A] raises at the third.
void MapDocument::ReplaceMaps(std::vector<MapPtr> maps) {
  if (maps.empty()) Raise(ErrorNumber::InvalidArgument, "A map document needs at least one map");
  for (std::size_t i = 0; i < maps.size(); ++i) {
    RequireObject(maps[i], "a map of a map document");
    if (std::find(maps.begin(), maps.begin() + static_cast<std::ptrdiff_t>(i), maps[i]) !=
        maps.begin() + static_cast<std::ptrdiff_t>(i)) {
      Raise(ErrorNumber::InvalidArgument, "The map '" + maps[i]->Name() + "' is listed twice");
    }
  }
  maps_ = std::move(maps);
}

// Rotating [begin, it + 1) brings the chosen map to the front and shifts the maps before it down
// one place, while the maps after it stay put. With A, B, C, D, focusing C gives C, A, B, D.
void MapDocument::SetFocusMap(const MapPtr& map) {
  auto it = std::find(maps_.begin(), maps_.end(), map);
  if (!map || it == maps_.end()) {
    Raise(ErrorNumber::InvalidArgument, "The focus map must be a map of the document");
  }
  std::rotate(maps_.begin(), it, it + 1);
}

// The flag is read on each call, so SetLayoutViewActive switches which view is returned.
platform::ActiveView& MapDocument::ActiveView() {
  return layoutViewActive_ ? layout_->ActiveView() : FocusMap()->ActiveView();
}

const platform::ActiveView& MapDocument::ActiveView() const {
  return layoutViewActive_ ? layout_->ActiveView() : FocusMap()->ActiveView();
}

// Linear, case-insensitive search; the caller gets a copy of the values.
VariantArray MapDocument::ExtensionValues(const std::string& persistenceId) const {
  for (const auto& [id, values] : extensionValues_) {
    if (EqualsIgnoreCase(id, persistenceId)) return values;
  }
  return VariantArray();
}

// Replacing keeps the ID's first-stored spelling and its place, and only a new ID is appended.
// With "Ext" stored, setting "EXT" updates the entry under "Ext".
void MapDocument::SetExtensionValues(const std::string& persistenceId, VariantArray values) {
  for (auto& [id, stored] : extensionValues_) {
    if (EqualsIgnoreCase(id, persistenceId)) {
      stored = std::move(values);
      return;
    }
  }
  extensionValues_.emplace_back(persistenceId, std::move(values));
}

bool MapDocument::HasExtensionValues(const std::string& persistenceId) const {
  return std::any_of(
      extensionValues_.begin(), extensionValues_.end(),
      [&persistenceId](const auto& entry) { return EqualsIgnoreCase(entry.first, persistenceId); });
}

// Each ID is spelt as it was first stored.
std::vector<std::string> MapDocument::ExtensionIds() const {
  std::vector<std::string> ids;
  for (const auto& entry : extensionValues_) ids.push_back(entry.first);
  return ids;
}

}  // namespace platform
