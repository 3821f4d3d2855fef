#include "quillon/output_datasets/OutputKind.h"

namespace quillon {

const char* OutputKindText(OutputKind kind) {
  switch (kind) {
    case OutputKind::Shapefile:
      return "Shapefile";
    case OutputKind::FileGeodatabase:
      return "File Geodatabase";
    case OutputKind::PersonalGeodatabase:
      return "Personal Geodatabase";
    case OutputKind::None:
      break;
  }
  return "";
}

OutputKind OutputKindOfText(const std::string& directoryType) {
  for (OutputKind kind :
       {OutputKind::Shapefile, OutputKind::FileGeodatabase, OutputKind::PersonalGeodatabase}) {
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
  return OutputKind::None;
}

}  // namespace quillon
