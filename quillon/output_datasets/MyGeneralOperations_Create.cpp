/*
 * Creates output feature classes as shapefiles, file or personal geodatabase classes, or classes
 * inside a feature dataset. CreateGeneralFeatureClass settles the location from the caller's path
 * and name or from a save dialog, maps its catalog category to a kind, opens the workspace and
 * resolves a name clash by refusing protected inputs or asking before overwriting, then hands off
 * to one of the three creators. Each creator builds a GeometryDef and a field list and calls
 * CreateWithoutLeftovers, which removes anything newly left behind when creation fails. DatasetKey
 * normalises a workspace path and class name, so ProtectedInputs can compare locations regardless
 * of trailing separators, the case of the name or a ".shp" ending.
 */
#include "quillon/output_datasets/MyGeneralOperations_Create.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <system_error>

#include "platform/core/Containers.h"
#include "platform/core/Error.h"
#include "platform/framework/UiServices.h"
#include "quillon/errors/ErrorHandling.h"
#include "quillon/output_datasets/MyGeneralOperations_Workspaces.h"
#include "quillon/util/aml_func_mod.h"

namespace quillon::MyGeneralOperations {
namespace {

using ErrorHandling::kCrLf;
using ErrorHandling::Role;
using ErrorHandling::RunProcedure;

// Case-sensitive; callers that need case-insensitive matching fold the text first.
bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

// Example: "/data/out/" and "Roads.SHP" give the path "/data/out" (or its canonical form when
// weakly_canonical succeeds and is non-empty) and the name "roads", joined by a newline. Only the
// name is case-folded, not the path, and a single-character path such as "/" keeps its separator.
std::string DatasetKey(const std::string& workspacePath, const std::string& name) {
  std::string path = workspacePath;
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
  if (!error && !canonical.empty()) path = canonical.string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::string folded = platform::FoldCase(name);
  if (EndsWith(folded, ".shp")) folded.resize(folded.size() - 4);
  return path + "\n" + folded;
}

namespace {

// ---- Feature types ----

// The geometry type a feature type asks for; lineBecomesPolyline for the geodatabase creator.
platform::GeometryType GeometryForFeatureType(std::int32_t featureType,
                                              platform::GeometryType geometryType,
                                              bool lineBecomesPolyline) {
  // Feature type 1 keeps the given type, except that Line becomes Polyline when
  // lineBecomesPolyline is set; 7 becomes Point, 8 and 10 become Polyline, and any other type
  // leaves the given type unchanged.
  switch (featureType) {
    case 1:
      if (lineBecomesPolyline && geometryType == platform::GeometryType::Line)
        return platform::GeometryType::Polyline;
      return geometryType;
    case 7:
      return platform::GeometryType::Point;
    case 8:
    case 10:
      return platform::GeometryType::Polyline;
    default:
      return geometryType;
  }
}

// The shape field named to the workspace: the last field of type Geometry.
std::string ShapeFieldName(const platform::Fields& fields) {
  // The loop keeps the last geometry field it sees, so a geometry field among the caller's fields
  // would take the place of "Shape".
  std::string name;
  for (std::int32_t index = 0; index < fields.FieldCount(); ++index)
    if (fields.Field(index).Type() == platform::FieldType::Geometry)
      name = fields.Field(index).Name();
  return name;
}

void AddCallerFields(platform::Fields& fields, const std::vector<platform::Field>* pFields) {
  // A null list means no extra fields.
  if (pFields == nullptr) return;
  for (const platform::Field& field : *pFields) fields.AddField(field);
}

// The fields of a new geodatabase class: "Shape" (alias "geometry") with geometryDef, the OID
// field objectIdName (alias "object identifier"), then the caller's fields.
platform::Fields GeodatabaseClassFields(const platform::GeometryDef& geometryDef,
                                        const std::string& objectIdName,
                                        const std::vector<platform::Field>* pFields) {
  // Field order is Shape, then the OID field, then the caller's fields in their given order.
  platform::Fields fields;
  platform::Field shape("Shape", platform::FieldType::Geometry);
  shape.SetAliasName("geometry");
  shape.SetGeometryDefinition(geometryDef);
  fields.AddField(shape);
  platform::Field objectId(objectIdName, platform::FieldType::OID);
  objectId.SetAliasName("object identifier");
  fields.AddField(objectId);
  AddCallerFields(fields, pFields);
  return fields;
}

// The files of the folder whose name, up to its first ".", is `stem` (letter case ignored):
// the parts of a shapefile of that name.
std::set<std::string> ShapefileParts(const std::string& folder, const std::string& stem) {
  // Example: with stem "roads", "Roads.shp", "roads.dbf" and "ROADS.shp.xml" all match, while
  // "roads_v2.shp" and files without a dot do not. A directory error ends the scan with whatever
  // was found up to that point.
  std::set<std::string> parts;
  std::error_code error;
  const std::string folded = platform::FoldCase(stem);
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string file = it->path().filename().string();
    const std::size_t dot = file.find('.');
    if (dot != std::string::npos && platform::FoldCase(file.substr(0, dot)) == folded)
      parts.insert(it->path().string());
  }
  return parts;
}

// Runs create. When it fails (or makes nothing), whatever it left of a class named `name` that
// was not in the workspace before is removed again, and the failure goes on.
platform::FeatureClassPtr CreateWithoutLeftovers(
    const platform::WorkspacePtr& workspace, const std::string& name,
    const std::function<platform::FeatureClassPtr()>& create) {
  // Both the existence check and the part listing are taken before create runs, so cleanup removes
  // only what this attempt added.
  const bool existedBefore = CheckIfFeatureClassExists(workspace, name);
  const bool shapefiles = workspace->Type() == platform::WorkspaceType::Shapefile;
  std::string stem = name;
  if (EndsWith(platform::FoldCase(stem), ".shp")) stem.resize(stem.size() - 4);
  // An empty stem (for a name that is just ".shp") skips the file scan entirely rather than
  // matching files by an empty prefix.
  const bool scanParts = shapefiles && !stem.empty();
  const std::set<std::string> partsBefore =
      scanParts ? ShapefileParts(workspace->PathName(), stem) : std::set<std::string>{};
  try {
    platform::FeatureClassPtr created = create();
    if (!created)
      platform::Raise(
          platform::ErrorNumber::Automation,
          "The feature class '" + name + "' could not be created in " + workspace->PathName());
    return created;
  } catch (...) {
    // The class is deleted only when it did not exist before; a failure while deleting is
    // swallowed so the original error is the one rethrown.
    if (!existedBefore && CheckIfFeatureClassExists(workspace, name)) {
      try {
        workspace->OpenTable(name)->Delete();
      } catch (...) {
      }
    }
    if (scanParts) {
      for (const std::string& part : ShapefileParts(workspace->PathName(), stem)) {
        // Only files absent from the earlier listing are removed; removal errors go into the
        // error_code and are ignored.
        if (partsBefore.count(part) == 0) {
          std::error_code error;
          std::filesystem::remove(part, error);
        }
      }
    }
    // Rethrows the original failure, including the one raised for a null result.
    throw;
  }
}

// ---- The general operation: its kinds ----

enum class OutputKind { Shapefile, FileGeodatabase, PersonalGeodatabase };

// A plain folder counts as a shapefile location; an unlisted category yields no kind, and the
// caller reports it.
std::optional<OutputKind> KindOfCategory(const std::string& category) {
  namespace c = platform::CatalogCategory;
  if (category == c::kShapefile || category == c::kFolder) return OutputKind::Shapefile;
  if (category == c::kFileGdbFeatureClass || category == c::kFileGdbRasterCatalog ||
      category == c::kFileGdb || category == c::kFileGdbFeatureDataset)
    return OutputKind::FileGeodatabase;
  if (category == c::kPersonalGdbFeatureClass || category == c::kPersonalGdbRasterCatalog ||
      category == c::kPersonalGdb || category == c::kPersonalGdbFeatureDataset)
    return OutputKind::PersonalGeodatabase;
  return std::nullopt;
}

platform::WorkspaceType WorkspaceTypeOf(OutputKind kind) {
  switch (kind) {
    case OutputKind::Shapefile:
      return platform::WorkspaceType::Shapefile;
    case OutputKind::FileGeodatabase:
      return platform::WorkspaceType::FileGeodatabase;
    case OutputKind::PersonalGeodatabase:
      return platform::WorkspaceType::PersonalGeodatabase;
  }
  // Reached only for a value outside the three enumerators.
  return platform::WorkspaceType::Shapefile;
}

// Where the output goes, as one pass settles it.
struct OutputLocation {
  std::string workspacePath;
  std::string outputName;
  std::string category;
  bool inFeatureDataset = false;
  std::string featureDatasetName;
};

}  // namespace

// ---- ProtectedInputs ----

ProtectedInputs::ProtectedInputs(
    std::initializer_list<std::shared_ptr<const platform::Dataset>> inputs) {
  // Null inputs are skipped by Add.
  for (const auto& input : inputs) Add(input);
}

ProtectedInputs::ProtectedInputs(
    const std::vector<std::shared_ptr<const platform::Dataset>>& inputs) {
  for (const auto& input : inputs) Add(input);
}

void ProtectedInputs::Add(const std::shared_ptr<const platform::Dataset>& input) {
  if (!input) return;
  const auto workspace = input->Workspace();
  // A dataset without a workspace is keyed with an empty path.
  keys_.push_back(DatasetKey(workspace ? workspace->PathName() : std::string(), input->Name()));
}

bool ProtectedInputs::IsProtected(const std::string& workspacePath, const std::string& name) const {
  // Linear search over the stored keys, comparing the normalised key of the queried location.
  return std::find(keys_.begin(), keys_.end(), DatasetKey(workspacePath, name)) != keys_.end();
}

// ---- Building blocks ----

double GDBGridSize(const platform::Envelope* pExtent, std::int32_t lngFeatureCount) {
  // Returns 100 when there is no extent, the count is below 1 or the extent is empty.
  if (pExtent == nullptr || lngFeatureCount < 1 || pExtent->IsEmpty()) return 100.0;
  const double width = pExtent->Width();
  const double height = pExtent->Height();
  // Example: a 1000 by 1000 extent with 20000 features gives sqrt(1000000 / 100) = 100. With 10
  // features it gives sqrt(1000000 / 0.05), about 4472, which is then capped to 1000 by the width
  // and height.
  double size = std::sqrt(width * height / (static_cast<double>(lngFeatureCount) / 200.0));
  if (size > width) size = width;
  if (size > height) size = height;
  return size;
}

// Example: "Object_ID" with width 11 becomes "Object_ID2", then "Object_ID3", while the name is
// taken. "Unique_ID" with width 10 becomes "Unique_ID2" and, at counter 10, "Unique_I10", because
// digits replace the tail to stay within the width. A null list or a free base name returns the
// base unchanged; the comparison is case-sensitive.
std::string UniqueSystemFieldName(const std::string& baseName, std::int32_t width,
                                  const std::vector<platform::Field>* pFields) {
  const auto taken = [&](const std::string& candidate) {
    if (pFields == nullptr) return false;
    return std::any_of(pFields->begin(), pFields->end(),
                       [&](const platform::Field& field) { return field.Name() == candidate; });
  };
  std::string name = baseName;
  for (long long counter = 1; taken(name);) {
    ++counter;
    const std::string digits = std::to_string(counter);
    const long long keep = std::max<long long>(0, width - static_cast<long long>(digits.size()));
    name = baseName.substr(0, static_cast<std::size_t>(keep)) + digits;
  }
  return name;
}

// Types 1, 7, 8, 9 and 10 each map to an identity string, 11 maps to no value, and any other type
// maps to an empty string. The creators test only whether a value is present, so only 11 stops
// them.
std::optional<std::string> ClassIdentityForFeatureType(std::int32_t lngFeatureType) {
  switch (lngFeatureType) {
    case 1:
      return std::string("esriGeoDatabase.Feature");
    case 7:
      return std::string("esriGeoDatabase.SimpleJunctionFeature");
    case 8:
      return std::string("esriGeoDatabase.SimpleEdgeFeature");
    case 9:
      return std::string("esriGeoDatabase.ComplexJunctionFeature");
    case 10:
      return std::string("esriGeoDatabase.ComplexEdgeFeature");
    case 11:
      return std::nullopt;
    default:
      return std::string();
  }
}

// ---- The creators ----

platform::FeatureClassPtr CreateGDBFeatureClass(
    const platform::WorkspacePtr& pFeatureWorkspace, const std::string& strName,
    std::int32_t lngFeatureType, const platform::SpatialReferencePtr& pSpatialReference,
    platform::GeometryType& lngGeometryType, const std::vector<platform::Field>* pFields,
    const std::string* pCLSID, const platform::Envelope* pExtent, std::int32_t lngFeatureCount,
    VertexValues vertexValues) {
  return RunProcedure(
      {"CreateGDBFeatureClass", kModule, Role::Top}, nullptr, [&]() -> platform::FeatureClassPtr {
        // A null workspace or an empty name returns null without touching the workspace.
        if (!pFeatureWorkspace || strName.empty()) return nullptr;
        // The class identity (and the geometry type it implies) when the caller gave none. The
        // workspace takes no identity; it makes simple features only.
        if (pCLSID == nullptr) {
          // The geometry type is derived from the feature type only when no identity is given, and
          // the result is written back through the caller's reference.
          if (!ClassIdentityForFeatureType(lngFeatureType)) return nullptr;
          lngGeometryType = GeometryForFeatureType(lngFeatureType, lngGeometryType, true);
        }

        platform::GeometryDef geometryDef;
        geometryDef.geometryType = lngGeometryType;
        geometryDef.gridCount = 1;
        geometryDef.gridSize = GDBGridSize(pExtent, lngFeatureCount);
        geometryDef.hasM = vertexValues.hasM;
        geometryDef.hasZ = vertexValues.hasZ;
        geometryDef.spatialReference = pSpatialReference;

        // The OID field name is chosen so that it does not clash with any of the caller's field
        // names.
        const platform::Fields fields = GeodatabaseClassFields(
            geometryDef, UniqueSystemFieldName("Object_ID", 11, pFields), pFields);

        const std::string shapeFieldName = ShapeFieldName(fields);
        return CreateWithoutLeftovers(pFeatureWorkspace, strName, [&] {
          return pFeatureWorkspace->CreateFeatureClass(strName, fields, lngFeatureType,
                                                       shapeFieldName);
        });
      });
}

platform::FeatureClassPtr CreateShapefileFeatureClass(
    const platform::UiServices& services, std::string& strFolder, std::string& strName,
    const platform::SpatialReferencePtr& pSpatialReference, platform::GeometryType lngGeometryType,
    const std::vector<platform::Field>* pFields, bool booAddUniqueID, VertexValues vertexValues) {
  return RunProcedure({"CreateShapefileFeatureClass", kModule, Role::Top}, nullptr,
                      [&]() -> platform::FeatureClassPtr {
                        // Both parameters are references, so the caller sees the reduced folder
                        // and the name without ".shp"; the checks are case-sensitive, so ".SHP" is
                        // left as it is.
                        if (EndsWith(strFolder, ".shp"))
                          strFolder = aml_func_mod::ReturnDir(strFolder);
                        if (EndsWith(strName, ".shp")) strName.resize(strName.size() - 4);

                        platform::GeometryDef geometryDef;
                        geometryDef.geometryType = lngGeometryType;
                        geometryDef.spatialReference = pSpatialReference;
                        geometryDef.hasZ = vertexValues.hasZ;
                        geometryDef.hasM = vertexValues.hasM;

                        // A missing folder is reported to the user and nothing is created.
                        if (!aml_func_mod::ExistFileDir(strFolder)) {
                          services.ShowMessage(
                              std::string("Unable to create Feature Class:") + kCrLf + strFolder +
                                  " is not a valid workspace...",
                              kFailedToCreateTitle, platform::MessageBoxButtons::Ok);
                          return nullptr;
                        }
                        const platform::WorkspacePtr workspace =
                            platform::WorkspaceFactory::ForType(platform::WorkspaceType::Shapefile)
                                ->OpenFromFile(strFolder);

                        platform::Fields fields;
                        platform::Field shape("Shape", platform::FieldType::Geometry);
                        shape.SetGeometryDefinition(geometryDef);
                        fields.AddField(shape);
                        // The optional integer ID field of precision 8 sits between Shape and the
                        // caller's fields, and its name avoids the caller's names.
                        if (booAddUniqueID) {
                          platform::Field uniqueId(UniqueSystemFieldName("Unique_ID", 10, pFields),
                                                   platform::FieldType::Integer);
                          uniqueId.SetPrecision(8);
                          fields.AddField(uniqueId);
                        }
                        AddCallerFields(fields, pFields);

                        return CreateWithoutLeftovers(workspace, strName, [&] {
                          // Shapefile classes are created with feature type 1 and the shape field
                          // "Shape".
                          return workspace->CreateFeatureClass(strName, fields, 1, "Shape");
                        });
                      });
}

platform::FeatureClassPtr CreateDatasetFeatureClass(
    const platform::FeatureDatasetPtr& pFeatureDataset, const std::string& strName,
    std::int32_t lngFeatureType, platform::GeometryType& lngGeometryType,
    const std::vector<platform::Field>* pFields, const std::string* pCLSID,
    VertexValues vertexValues) {
  return RunProcedure(
      {"CreateDatasetFeatureClass", kModule, Role::Top}, nullptr,
      [&]() -> platform::FeatureClassPtr {
        if (!pFeatureDataset || strName.empty()) return nullptr;
        if (pCLSID == nullptr) {
          if (!ClassIdentityForFeatureType(lngFeatureType)) return nullptr;
          lngGeometryType = GeometryForFeatureType(lngFeatureType, lngGeometryType, false);
        }

        platform::GeometryDef geometryDef;
        geometryDef.geometryType = lngGeometryType;
        geometryDef.gridCount = 1;
        // The grid size is fixed at 10 here, not derived from an extent and count as in
        // CreateGDBFeatureClass.
        geometryDef.gridSize = 10.0;
        geometryDef.avgNumPoints = 2;
        geometryDef.hasM = vertexValues.hasM;
        geometryDef.hasZ = vertexValues.hasZ;

        const platform::Fields fields = GeodatabaseClassFields(geometryDef, "Object_ID", pFields);

        const std::string shapeFieldName = ShapeFieldName(fields);
        const platform::WorkspacePtr workspace =
            platform::RequireObject(pFeatureDataset->Workspace(), "feature dataset workspace");
        return CreateWithoutLeftovers(workspace, strName, [&] {
          return pFeatureDataset->CreateFeatureClass(strName, fields, lngFeatureType,
                                                     shapeFieldName);
        });
      });
}

// ---- The general operation ----

platform::FeatureClassPtr CreateGeneralFeatureClass(
    const platform::UiServices& services, const ProtectedInputs& protectedInputs,
    platform::GeometryType& lngGeometryType, const platform::SpatialReferencePtr& pSpatialReference,
    std::string& strPath, std::string& strName, std::int32_t lngOutputType,
    const std::vector<platform::Field>* pFields, const std::string& strDialogTitle,
    bool booInFeatureDataset, const std::string& strFeatureDatasetName, bool booAddUniqueID,
    const platform::Envelope* pExtent, std::int32_t lngFeatureCount, VertexValues vertexValues) {
  return RunProcedure(
      {"CreateGeneralFeatureClass", kModule, Role::Top}, nullptr,
      [&]() -> platform::FeatureClassPtr {
        OutputLocation location;
        location.inFeatureDataset = booInFeatureDataset;
        location.featureDatasetName = strFeatureDatasetName;
        OutputKind kind = OutputKind::Shapefile;
        platform::WorkspacePtr workspace;
        platform::FeatureDatasetPtr featureDataset;

        // Each pass settles a location and either breaks when the name is free or overwritten, or
        // clears strName so the next pass goes through the save dialog.
        for (;;) {
          // Settle the location.
          if (!strPath.empty() && !strName.empty()) {
            switch (lngOutputType) {
              case 1:
                // Example for type 1: path "C:/out" and name "roads" become "C:/out/" and
                // "roads.shp" in the caller's variables; the added '/' is taken off again further
                // down. Types 2 and 4 use the name and path as given.
                strName = aml_func_mod::SetExtension(strName, "shp");
                if (strPath.back() != '/') strPath += '/';
                location.category = platform::CatalogCategory::kShapefile;
                break;
              case 2:
                location.category = platform::CatalogCategory::kFileGdbFeatureClass;
                break;
              case 4:
                location.category = platform::CatalogCategory::kPersonalGdbFeatureClass;
                break;
              default:
                services.ShowMessage(
                    std::string(
                        "PROBLEM:  This function can only create shapefiles, file geodatabase "
                        "feature classes, or ") +
                        kCrLf + "personal geodatabase feature classes.  Bailing out...",
                    kInvalidOutputTypeTitle, platform::MessageBoxButtons::Ok);
                return nullptr;
            }
            location.workspacePath = strPath;
            location.outputName = strName;
            location.inFeatureDataset = booInFeatureDataset;
            location.featureDatasetName = strFeatureDatasetName;
          } else {
            const std::shared_ptr<platform::CatalogSaveDialog> dialog =
                services.NewCatalogSaveDialog();
            dialog->AddFilter(platform::kFeatureClassSaveFilterId, true);
            dialog->SetTitle(strDialogTitle);
            dialog->SetAllowMultiSelect(false);
            dialog->SetButtonCaption(kSaveDialogButtonCaption);
            // Cancelling the save dialog ends the whole operation with null.
            if (!dialog->DoModalSave(0)) return nullptr;
            const platform::CatalogLocation chosen = dialog->FinalLocation();
            location.workspacePath = chosen.fullName;
            location.outputName = dialog->Name();
            // Inside a dataset the workspace path is the dataset's workspace, and the
            // feature-dataset flag and name come from the dialog's choice.
            if (chosen.isDataset) {
              location.workspacePath = chosen.datasetWorkspacePath;
              location.inFeatureDataset = chosen.isFeatureDataset;
              location.featureDatasetName =
                  chosen.isFeatureDataset ? chosen.datasetName : std::string();
            } else {
              // Not inside a feature dataset: the class goes into the chosen workspace itself,
              // whatever the caller or an earlier pass said.
              location.inFeatureDataset = false;
              location.featureDatasetName.clear();
            }
            location.category = chosen.category;
          }

          // The kind, by the category.
          const std::optional<OutputKind> categoryKind = KindOfCategory(location.category);
          if (!categoryKind) {
            services.ShowMessage("Unexpected Feature Class Type (" + location.category +
                                     ")!  Need to write new code for this...",
                                 "", platform::MessageBoxButtons::Ok);
            return nullptr;
          }
          kind = *categoryKind;
          // Example: a geodatabase class "Streets" in feature dataset "Roads" is shown to the user
          // as "Roads:Streets".
          const std::string displayName =
              kind != OutputKind::Shapefile && location.inFeatureDataset
                  ? location.featureDatasetName + ":" + location.outputName
                  : location.outputName;

          // One trailing separator off.
          if (!location.workspacePath.empty() &&
              (location.workspacePath.back() == '/' || location.workspacePath.back() == '\\'))
            location.workspacePath.pop_back();

          // Open the workspace (and the feature dataset). A shapefile folder that does not exist
          // has no classes; the shapefile creator tells the user.
          workspace.reset();
          featureDataset.reset();
          // The workspace and dataset are reset on each pass so a later pass never reuses the ones
          // opened for an earlier location.
          if (kind != OutputKind::Shapefile || location.inFeatureDataset ||
              aml_func_mod::ExistFileDir(location.workspacePath)) {
            workspace = platform::WorkspaceFactory::ForType(WorkspaceTypeOf(kind))
                            ->OpenFromFile(location.workspacePath);
            if (location.inFeatureDataset)
              featureDataset = workspace->OpenFeatureDataset(location.featureDatasetName);
          }

          // Is there a class of that name already?
          if (!CheckIfFeatureClassExists(workspace, location.outputName)) break;

          // Never the run's own input; otherwise ask.
          if (protectedInputs.IsProtected(workspace->PathName(), location.outputName)) {
            services.ShowMessage("The Feature Class '" + displayName +
                                     "' is the input of this tool and cannot be overwritten.  "
                                     "Please choose another name...",
                                 kOverwriteTitle, platform::MessageBoxButtons::Ok);
            strName.clear();
            continue;
          }
          const platform::MessageBoxResult answer = services.ShowMessage(
              "The Feature Class '" + displayName +
                  "' already exists!  Do you wish to overwrite it?",
              kOverwriteTitle, platform::MessageBoxButtons::YesNo, platform::MessageBoxIcon::None,
              platform::MessageBoxDefault::Second);
          if (answer == platform::MessageBoxResult::Yes) {
            workspace->OpenTable(location.outputName)->Delete();
            // If the class is still there after the delete, the loop makes another pass instead of
            // creating.
            if (!CheckIfFeatureClassExists(workspace, location.outputName)) break;
          } else {
            // Declining clears the name so the next pass opens the save dialog.
            strName.clear();
          }
        }

        // Create.
        if (location.inFeatureDataset) {
          // A feature-dataset location takes precedence over the kind; these creators run with
          // feature type 1 and no identity, so the geometry type may be normalised and written
          // back to the caller.
          return CreateDatasetFeatureClass(featureDataset, location.outputName, 1, lngGeometryType,
                                           pFields, nullptr, vertexValues);
        } else if (kind == OutputKind::Shapefile) {
          // The shapefile creator receives the location's path and name and may trim them further,
          // for example by dropping ".shp".
          return CreateShapefileFeatureClass(services, location.workspacePath, location.outputName,
                                             pSpatialReference, lngGeometryType, pFields,
                                             booAddUniqueID, vertexValues);
        } else {
          // The extent and feature count are passed only here, where they set the geodatabase grid
          // size.
          return CreateGDBFeatureClass(workspace, location.outputName, 1, pSpatialReference,
                                       lngGeometryType, pFields, nullptr, pExtent, lngFeatureCount,
                                       vertexValues);
        }
      });
}

}  // namespace quillon::MyGeneralOperations
