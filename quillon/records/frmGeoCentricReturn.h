// frmGeoCentricReturn: what the planetocentric dialog returns. Fields in the order of the
// stored record: feature layer, spheroid name, semi-major axis, semi-minor axis (metres),
// longitude shift in degrees, wrap option (LongitudeWrapOption: 0 none, 1 -180..180, 2 0..360),
// output-parameter block.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/carto/Layer.h"
#include "quillon/records/OutputParameterBlock.h"

namespace quillon {

struct frmGeoCentricReturn {
  std::shared_ptr<platform::FeatureLayer> Layer;
  std::string SpheroidName;
  double SemiMajorAxis = 0.0;
  double SemiMinorAxis = 0.0;
  double LongitudeShift = 0.0;  // degrees
  std::int32_t WrapOption = 0;
  OutputParameterBlock OutputParameters;
};

}  // namespace quillon
