/*
 * Puts a tool's output layer into the document after removing stale layers. KeyOf gives each
 * feature layer's dataset key, AddOutputLayer deletes other layers with that key from every map,
 * and then it adds the new layer to the focus map and refreshes the contents.
 */
#include "quillon/output_datasets/OutputLayer.h"

#include <string>
#include <vector>

#include "platform/core/Error.h"
#include "quillon/output_datasets/MyGeneralOperations_Create.h"

namespace quillon {

namespace {

// The key of a feature layer's dataset; empty for a layer without a data source.
std::string KeyOf(const platform::FeatureLayer& layer) {
  const platform::DataSource& source = layer.DataSource();
  if (source.className.empty()) return {};
  return MyGeneralOperations::DatasetKey(source.workspacePath, source.className);
}

}  // namespace

void AddOutputLayer(platform::MapDocument& document, const platform::FeatureLayerPtr& layer) {
  platform::RequireObject(layer, "the new layer");
  const std::string key = KeyOf(*layer);
  if (!key.empty()) {
    for (const platform::MapPtr& map : document.Maps()) {
      for (const platform::LayerPtr& old : map->Layers(true)) {
        const auto feature = std::dynamic_pointer_cast<platform::FeatureLayer>(old);
        // Non-feature layers and the new layer itself are skipped, so a layer already in some map
        // is not deleted before being added.
        if (!feature || feature == layer || KeyOf(*feature) != key) continue;
        map->DeleteLayer(old);
        if (document.SelectedItem() == old) document.SetSelectedItem(nullptr);
      }
    }
  }
  document.FocusMap()->AddLayer(layer);
  document.UpdateContents();
}

}  // namespace quillon
