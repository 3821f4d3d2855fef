// OutputKind: the kind of location a new feature class goes into, with the codes the output
// routines take (OutputWorkspaceType: 1 shapefile folder, 2 file geodatabase, 4 personal
// geodatabase, 0 none) and the texts the extension remembers as DirectoryType ("Shapefile",
// "File Geodatabase", "Personal Geodatabase", empty for none). Texts compare exactly.
//
// ConversionOutput is the feature class a tool's run actually created, as the output-location
// component remembers it (wherever the overwrite question or the save dialog put it).
#pragma once

#include <cstdint>
#include <string>

#include "platform/geodatabase/Geodatabase.h"
#include "platform/geodatabase/Workspace.h"

namespace quillon {

enum class OutputKind : std::int32_t {
  None = 0,
  Shapefile = 1,
  FileGeodatabase = 2,
  PersonalGeodatabase = 4,
};

// The DirectoryType text of a kind; the empty text for None.
const char* OutputKindText(OutputKind kind);
// The kind a DirectoryType text names; None for the empty text and any text not of the three.
OutputKind OutputKindOfText(const std::string& directoryType);
// The kind of a workspace.
OutputKind OutputKindOfWorkspace(platform::WorkspaceType type);

// The feature class a run created: its workspace path (a folder or a ".gdb" folder, no trailing
// "/"), its name as created (a shapefile's with ".shp"), the kind's text and its feature dataset.
struct ConversionOutput {
  std::string WorkspacePath;
  std::string Name;
  std::string DirectoryType;
  bool IsFeatureDataset = false;
  std::string FeatureDatasetName;
  // The path shown in reports and used as the next default: WorkspacePath, "/", the feature
  // dataset and "/" when there is one, Name.
  std::string FullPath() const;
};

// The record of a class as created. Raises when the class has no workspace.
ConversionOutput CreatedOutput(const platform::FeatureClass& output);

}  // namespace quillon
