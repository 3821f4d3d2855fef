// Placeholder bodies until the engines land; replaced whole by the engine frame.
#include "quillon/conversion/ConversionEngines.h"

namespace quillon {

std::string ConversionOutput::FullPath() const {
  std::string path = WorkspacePath + "/";
  if (IsFeatureDataset && !FeatureDatasetName.empty()) path += FeatureDatasetName + "/";
  return path + Name;
}

namespace {
ConversionResult NotBuilt() { return ConversionResult{"{\\rtf1 not built}", std::nullopt}; }
}  // namespace

ConversionResult ConvertToVertices(const ConversionRequest&,
                                   const std::shared_ptr<platform::Application>&,
                                   const ProgressSinkFactory&) {
  return NotBuilt();
}
ConversionResult ConvertToLabelPoints(const ConversionRequest&,
                                      const std::shared_ptr<platform::Application>&,
                                      const ProgressSinkFactory&) {
  return NotBuilt();
}
ConversionResult ConvertToCentroids(const ConversionRequest&,
                                    const std::shared_ptr<platform::Application>&,
                                    const ProgressSinkFactory&) {
  return NotBuilt();
}
ConversionResult ConvertToSphericalCentroid(const ConversionRequest&,
                                            const std::shared_ptr<platform::Application>&,
                                            const ProgressSinkFactory&) {
  return NotBuilt();
}

}  // namespace quillon
