// OutputParameterBlock: the ten values that describe a new output dataset, in the order of the
// design's array: [0] geometry type, [1] spatial reference, [2] folder or workspace path,
// [3] output name, [4] workspace type (OutputWorkspaceType: 1 shapefile folder, 2 file
// geodatabase, 4 personal geodatabase), [5] fields to copy, [6] save-dialog title, [7] inside a
// feature dataset, [8] feature dataset name, [9] pairs of (field name, shapefile field name).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/geodatabase/Field.h"
#include "platform/spatialref/SpatialReference.h"

namespace quillon {

struct OutputParameterBlock {
  std::int32_t GeometryType = 0;                                     // [0]
  std::shared_ptr<const platform::SpatialReference> SpatialReference; // [1]
  std::string WorkspacePath;                                         // [2]
  std::string OutputName;                                            // [3]
  std::int32_t WorkspaceType = 0;                                    // [4]
  std::vector<platform::Field> FieldsToCopy;                         // [5]
  std::string SaveDialogTitle;                                       // [6]
  bool IsFeatureDataset = false;                                     // [7]
  std::string FeatureDatasetName;                                    // [8]
  std::vector<std::pair<std::string, std::string>> FieldNamePairs;   // [9]
};

}  // namespace quillon
