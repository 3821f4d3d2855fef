// A map (the host's data frame): layers in drawing order (index 0 is on top), standalone
// tables, a spatial reference, a graphics container and the map's active view.
//
// Layers(recursive) enumerates in map order: top-level layers from index 0 down, and when
// recursive each group layer followed at once by its members (groups inside groups the same
// way, to any depth), as the host enumerates them. Group layers themselves are enumerated.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/carto/ActiveView.h"
#include "platform/carto/Graphics.h"
#include "platform/carto/Layer.h"
#include "platform/spatialref/SpatialReference.h"

namespace platform {

class Map {
 public:
  // "Layers" is the name the host gives a new map.
  explicit Map(std::string name = "Layers");
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Top-level layers.
  std::int32_t LayerCount() const { return static_cast<std::int32_t>(layers_.size()); }
  const LayerPtr& Layer(std::int32_t index) const;  // raises SubscriptOutOfRange
  // Adds the layer on top (index 0), as the host adds new layers; AddLayerAt inserts it at
  // index (0..LayerCount()). Both raise ObjectNotSet for null and InvalidArgument for a layer
  // that is in the map already (at any depth). A feature layer without a symbol (a group's
  // members too) gets one whose colour no visible layer has (LayerSymbols.h).
  void AddLayer(LayerPtr layer) { AddLayerAt(std::move(layer), 0); }
  void AddLayerAt(LayerPtr layer, std::int32_t index);
  // Removes the layer from the top level or from the group that holds it; raises
  // InvalidArgument when the map does not hold it.
  void DeleteLayer(const LayerPtr& layer);
  void ClearLayers() { layers_.clear(); }
  // Moves a top-level layer to index (0..LayerCount()-1); raises InvalidArgument when it is
  // not a top-level layer of this map, SubscriptOutOfRange for another index.
  void MoveLayer(const LayerPtr& layer, std::int32_t toIndex);
  // See the head of this file.
  std::vector<LayerPtr> Layers(bool recursive) const;

  std::int32_t StandaloneTableCount() const { return static_cast<std::int32_t>(tables_.size()); }
  const StandaloneTablePtr& StandaloneTable(std::int32_t index) const;  // raises when out of range
  // Appends the table (ObjectNotSet for null; InvalidArgument when it is here already).
  void AddStandaloneTable(StandaloneTablePtr table);

  // The map's coordinate system; nullptr when it has none.
  const SpatialReferencePtr& SpatialReference() const { return spatialReference_; }
  void SetSpatialReference(SpatialReferencePtr spatialReference) {
    spatialReference_ = std::move(spatialReference);
  }

  platform::GraphicsContainer& GraphicsContainer() { return graphics_; }
  const platform::GraphicsContainer& GraphicsContainer() const { return graphics_; }
  platform::ActiveView& ActiveView() { return view_; }
  const platform::ActiveView& ActiveView() const { return view_; }

 private:
  std::string name_;
  std::vector<LayerPtr> layers_;
  std::vector<StandaloneTablePtr> tables_;
  SpatialReferencePtr spatialReference_;
  platform::GraphicsContainer graphics_;
  platform::ActiveView view_;
};

using MapPtr = std::shared_ptr<Map>;

}  // namespace platform
