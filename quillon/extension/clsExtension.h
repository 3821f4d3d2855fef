// clsExtension: the extension object of Quillon Tools and its one settings hub.
//
// The host creates one instance at start-up ("Quillon.clsExtension"), calls Startup with the
// application and Shutdown before it drops it. Every dialog, command and engine finds the hub
// through the application (FindExtension(kExtensionUid)) and reads or writes its properties:
// a dialog writes the user's choices when the user confirms and the command that opened it
// reads them back after the dialog has closed. The hub checks no value and derives nothing but
// IsVersion92.
//
// Start values: numbers 0, Booleans False, texts empty, objects none. Object properties hold a
// shared reference to the object handed in (not a copy): a change made through one holder is
// seen by the next reader.
//
// IsVersion92 (computed once by Startup): the host's version text (ReturnArcGISVersion) split
// at "." (ParseString); True when there are at least two parts, both are numeric, and the major
// version (rounded to a 32-bit integer) is above 9, or is 9 with a minor version of 2 or more.
// "10.0", "9.2", "9.3.1", "9.10" give True; "9.1", "10", "9.x", "" and the text for an unknown
// version give False. A part too large for a 32-bit integer is reported; the flag stays False.
//
// Persistence (PersistVariant, ID "Quillon.clsExtension"): Save raises GetNumTimesSaved by one,
// then writes 13 values: 3.0 (format version), GetNumTimesSaved, DirectoryPath,
// NewShapefileLocation, ProgressDialogSetExpanded, ProgressDialogAutoClose, LongitudeShift,
// LongitudeWrapOption, CustomBoundaryWest, -North, -East, -South, DirectoryType. Load reads the
// same 13 in order, converting each to its member's type (numeric texts to numbers, numbers to
// texts, Booleans as -1/0), and stops at the first value missing or not convertible: the
// members read before keep their new values. A save at the largest count writes nothing.
//
// Shutdown releases the object references in this order: SelectedLayer, SelectedFeatureClass,
// SelectedFields, GeometryOptions, SelectedPointLayer, frmGeoCentricReturn,
// frmBoundaryWrapReturn, frmLayerFieldsReturn; other values stay readable.
//
// Failures of Name, Startup, Shutdown, ID, Save, Load and of the accessors of the properties
// from ReportOfAnalysis to GetNumTimesSaved are reported as top procedures (module
// "clsExtension"); the others pass failures to their caller.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/carto/Layer.h"
#include "platform/framework/Interfaces.h"
#include "platform/geodatabase/Dataset.h"
#include "quillon/calc_geometry/GeometryOptions.h"
#include "quillon/records/SelectedFields.h"
#include "quillon/records/frmBoundaryWrapReturn.h"
#include "quillon/records/frmGeoCentricReturn.h"
#include "quillon/records/frmLayerFieldsReturn.h"

namespace quillon {

inline constexpr const char* kExtensionUid = "Quillon.clsExtension";
inline constexpr const char* kExtensionName = "Quillon Tools";
inline constexpr double kStoredFormatVersion = 3.0;

using FeatureLayerRef = std::shared_ptr<platform::FeatureLayer>;

// Whether a host version text names version 9.2 or later (see the head of this file). Raises
// Overflow when a numeric part does not fit a 32-bit integer.
bool VersionIs92OrLater(const std::string& versionText);

class clsExtension : public platform::Extension, public platform::PersistVariant {
 public:
  clsExtension() = default;

  // Extension
  std::string Name() override;
  void Startup(std::shared_ptr<platform::Application> initializationData) override;
  void Shutdown() override;

  // PersistVariant
  std::string ID() override;
  void Save(platform::VariantStream& stream) override;
  void Load(platform::VariantStream& stream) override;

  // ---- Properties, in the order of the extension's interface ----
  std::string ReportOfAnalysis();
  void SetReportOfAnalysis(const std::string& value);
  FeatureLayerRef SelectedLayer();
  void SetSelectedLayer(FeatureLayerRef value);
  std::string DirectoryPath();
  void SetDirectoryPath(const std::string& value);
  std::string FieldName();
  void SetFieldName(const std::string& value);
  std::string AttributeFieldName();
  void SetAttributeFieldName(const std::string& value);
  bool ShouldContinue();
  void SetShouldContinue(bool value);
  bool DoAllRecords();
  void SetDoAllRecords(bool value);
  std::shared_ptr<quillon::SelectedFields> SelectedFields();
  void SetSelectedFields(std::shared_ptr<quillon::SelectedFields> value);
  platform::FeatureClassPtr SelectedFeatureClass();
  void SetSelectedFeatureClass(platform::FeatureClassPtr value);
  std::string NewShapefileLocation();
  void SetNewShapefileLocation(const std::string& value);
  std::shared_ptr<quillon::GeometryOptions> GeometryOptions();
  void SetGeometryOptions(std::shared_ptr<quillon::GeometryOptions> value);
  bool ProgressDialogAutoClose();
  void SetProgressDialogAutoClose(bool value);
  bool ProgressDialogSetExpanded();
  void SetProgressDialogSetExpanded(bool value);
  std::int32_t AnalysisRecordCount();
  void SetAnalysisRecordCount(std::int32_t value);
  bool IsVersion92();  // read-only
  double BuildClusterTolerance();
  void SetBuildClusterTolerance(double value);
  bool BuildShouldTransferLabels();
  void SetBuildShouldTransferLabels(bool value);
  bool BuildUseAllLabelPoints();
  void SetBuildUseAllLabelPoints(bool value);
  bool BuildUseFirstLabelPoint();
  void SetBuildUseFirstLabelPoint(bool value);
  FeatureLayerRef SelectedPointLayer();
  void SetSelectedPointLayer(FeatureLayerRef value);
  std::int32_t GetNumTimesSaved();  // read-only

  std::shared_ptr<quillon::frmBoundaryWrapReturn> frmBoundaryWrapReturn() const {
    return boundaryWrapReturn_;
  }
  void SetfrmBoundaryWrapReturn(std::shared_ptr<quillon::frmBoundaryWrapReturn> value) {
    boundaryWrapReturn_ = std::move(value);
  }
  double CustomBoundaryWest() const { return customBoundaryWest_; }
  void SetCustomBoundaryWest(double value) { customBoundaryWest_ = value; }
  double CustomBoundaryNorth() const { return customBoundaryNorth_; }
  void SetCustomBoundaryNorth(double value) { customBoundaryNorth_ = value; }
  double CustomBoundaryEast() const { return customBoundaryEast_; }
  void SetCustomBoundaryEast(double value) { customBoundaryEast_ = value; }
  double CustomBoundarySouth() const { return customBoundarySouth_; }
  void SetCustomBoundarySouth(double value) { customBoundarySouth_ = value; }
  double LongitudeShift() const { return longitudeShift_; }
  void SetLongitudeShift(double value) { longitudeShift_ = value; }
  std::int32_t LongitudeWrapOption() const { return longitudeWrapOption_; }
  void SetLongitudeWrapOption(std::int32_t value) { longitudeWrapOption_ = value; }
  const std::string& CurrentSpheroidName() const { return currentSpheroidName_; }
  void SetCurrentSpheroidName(const std::string& value) { currentSpheroidName_ = value; }
  double CurrentSpheroidMajorAxis() const { return currentSpheroidMajorAxis_; }
  void SetCurrentSpheroidMajorAxis(double value) { currentSpheroidMajorAxis_ = value; }
  double CurrentSpheroidMinorAxis() const { return currentSpheroidMinorAxis_; }
  void SetCurrentSpheroidMinorAxis(double value) { currentSpheroidMinorAxis_ = value; }
  bool CurrentSpheroidCanceled() const { return currentSpheroidCanceled_; }
  void SetCurrentSpheroidCanceled(bool value) { currentSpheroidCanceled_ = value; }
  bool CurrentSpheroidGeocentric() const { return currentSpheroidGeocentric_; }
  void SetCurrentSpheroidGeocentric(bool value) { currentSpheroidGeocentric_ = value; }
  const std::string& FeatDatasetName() const { return featDatasetName_; }
  void SetFeatDatasetName(const std::string& value) { featDatasetName_ = value; }
  bool IsFeatureDataset() const { return isFeatureDataset_; }
  void SetIsFeatureDataset(bool value) { isFeatureDataset_ = value; }
  const std::string& DirectoryType() const { return directoryType_; }
  void SetDirectoryType(const std::string& value) { directoryType_ = value; }
  std::shared_ptr<quillon::frmGeoCentricReturn> frmGeoCentricReturn() const {
    return geoCentricReturn_;
  }
  void SetfrmGeoCentricReturn(std::shared_ptr<quillon::frmGeoCentricReturn> value) {
    geoCentricReturn_ = std::move(value);
  }
  std::shared_ptr<quillon::frmLayerFieldsReturn> frmLayerFieldsReturn() const {
    return layerFieldsReturn_;
  }
  void SetfrmLayerFieldsReturn(std::shared_ptr<quillon::frmLayerFieldsReturn> value) {
    layerFieldsReturn_ = std::move(value);
  }

  // The format version the last load read (value 1 of the stored state); 0 before any load.
  double StoredFormatVersion() const { return formatVersion_; }

  // The folder of the extension's library files (the manual, "spheroids.dat"): the program's
  // folder (geodesy/LibraryFolder.h) unless a host or a test sets another (empty text: the
  // program's folder again). Not part of the stored state.
  std::string LibraryFolder() const;
  void SetLibraryFolder(std::string folder) { libraryFolder_ = std::move(folder); }

 private:
  std::string reportOfAnalysis_;
  FeatureLayerRef selectedLayer_;
  std::string directoryPath_;
  std::string fieldName_;
  std::string attributeFieldName_;
  bool shouldContinue_ = false;
  bool doAllRecords_ = false;
  std::shared_ptr<quillon::SelectedFields> selectedFields_;
  platform::FeatureClassPtr selectedFeatureClass_;
  std::string newShapefileLocation_;
  std::shared_ptr<quillon::GeometryOptions> geometryOptions_;
  bool progressDialogAutoClose_ = false;
  bool progressDialogSetExpanded_ = false;
  std::int32_t analysisRecordCount_ = 0;
  bool isVersion92_ = false;
  double buildClusterTolerance_ = 0.0;
  bool buildShouldTransferLabels_ = false;
  bool buildUseAllLabelPoints_ = false;
  bool buildUseFirstLabelPoint_ = false;
  FeatureLayerRef selectedPointLayer_;
  std::int32_t numTimesSaved_ = 0;
  std::shared_ptr<quillon::frmBoundaryWrapReturn> boundaryWrapReturn_;
  double customBoundaryWest_ = 0.0;
  double customBoundaryNorth_ = 0.0;
  double customBoundaryEast_ = 0.0;
  double customBoundarySouth_ = 0.0;
  double longitudeShift_ = 0.0;
  std::int32_t longitudeWrapOption_ = 0;
  std::string currentSpheroidName_;
  double currentSpheroidMajorAxis_ = 0.0;
  double currentSpheroidMinorAxis_ = 0.0;
  bool currentSpheroidCanceled_ = false;
  bool currentSpheroidGeocentric_ = false;
  std::string featDatasetName_;
  bool isFeatureDataset_ = false;
  std::string directoryType_;
  std::shared_ptr<quillon::frmGeoCentricReturn> geoCentricReturn_;
  std::shared_ptr<quillon::frmLayerFieldsReturn> layerFieldsReturn_;
  double formatVersion_ = 0.0;
  std::string libraryFolder_;
};

// The hub of the application's run: the extension found by kExtensionUid; nullptr when the
// application holds none.
std::shared_ptr<clsExtension> FindQuillonExtension(const platform::Application& application);

// The library folder of the application's extension; the program's folder without an
// application or extension.
std::string ExtensionLibraryFolder(const std::shared_ptr<platform::Application>& application);

}  // namespace quillon
