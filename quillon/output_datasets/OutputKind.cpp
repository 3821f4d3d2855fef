/*
 * Translates between output kinds, their DirectoryType texts and workspace types, and records
 * where a created feature class lives. OutputKindOfText inverts OutputKindText by trying the three
 * real kinds in turn, so any other text maps to None. CreatedOutput fills DirectoryType through
 * OutputKindOfWorkspace and OutputKindText, and FullPath joins the recorded parts back into one
 * path.
 */
#include "quillon/output_datasets/OutputKind.h"

#include <algorithm>

#include "platform/core/Error.h"
#include "platform/core/Utf8.h"

namespace quillon {

const char* OutputKindText(OutputKind kind) {
  switch (kind) {
    case OutputKind::Shapefile:
      return "Shapefile";
    case OutputKind::FileGeodatabase:
      return "File Geodatabase";
    case OutputKind::PersonalGeodatabase:
      return "Personal Geodatabase";
    // None falls through to the empty text returned after the switch.
    case OutputKind::None:
      break;
  }
  return "";
}

OutputKind OutputKindOfText(const std::string& directoryType) {
  for (OutputKind kind :
       {OutputKind::Shapefile, OutputKind::FileGeodatabase, OutputKind::PersonalGeodatabase}) {
    // The compare is exact and case-sensitive, so "file geodatabase" gives None.
    if (directoryType == OutputKindText(kind)) return kind;
  }
  return OutputKind::None;
}

OutputKind OutputKindOfWorkspace(platform::WorkspaceType type) {
  switch (type) {
    case platform::WorkspaceType::Shapefile:
      return OutputKind::Shapefile;
    case platform::WorkspaceType::FileGeodatabase:
      return OutputKind::FileGeodatabase;
    case platform::WorkspaceType::PersonalGeodatabase:
      return OutputKind::PersonalGeodatabase;
  }
  // Reached only for a workspace type outside the three cases above.
  return OutputKind::None;
}

std::string ConversionOutput::FullPath() const {
  std::string path = WorkspacePath + "/";
  if (IsFeatureDataset && !FeatureDatasetName.empty()) path += FeatureDatasetName + "/";
  return path + Name;
}

ConversionOutput CreatedOutput(const platform::FeatureClass& output) {
  const auto workspace = platform::RequireObject(output.Workspace(), "the output's workspace");
  ConversionOutput created;
  created.WorkspacePath = workspace->PathName();
  // Trailing separators are stripped so that FullPath adds exactly one; the size > 1 test keeps a
  // lone "/" ("/data/out.gdb/" becomes "/data/out.gdb").
  while (created.WorkspacePath.size() > 1 &&
         (created.WorkspacePath.back() == '/' || created.WorkspacePath.back() == '\\'))
    created.WorkspacePath.pop_back();
  created.Name = output.Name();
  const bool shapefile = workspace->Type() == platform::WorkspaceType::Shapefile;
  // The substr takes the last four characters, or the whole name when it is shorter, and compares
  // them ignoring case: "roads" becomes "roads.shp" while "Roads.SHP" stays as it is.
  if (shapefile &&
      !platform::EqualsIgnoreCase(
          created.Name.substr(created.Name.size() - std::min<std::size_t>(4, created.Name.size())),
          ".shp"))
    created.Name += ".shp";
  created.DirectoryType = OutputKindText(OutputKindOfWorkspace(workspace->Type()));
  created.FeatureDatasetName = output.FeatureDatasetName();
  created.IsFeatureDataset = !created.FeatureDatasetName.empty();
  return created;
}

}  // namespace quillon
