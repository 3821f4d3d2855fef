// Module MyGeneralOperations, output feature class creation: every new dataset a tool writes
// is made by CreateGeneralFeatureClass, which settles where the class goes (the caller's path
// and name, or the catalog save dialog), asks before replacing an existing class, and creates
// the class in a shapefile folder, a file or personal geodatabase, or a feature dataset
// through one of the three creators below.
//
// Output kinds travel as the catalog's category texts (platform/ui/CatalogSaveDialog.h):
// "Shapefile" and "Folder" make a shapefile; the four "File Geodatabase ..." texts a file
// geodatabase class; the four "Personal Geodatabase ..." texts a personal geodatabase class
// (which this platform cannot write: the creation is refused with a report). A caller's
// OutputWorkspaceType maps 1 to "Shapefile", 2 to "File Geodatabase Feature Class" and 4 to
// "Personal Geodatabase Feature Class"; other codes are refused. Category texts compare
// exactly. Paths use "/": a shapefile path given by the caller gets a trailing "/" (and keeps
// it), and the workspace path opened loses one trailing "/" (or "\").
//
// Failures: all four operations are top procedures of module "MyGeneralOperations": an
// unexpected failure (a workspace that does not open, a missing feature dataset, a refused
// delete, a class the workspace refuses to create) is shown in the error dialog and the
// operation returns no object (nullptr). A creator reports its own failure, and
// CreateGeneralFeatureClass then returns nullptr without a second report. After nullptr,
// nothing has been created (a half-made class is removed again), and nothing deleted except a
// class the user agreed to overwrite. A run never overwrites its own input (ProtectedInputs).
// Message boxes and the catalog save dialog are the application's (UiServices).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geodatabase/Geodatabase.h"
#include "platform/geometry/Geometry.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/util/MyGeneralOperations_Module.h"

namespace platform {
struct UiServices;
}

namespace quillon::MyGeneralOperations {

// ---- Messages and titles ----
inline constexpr const char* kOverwriteTitle = "Feature Class Already Exists:";
inline constexpr const char* kInvalidOutputTypeTitle = "Invalid Output Type:";
inline constexpr const char* kFailedToCreateTitle = "Failed to Create Feature Class:";
inline constexpr const char* kSaveDialogButtonCaption = "Enter";

// ---- Protected inputs ----

// What tells one dataset from another: "<workspace path>\n<name>", the path canonical (symbolic
// links, "." and ".." resolved, no trailing "/"), the name in folded letter case without a
// trailing ".shp". Two paths and names with the same key name the same dataset.
std::string DatasetKey(const std::string& workspacePath, const std::string& name);

// The input datasets of a run, which no output of that run may overwrite or delete; the run
// makes the list and hands it to CreateGeneralFeatureClass. A dataset is known by its
// workspace's path (canonical: symbolic links, "." and ".." resolved, no trailing "/") and its
// name, letter case ignored and a trailing ".shp" ignored. Null entries are ignored.
class ProtectedInputs {
 public:
  ProtectedInputs() = default;
  ProtectedInputs(std::initializer_list<std::shared_ptr<const platform::Dataset>> inputs);
  explicit ProtectedInputs(const std::vector<std::shared_ptr<const platform::Dataset>>& inputs);

  void Add(const std::shared_ptr<const platform::Dataset>& input);
  // Whether the dataset named `name` in the workspace at workspacePath is in the list.
  bool IsProtected(const std::string& workspacePath, const std::string& name) const;

 private:
  std::vector<std::string> keys_;
};

// Whether the shapes of a new class carry Z values and measures (M). Classes are made without
// both unless a caller asks (the planetary tools copy a class with the input's own).
struct VertexValues {
  bool hasZ = false;
  bool hasM = false;
};

// ---- Building blocks, exposed for the callers' and the tests' use ----

// The grid size of a new geodatabase class: 100 unless pExtent is given and not empty and
// lngFeatureCount is 1 or more; then sqrt(W * H / (lngFeatureCount / 200)) with W, H the
// extent's width and height, no larger than W and then no larger than H. (1000 x 500 with 100
// features: 500; 100000 x 50000 with 1000 features: 31622.776601683792.) A width or height of
// 0 gives 0.
double GDBGridSize(const platform::Envelope* pExtent, std::int32_t lngFeatureCount);

// baseName, or, while a field of pFields has exactly that name (letter case matters), the first
// width - d characters of baseName followed by the counter 2, 3, ... of d digits. ("Object_ID",
// width 11: Object_ID2 .. Object_ID9, Object_ID10 .. Object_ID99, Object_I100; "Unique_ID",
// width 10: Unique_ID2 .. Unique_ID9, Unique_I10 .. Unique_I99, Unique_100.)
std::string UniqueSystemFieldName(const std::string& baseName, std::int32_t width,
                                  const std::vector<platform::Field>* pFields);

// The class identity text of a feature type (host codes), which may also change the geometry
// type: 1 simple "esriGeoDatabase.Feature" (geodatabase creator: line 13 becomes polyline 3;
// the feature-dataset creator keeps a line), 7 simple junction
// "esriGeoDatabase.SimpleJunctionFeature" (becomes point), 8 simple edge
// "esriGeoDatabase.SimpleEdgeFeature" (becomes polyline), 9 complex junction
// "esriGeoDatabase.ComplexJunctionFeature", 10 complex edge "esriGeoDatabase.ComplexEdgeFeature"
// (becomes polyline); std::nullopt for 11 (annotation: no class is made, no object, no
// report); empty text for any other code. This platform's workspaces make simple features only
// and take no class identity: the identity is settled but not handed over, and a feature type
// other than 1 is refused by the workspace with a report.
std::optional<std::string> ClassIdentityForFeatureType(std::int32_t lngFeatureType);

// ---- The creators ----

// A geodatabase class named strName in the workspace. Its fields, in order: "Shape" (alias
// "geometry", the geometry definition: the geometry type, grid count 1, the grid size of
// GDBGridSize, no M, no Z, the caller's spatial reference), the object-ID field "Object_ID"
// (alias "object identifier") made unique against the caller's field names
// (UniqueSystemFieldName, width 11), then the caller's fields; the shape field named to the
// workspace is the last field of type Geometry in that list. No workspace or an empty name:
// nullptr at once. pCLSID null: the identity is filled from lngFeatureType (11: nullptr at once)
// and the geometry type changes as the feature type asks (the caller's variable then holds the
// new one); a caller-given identity leaves the geometry type alone. pExtent and lngFeatureCount
// give the grid size.
platform::FeatureClassPtr CreateGDBFeatureClass(
    const platform::WorkspacePtr& pFeatureWorkspace, const std::string& strName,
    std::int32_t lngFeatureType, const platform::SpatialReferencePtr& pSpatialReference,
    platform::GeometryType& lngGeometryType, const std::vector<platform::Field>* pFields,
    const std::string* pCLSID, const platform::Envelope* pExtent, std::int32_t lngFeatureCount,
    VertexValues vertexValues = {});

// A shapefile strName in the folder strFolder. Its fields, in order: "Shape" (geometry type and
// spatial reference only), then, with booAddUniqueID, "Unique_ID" (long integer, precision 8) made
// unique (width 10), then the caller's fields. A folder ending in ".shp" becomes its folder
// (ReturnDir, with a trailing "/"); a name ending in ".shp" loses those four characters (both
// written back). A folder that does not exist: the message "Unable to create Feature Class:" CRLF
// folder " is not a valid workspace..." titled "Failed to Create Feature Class:" (OK) and nullptr.
// An existing shapefile of that name is not looked for (the workspace refuses it).
platform::FeatureClassPtr CreateShapefileFeatureClass(
    const platform::UiServices& services, std::string& strFolder, std::string& strName,
    const platform::SpatialReferencePtr& pSpatialReference, platform::GeometryType lngGeometryType,
    const std::vector<platform::Field>* pFields, bool booAddUniqueID,
    VertexValues vertexValues = {});

// A class named strName inside the feature dataset. Its fields, in order: "Shape" (alias
// "geometry", grid count 1, grid size 10, 2 average points, no M, no Z, no spatial reference of its
// own: the class takes the dataset's), "Object_ID" as it stands, then the caller's fields. No
// dataset or an empty name: nullptr at once. Feature types as CreateGDBFeatureClass, except that a
// line stays a line for feature type 1.
platform::FeatureClassPtr CreateDatasetFeatureClass(
    const platform::FeatureDatasetPtr& pFeatureDataset, const std::string& strName,
    std::int32_t lngFeatureType, platform::GeometryType& lngGeometryType,
    const std::vector<platform::Field>* pFields, const std::string* pCLSID,
    VertexValues vertexValues = {});

// ---- The general operation ----

// The new feature class, or nullptr when nothing was created. Works in passes; each settles a
// location, looks for an existing class of the output name there, and the class is created
// once none exists (or it has just been deleted). A pass, in this order:
// - The location: with strPath and strName both non-empty, lngOutputType decides (1: strName
//   becomes SetExtension(strName, "shp") and strPath gets a trailing "/", both written back;
//   2 and 4 as in the head of this file; any other: the message "PROBLEM:  This function can
//   only create shapefiles, file geodatabase feature classes, or " CRLF "personal geodatabase
//   feature classes.  Bailing out..." titled "Invalid Output Type:", nullptr), with
//   booInFeatureDataset and strFeatureDatasetName. Otherwise the catalog save dialog (title
//   strDialogTitle, caption "Enter", no multi-selection, the feature-class filter as
//   default): cancel gives nullptr silently; else the location's full name (a dataset: its
//   workspace's path) and category, and the typed name. The chosen location decides whether
//   the class goes into a feature dataset: a feature dataset puts it there, any other choice
//   into the chosen workspace itself (a stale flag from the caller or an earlier pass is
//   cleared). The choice is not written back to strPath and strName.
// - A category not in the head of this file: "Unexpected Feature Class Type (" category
//   ")!  Need to write new code for this..." (OK, no title), nullptr.
// - The workspace path loses one trailing "/" or "\"; the workspace is opened (a shapefile
//   folder that does not exist is left to the creator's message), and the feature dataset
//   when the class goes into one.
// - When a class or table of the output name exists there: if protectedInputs holds it, the
//   message "The Feature Class '" display name "' is the input of this tool and cannot be
//   overwritten.  Please choose another name..." (title "Feature Class Already Exists:", OK)
//   and then as for No; else the question "The Feature Class '" display name "' already
//   exists!  Do you wish to overwrite it?" (same title, Yes/No). Yes deletes it (a new pass
//   when it is still there); No empties strName, so the next pass shows the save dialog. The
//   display name is the output name, or for a geodatabase class in a feature dataset
//   "<dataset>:<name>" ("Roads:Streets").
// Then the creation: in a feature dataset CreateDatasetFeatureClass (feature type 1); a
// shapefile category CreateShapefileFeatureClass; otherwise CreateGDBFeatureClass (feature type
// 1, pExtent, lngFeatureCount). lngGeometryType may come back changed (13 becomes 3).
platform::FeatureClassPtr CreateGeneralFeatureClass(
    const platform::UiServices& services, const ProtectedInputs& protectedInputs,
    platform::GeometryType& lngGeometryType, const platform::SpatialReferencePtr& pSpatialReference,
    std::string& strPath, std::string& strName, std::int32_t lngOutputType,
    const std::vector<platform::Field>* pFields, const std::string& strDialogTitle,
    bool booInFeatureDataset, const std::string& strFeatureDatasetName, bool booAddUniqueID,
    const platform::Envelope* pExtent, std::int32_t lngFeatureCount,
    VertexValues vertexValues = {});

}  // namespace quillon::MyGeneralOperations
