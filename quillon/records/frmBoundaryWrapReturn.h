// frmBoundaryWrapReturn: what the wrap dialog returns, in the order of the design's array:
// [0] feature layer, [1] west, [2] north, [3] east, [4] south (degrees), [5] wrap option
// (LongitudeWrapOption: 0 the custom boundary, 1 -180..180, 2 0..360), [6] output-parameter
// block, [7] longitude shift in degrees.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/carto/Layer.h"
#include "quillon/records/OutputParameterBlock.h"

namespace quillon {

struct frmBoundaryWrapReturn {
  std::shared_ptr<platform::FeatureLayer> Layer;  // [0]
  double West = 0.0;                              // [1]
  double North = 0.0;                             // [2]
  double East = 0.0;                              // [3]
  double South = 0.0;                             // [4]
  std::int32_t WrapOption = 0;                    // [5]
  OutputParameterBlock OutputParameters;          // [6]
  double LongitudeShift = 0.0;                    // [7]
};

}  // namespace quillon
