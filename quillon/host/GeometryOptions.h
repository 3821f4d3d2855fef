// GeometryOptions: the Calculate Geometry request the dialog hands the calculation engine,
// in the order of the design's array: [0] the feature layer, [1] True for all records and False
// for the selection, [2] one request per ticked measure box N (1 to 11) in box order, each with
// its first field name and its second field name (empty when the measure has one), [3] which of
// the 17 field boxes are in use, [4] spheroid name, [5] semi-major axis in metres, [6] semi-minor
// axis in metres, [7] True when the data are planetocentric.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/carto/Layer.h"

namespace quillon {

struct GeometryMeasureRequest {
  std::int32_t Box = 0;        // measure box N, 1 to 11
  std::string FirstField;
  std::string SecondField;     // empty for a one-field measure
};

struct GeometryOptions {
  std::shared_ptr<platform::FeatureLayer> Layer;   // [0]
  bool AllRecords = false;                         // [1]
  std::vector<GeometryMeasureRequest> Requests;    // [2]
  std::array<bool, 17> FieldBoxesInUse{};          // [3]
  std::string SpheroidName;                        // [4]
  double SemiMajorAxis = 0.0;                      // [5] metres
  double SemiMinorAxis = 0.0;                      // [6] metres
  bool Planetocentric = false;                     // [7]
};

}  // namespace quillon
