/*
 * Holds the extension's shared state: settings and selections that commands pass between dialogs
 * and tools through property pairs, plus a version flag computed at Startup. A persisted subset is
 * written by Save and read by Load in one fixed order through a variant stream. Load converts each
 * stored value with the host's conversion rules, implemented by the Variant helpers here. Each
 * property and interface member runs inside a top procedure in module "clsExtension", so a failing
 * getter returns a default-constructed value. Shutdown drops the held object references, and
 * FindQuillonExtension and ExtensionLibraryFolder let other code reach the running instance.
 */
#include "quillon/extension/clsExtension.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "platform/core/Containers.h"
#include "platform/core/Error.h"
#include "platform/core/NumberText.h"
#include "platform/framework/Application.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/geodesy/LibraryFolder.h"
#include "quillon/util/NumberText.h"
#include "quillon/util/aml_func_mod.h"

namespace quillon {

using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

namespace {

constexpr const char* kModule = "clsExtension";

// Rounds to a 32-bit integer half to even, as the host's integer conversion does; raises
// Overflow outside the range (and for a value that is not finite).
std::int32_t ToLong(double value) {
  if (!std::isfinite(value)) platform::Raise(platform::ErrorNumber::Overflow, "Overflow");
  // nearbyint follows the current rounding mode, which by default rounds to nearest with ties to
  // even: 2.5 gives 2 and 3.5 gives 4.
  const double rounded = std::nearbyint(value);
  // The check is made on the rounded value: 2147483647.4 becomes 2147483647 and passes, while
  // 2147483647.5 rounds to 2147483648 and raises Overflow.
  if (rounded < static_cast<double>(std::numeric_limits<std::int32_t>::min()) ||
      rounded > static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    platform::Raise(platform::ErrorNumber::Overflow, "Overflow");
  }
  return static_cast<std::int32_t>(rounded);
}

[[noreturn]] void TypeMismatch() {
  platform::Raise(platform::ErrorNumber::TypeMismatch, "Type mismatch");
}

// The host's standard conversions of a stored value to a member's type.
double VariantToDouble(const platform::Variant& value) {
  if (std::holds_alternative<std::monostate>(value)) return 0.0;
  // True converts to -1, the host's numeric True, so a stored bool read back as a number gives
  // -1.0.
  if (const bool* b = std::get_if<bool>(&value)) return *b ? -1.0 : 0.0;
  if (const std::int32_t* i = std::get_if<std::int32_t>(&value)) return *i;
  if (const double* d = std::get_if<double>(&value)) return *d;
  if (const std::string* s = std::get_if<std::string>(&value)) {
    // A string that does not parse as a number, and any DateTime, falls through to Type mismatch.
    if (auto parsed = platform::ParseStrictNumber(*s)) return *parsed;
  }
  TypeMismatch();
}

std::int32_t VariantToLong(const platform::Variant& value) {
  // A stored 32-bit integer is returned directly. Anything else goes through VariantToDouble and
  // ToLong, so "2.5" gives 2 and True gives -1.
  if (const std::int32_t* i = std::get_if<std::int32_t>(&value)) return *i;
  return ToLong(VariantToDouble(value));
}

std::string VariantToText(const platform::Variant& value) {
  if (std::holds_alternative<std::monostate>(value)) return {};
  if (const std::string* s = std::get_if<std::string>(&value)) return *s;
  // Booleans become the words "True" and "False"; an infinite or NaN double and a DateTime raise
  // Type mismatch.
  if (const bool* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
  if (const std::int32_t* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
  if (const double* d = std::get_if<double>(&value)) {
    if (std::isfinite(*d)) return detail::PlainDecimalText(*d);
  }
  TypeMismatch();
}

bool VariantToBool(const platform::Variant& value) {
  if (const bool* b = std::get_if<bool>(&value)) return *b;
  if (const std::string* s = std::get_if<std::string>(&value)) {
    // Text matches "True" or "False" in any letter case. Other text, such as "0" or "-1", is read
    // as a number, where only zero is false.
    if (platform::EqualsIgnoreCase(*s, "True")) return true;
    if (platform::EqualsIgnoreCase(*s, "False")) return false;
  }
  // DateTime is refused here, before the numeric fallback; an empty value converts to 0.0 and so
  // to false.
  if (std::holds_alternative<platform::DateTime>(value)) TypeMismatch();
  return VariantToDouble(value) != 0.0;
}

// An accessor of the properties that report their own failures.
template <class T>
T Get(const char* property, const T& member) {
  // Returns a copy of the member; after a failure the caller gets T{}, such as an empty string,
  // false, 0 or a null pointer.
  return RunProcedure({property, kModule, Role::Top}, T{}, [&]() -> T { return member; });
}

template <class T, class V>
void Set(const char* property, T& member, V&& value) {
  RunProcedure({property, kModule, Role::Top}, [&] { member = std::forward<V>(value); });
}

}  // namespace

// Reads the first two dot-separated parts as whole numbers: "9.2" and "10.0" give true, and
// "9.1.5" gives false because only 9 and 1 are compared. Text that splits into fewer than two
// parts, or whose first two parts do not parse, gives false. ToLong rounds a fractional part and
// raises Overflow for one beyond the 32-bit range.
bool VersionIs92OrLater(const std::string& versionText) {
  std::vector<std::string> parts;
  aml_func_mod::ParseString(versionText, parts, '.');
  if (parts.size() < 2) return false;
  const auto major = platform::ParseStrictNumber(parts[0]);
  const auto minor = platform::ParseStrictNumber(parts[1]);
  if (!major || !minor) return false;
  const std::int32_t majorVersion = ToLong(*major);
  const std::int32_t minorVersion = ToLong(*minor);
  return majorVersion > 9 || (majorVersion == 9 && minorVersion >= 2);
}

// ---- Extension ----

std::string clsExtension::Name() {
  return RunProcedure({"IExtension_Name", kModule, Role::Top}, std::string(),
                      [] { return std::string(kExtensionName); });
}

void clsExtension::Startup(std::shared_ptr<platform::Application> /*initializationData*/) {
  RunProcedure({"IExtension_Startup", kModule, Role::Top}, [&] {
    // Cleared first so that, if the version query or its parsing raises, the flag is false rather
    // than left over from before.
    isVersion92_ = false;
    isVersion92_ = VersionIs92OrLater(aml_func_mod::ReturnArcGISVersion());
  });
}

void clsExtension::Shutdown() {
  // Only the object references are released; the text, number and flag settings stay as they are,
  // so a later Save still writes them.
  RunProcedure({"IExtension_Shutdown", kModule, Role::Top}, [&] {
    selectedLayer_ = nullptr;
    selectedFeatureClass_ = nullptr;
    selectedFields_ = nullptr;
    geometryOptions_ = nullptr;
    selectedPointLayer_ = nullptr;
    geoCentricReturn_ = nullptr;
    boundaryWrapReturn_ = nullptr;
    layerFieldsReturn_ = nullptr;
  });
}

// ---- PersistVariant ----

std::string clsExtension::ID() {
  return RunProcedure({"IPersistVariant_ID", kModule, Role::Top}, std::string(),
                      [] { return std::string(kExtensionUid); });
}

void clsExtension::Save(platform::VariantStream& stream) {
  RunProcedure({"IPersistVariant_Save", kModule, Role::Top}, [&] {
    // The check comes before the increment and before any Write, so at the largest count Save
    // raises Overflow and writes nothing.
    if (numTimesSaved_ == std::numeric_limits<std::int32_t>::max())
      platform::Raise(platform::ErrorNumber::Overflow, "Overflow");
    ++numTimesSaved_;
    // Thirteen values are written in this order, and Load reads them back in the same order;
    // adding, removing or reordering one needs the same change in both.
    stream.Write(kStoredFormatVersion);
    stream.Write(numTimesSaved_);
    stream.Write(directoryPath_);
    stream.Write(newShapefileLocation_);
    stream.Write(progressDialogSetExpanded_);
    stream.Write(progressDialogAutoClose_);
    stream.Write(longitudeShift_);
    stream.Write(longitudeWrapOption_);
    stream.Write(customBoundaryWest_);
    stream.Write(customBoundaryNorth_);
    stream.Write(customBoundaryEast_);
    stream.Write(customBoundarySouth_);
    stream.Write(directoryType_);
  });
}

void clsExtension::Load(platform::VariantStream& stream) {
  RunProcedure({"IPersistVariant_Load", kModule, Role::Top}, [&] {
    // The stored format version goes into formatVersion_, not back into kStoredFormatVersion.
    formatVersion_ = VariantToDouble(stream.Read());
    // A conversion that raises stops Load at that value: the fields before it already hold the
    // loaded values, and the later ones keep their previous values.
    numTimesSaved_ = VariantToLong(stream.Read());
    directoryPath_ = VariantToText(stream.Read());
    newShapefileLocation_ = VariantToText(stream.Read());
    progressDialogSetExpanded_ = VariantToBool(stream.Read());
    progressDialogAutoClose_ = VariantToBool(stream.Read());
    longitudeShift_ = VariantToDouble(stream.Read());
    longitudeWrapOption_ = VariantToLong(stream.Read());
    customBoundaryWest_ = VariantToDouble(stream.Read());
    customBoundaryNorth_ = VariantToDouble(stream.Read());
    customBoundaryEast_ = VariantToDouble(stream.Read());
    customBoundarySouth_ = VariantToDouble(stream.Read());
    directoryType_ = VariantToText(stream.Read());
  });
}

// ---- Properties that report their own failures ----

std::string clsExtension::ReportOfAnalysis() { return Get("ReportOfAnalysis", reportOfAnalysis_); }
void clsExtension::SetReportOfAnalysis(const std::string& value) {
  Set("ReportOfAnalysis", reportOfAnalysis_, value);
}
FeatureLayerRef clsExtension::SelectedLayer() { return Get("SelectedLayer", selectedLayer_); }
void clsExtension::SetSelectedLayer(FeatureLayerRef value) {
  Set("SelectedLayer", selectedLayer_, std::move(value));
}
std::string clsExtension::DirectoryPath() { return Get("DirectoryPath", directoryPath_); }
void clsExtension::SetDirectoryPath(const std::string& value) {
  Set("DirectoryPath", directoryPath_, value);
}
std::string clsExtension::FieldName() { return Get("FieldName", fieldName_); }
void clsExtension::SetFieldName(const std::string& value) { Set("FieldName", fieldName_, value); }
std::string clsExtension::AttributeFieldName() {
  return Get("AttributeFieldName", attributeFieldName_);
}
void clsExtension::SetAttributeFieldName(const std::string& value) {
  Set("AttributeFieldName", attributeFieldName_, value);
}
bool clsExtension::ShouldContinue() { return Get("ShouldContinue", shouldContinue_); }
void clsExtension::SetShouldContinue(bool value) { Set("ShouldContinue", shouldContinue_, value); }
bool clsExtension::DoAllRecords() { return Get("DoAllRecords", doAllRecords_); }
void clsExtension::SetDoAllRecords(bool value) { Set("DoAllRecords", doAllRecords_, value); }
std::shared_ptr<quillon::SelectedFields> clsExtension::SelectedFields() {
  return Get("SelectedFields", selectedFields_);
}
void clsExtension::SetSelectedFields(std::shared_ptr<quillon::SelectedFields> value) {
  Set("SelectedFields", selectedFields_, std::move(value));
}
platform::FeatureClassPtr clsExtension::SelectedFeatureClass() {
  return Get("SelectedFeatureClass", selectedFeatureClass_);
}
void clsExtension::SetSelectedFeatureClass(platform::FeatureClassPtr value) {
  Set("SelectedFeatureClass", selectedFeatureClass_, std::move(value));
}
std::string clsExtension::NewShapefileLocation() {
  return Get("NewShapefileLocation", newShapefileLocation_);
}
void clsExtension::SetNewShapefileLocation(const std::string& value) {
  Set("NewShapefileLocation", newShapefileLocation_, value);
}
std::shared_ptr<quillon::GeometryOptions> clsExtension::GeometryOptions() {
  return Get("GeometryOptions", geometryOptions_);
}
void clsExtension::SetGeometryOptions(std::shared_ptr<quillon::GeometryOptions> value) {
  Set("GeometryOptions", geometryOptions_, std::move(value));
}
bool clsExtension::ProgressDialogAutoClose() {
  return Get("ProgressDialogAutoClose", progressDialogAutoClose_);
}
void clsExtension::SetProgressDialogAutoClose(bool value) {
  Set("ProgressDialogAutoClose", progressDialogAutoClose_, value);
}
bool clsExtension::ProgressDialogSetExpanded() {
  return Get("ProgressDialogSetExpanded", progressDialogSetExpanded_);
}
void clsExtension::SetProgressDialogSetExpanded(bool value) {
  Set("ProgressDialogSetExpanded", progressDialogSetExpanded_, value);
}
std::int32_t clsExtension::AnalysisRecordCount() {
  return Get("AnalysisRecordCount", analysisRecordCount_);
}
void clsExtension::SetAnalysisRecordCount(std::int32_t value) {
  Set("AnalysisRecordCount", analysisRecordCount_, value);
}
// There is no setter; the flag changes only in Startup.
bool clsExtension::IsVersion92() { return Get("IsVersion92", isVersion92_); }
double clsExtension::BuildClusterTolerance() {
  return Get("BuildClusterTolerance", buildClusterTolerance_);
}
void clsExtension::SetBuildClusterTolerance(double value) {
  Set("BuildClusterTolerance", buildClusterTolerance_, value);
}
bool clsExtension::BuildShouldTransferLabels() {
  return Get("BuildShouldTransferLabels", buildShouldTransferLabels_);
}
void clsExtension::SetBuildShouldTransferLabels(bool value) {
  Set("BuildShouldTransferLabels", buildShouldTransferLabels_, value);
}
bool clsExtension::BuildUseAllLabelPoints() {
  return Get("BuildUseAllLabelPoints", buildUseAllLabelPoints_);
}
void clsExtension::SetBuildUseAllLabelPoints(bool value) {
  Set("BuildUseAllLabelPoints", buildUseAllLabelPoints_, value);
}
bool clsExtension::BuildUseFirstLabelPoint() {
  return Get("BuildUseFirstLabelPoint", buildUseFirstLabelPoint_);
}
void clsExtension::SetBuildUseFirstLabelPoint(bool value) {
  Set("BuildUseFirstLabelPoint", buildUseFirstLabelPoint_, value);
}
FeatureLayerRef clsExtension::SelectedPointLayer() {
  return Get("SelectedPointLayer", selectedPointLayer_);
}
void clsExtension::SetSelectedPointLayer(FeatureLayerRef value) {
  Set("SelectedPointLayer", selectedPointLayer_, std::move(value));
}
// The count of Saves, as last written by Save or read by Load.
std::int32_t clsExtension::GetNumTimesSaved() { return Get("GetNumTimesSaved", numTimesSaved_); }

std::shared_ptr<clsExtension> FindQuillonExtension(const platform::Application& application) {
  // Gives null when FindExtension returns null or when the extension it returns is not a
  // clsExtension.
  return std::dynamic_pointer_cast<clsExtension>(application.FindExtension(kExtensionUid));
}

std::string clsExtension::LibraryFolder() const {
  // An empty libraryFolder_ means no folder was set, so the library-wide quillon::LibraryFolder()
  // answers instead.
  return libraryFolder_.empty() ? quillon::LibraryFolder() : libraryFolder_;
}

std::string ExtensionLibraryFolder(const std::shared_ptr<platform::Application>& application) {
  // Falls back to the library-wide folder both when no application is given and when the extension
  // is not found.
  if (application) {
    if (const auto extension = FindQuillonExtension(*application))
      return extension->LibraryFolder();
  }
  return quillon::LibraryFolder();
}

}  // namespace quillon
