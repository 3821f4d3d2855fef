// A layer's extent in a map's coordinate system.
#pragma once

#include "platform/carto/Layer.h"
#include "platform/geometry/Geometry.h"

namespace platform {

// The layer's extent projected into mapReference when both systems are known and differ;
// empty when the layer has none or it cannot be brought there.
Envelope ExtentInMap(const Layer& layer, const SpatialReferencePtr& mapReference);

}  // namespace platform
