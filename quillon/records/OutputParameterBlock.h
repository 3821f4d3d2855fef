// OutputParameterBlock: the ten values that describe a new output dataset. Fields in the order
// of the stored record: geometry type, spatial reference, folder or workspace path, output
// name, workspace type (OutputWorkspaceType: 1 shapefile folder, 2 file geodatabase, 4 personal
// geodatabase), fields to copy, save-dialog title, inside a feature dataset, feature dataset
// name, pairs of (field name, shapefile field name).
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
  std::int32_t GeometryType = 0;
  std::shared_ptr<const platform::SpatialReference> SpatialReference;
  std::string WorkspacePath;
  std::string OutputName;
  std::int32_t WorkspaceType = 0;
  std::vector<platform::Field> FieldsToCopy;
  std::string SaveDialogTitle;
  bool IsFeatureDataset = false;
  std::string FeatureDatasetName;
  std::vector<std::pair<std::string, std::string>> FieldNamePairs;
};

}  // namespace quillon
