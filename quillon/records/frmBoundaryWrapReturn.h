// frmBoundaryWrapReturn: what the wrap dialog returns. Fields in the order of the stored
// record: feature layer, west, north, east, south (degrees), wrap option (LongitudeWrapOption:
// 0 the custom boundary, 1 -180..180, 2 0..360), output-parameter block, longitude shift in
// degrees.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/carto/Layer.h"
#include "quillon/records/OutputParameterBlock.h"

namespace quillon {

struct frmBoundaryWrapReturn {
  std::shared_ptr<platform::FeatureLayer> Layer;
  double West = 0.0;
  double North = 0.0;
  double East = 0.0;
  double South = 0.0;
  std::int32_t WrapOption = 0;
  OutputParameterBlock OutputParameters;
  double LongitudeShift = 0.0;
};

}  // namespace quillon
