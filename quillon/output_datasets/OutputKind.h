// OutputKind: the kind of location a new feature class goes into, with the codes the output
// routines take (OutputWorkspaceType: 1 shapefile folder, 2 file geodatabase, 4 personal
// geodatabase, 0 none) and the texts the extension remembers as DirectoryType ("Shapefile",
// "File Geodatabase", "Personal Geodatabase", empty for none). Texts compare exactly.
#pragma once

#include <cstdint>
#include <string>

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

}  // namespace quillon
