// A map's layers, standalone tables, spatial reference, graphics and view (see Map.h).
#include "platform/carto/Map.h"

#include <algorithm>
#include <string>

#include "platform/carto/LayerSymbols.h"
#include "platform/core/Error.h"

namespace platform {

namespace {

// Pre-order walk: a layer goes in before its members, so each group is followed at once by its
// members, nested groups the same way to any depth. This is the order Layers(true) returns, and a
// non-group layer adds only itself.
void AppendRecursive(const LayerPtr& layer, std::vector<LayerPtr>& out) {
  out.push_back(layer);
  if (auto group = dynamic_cast<const GroupLayer*>(layer.get())) {
    for (const auto& member : group->Layers()) AppendRecursive(member, out);
  }
}

}  // namespace

// view_ is declared last among the members, so it is built from this map after name_, layers_ and
// the rest are initialised.
Map::Map(std::string name) : name_(std::move(name)), view_(*this) {}

// Signed bounds check: a negative index raises here instead of wrapping in the size_t cast below.
const LayerPtr& Map::Layer(std::int32_t index) const {
  if (index < 0 || index >= LayerCount()) {
    Raise(ErrorNumber::SubscriptOutOfRange, "Layer index " + std::to_string(index) +
                                                " is out of range: the map '" + name_ + "' holds " +
                                                std::to_string(LayerCount()) + " layers");
  }
  return layers_[static_cast<std::size_t>(index)];
}

// The checks run in order (null, already present at any depth, group holding a present layer,
// index) and each raises before anything changes. A rejected layer is therefore neither inserted
// nor given symbols.
void Map::AddLayerAt(LayerPtr layer, std::int32_t index) {
  RequireObject(layer, "the layer to add to a map");
  // Uses the recursive list, so a layer nested inside a group of the map counts as already
  // present.
  const auto all = Layers(true);
  if (std::find(all.begin(), all.end(), layer) != all.end()) {
    Raise(ErrorNumber::InvalidArgument,
          "The layer '" + layer->Name() + "' is already in the map '" + name_ + "'");
  }
  // A group being added may itself hold a layer the map already has, so Holds is asked about every
  // present layer, nested ones included.
  if (auto group = dynamic_cast<const GroupLayer*>(layer.get())) {
    for (const auto& present : all) {
      if (group->Holds(present.get())) {
        Raise(ErrorNumber::InvalidArgument, "The group layer '" + layer->Name() +
                                                "' holds a layer that is already in the map '" +
                                                name_ + "'");
      }
    }
  }
  // index may equal LayerCount(), which appends at the bottom; with 3 layers, 0 to 3 are valid.
  if (index < 0 || index > LayerCount()) {
    Raise(ErrorNumber::SubscriptOutOfRange, "Layer index " + std::to_string(index) +
                                                " is out of range: a layer can be added at 0 to " +
                                                std::to_string(LayerCount()));
  }
  // Runs after every check and before the insert, so only the layers already in the map are
  // collected as shown.
  GiveLayerSymbols(*this, layer);
  layers_.insert(layers_.begin() + index, std::move(layer));
}

// Looks at the top level first. Otherwise each top-level group is asked to delete the layer, and
// the first one whose Delete returns true ends the search. A null or unfound layer raises.
void Map::DeleteLayer(const LayerPtr& layer) {
  auto it = std::find(layers_.begin(), layers_.end(), layer);
  if (layer && it != layers_.end()) {
    layers_.erase(it);
    return;
  }
  if (layer) {
    for (const auto& top : layers_) {
      if (auto group = dynamic_cast<GroupLayer*>(top.get()); group && group->Delete(layer.get()))
        return;
    }
  }
  Raise(ErrorNumber::InvalidArgument, "The layer to delete is not in the map '" + name_ + "'");
}

// Unlike DeleteLayer, only top-level layers can be moved.
void Map::MoveLayer(const LayerPtr& layer, std::int32_t toIndex) {
  auto it = std::find(layers_.begin(), layers_.end(), layer);
  if (!layer || it == layers_.end()) {
    Raise(ErrorNumber::InvalidArgument,
          "The layer to move is not a top-level layer of the map '" + name_ + "'");
  }
  // toIndex is the final position after the layer is taken out. With A, B, C, moving A to 2 erases
  // it to give B, C, then inserts to give B, C, A.
  if (toIndex < 0 || toIndex >= LayerCount()) {
    Raise(ErrorNumber::SubscriptOutOfRange, "Layer index " + std::to_string(toIndex) +
                                                " is out of range: the map '" + name_ + "' holds " +
                                                std::to_string(LayerCount()) + " layers");
  }
  // The pointer is copied out first, because erase invalidates it and drops the vector's
  // reference.
  LayerPtr moving = *it;
  layers_.erase(it);
  layers_.insert(layers_.begin() + toIndex, std::move(moving));
}

std::vector<LayerPtr> Map::Layers(bool recursive) const {
  // Non-recursive: a copy of the top-level list.
  if (!recursive) return layers_;
  std::vector<LayerPtr> out;
  for (const auto& layer : layers_) AppendRecursive(layer, out);
  return out;
}

const StandaloneTablePtr& Map::StandaloneTable(std::int32_t index) const {
  if (index < 0 || index >= StandaloneTableCount()) {
    Raise(ErrorNumber::SubscriptOutOfRange, "Standalone table index " + std::to_string(index) +
                                                " is out of range: the map '" + name_ + "' holds " +
                                                std::to_string(StandaloneTableCount()) + " tables");
  }
  return tables_[static_cast<std::size_t>(index)];
}

// Tables are compared by pointer only and appended at the end, unlike layers, which go on top.
void Map::AddStandaloneTable(StandaloneTablePtr table) {
  RequireObject(table, "the standalone table to add to a map");
  if (std::find(tables_.begin(), tables_.end(), table) != tables_.end()) {
    Raise(ErrorNumber::InvalidArgument,
          "The table '" + table->Name() + "' is already in the map '" + name_ + "'");
  }
  tables_.push_back(std::move(table));
}

}  // namespace platform
