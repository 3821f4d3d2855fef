// The layer of a class a tool has just written, put into the map document.
//
// AddOutputLayer adds the layer on top of the focus map and tells the host that the contents
// changed (UpdateContents), so that its table of contents and map show the layer at once.
// First it takes out of every map of the document (at any depth of groups) each other feature
// layer over the same dataset (MyGeneralOperations::DatasetKey of its data source): after the
// user agreed to overwrite a class, such a layer shows the class that was deleted, and keeping
// it would leave a second layer of that name whose table cannot be read. The item selected in
// the table of contents is cleared when it was one of the layers taken out. A layer without a
// data source is added as it is. Raises ObjectNotSet for a null layer.
#pragma once

#include "platform/carto/Layer.h"
#include "platform/carto/MapDocument.h"

namespace quillon {

void AddOutputLayer(platform::MapDocument& document, const platform::FeatureLayerPtr& layer);

}  // namespace quillon
