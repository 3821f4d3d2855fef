// frmGeoCentricReturn: what the planetocentric dialog returns, in the order of the design's
// array: [0] feature layer, [1] spheroid name, [2] semi-major axis, [3] semi-minor axis (metres),
// [4] longitude shift in degrees, [5] wrap option (LongitudeWrapOption: 0 none, 1 -180..180,
// 2 0..360), [6] output-parameter block.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/carto/Layer.h"
#include "quillon/records/OutputParameterBlock.h"

namespace quillon {

struct frmGeoCentricReturn {
  std::shared_ptr<platform::FeatureLayer> Layer;  // [0]
  std::string SpheroidName;                       // [1]
  double SemiMajorAxis = 0.0;                     // [2]
  double SemiMinorAxis = 0.0;                     // [3]
  double LongitudeShift = 0.0;                    // [4] degrees
  std::int32_t WrapOption = 0;                    // [5]
  OutputParameterBlock OutputParameters;          // [6]
};

}  // namespace quillon
