// Test support for the output-creation, workspace-name and layer-list tests: the shared
// temporary and read-only folders, small datasets written with plain GDAL/OGR calls (no code of
// the data layer involved), plain-OGR read-back of what was written, and a fixture that installs
// the recording error dialog, the scripted message box and scripted catalog save dialogs.
#pragma once

#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/framework/CatalogSaveDialog.h"
#include "support/OgrFixtures.h"
#include "support/RecordingServices.h"
#include "support/TempFolder.h"

namespace quillon::create_test {

using quillon::test::ReadOnlyFolder;
using quillon::test::TempFolder;

// The names of the files in a folder, sorted.
inline std::vector<std::string> FolderListing(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& item : std::filesystem::directory_iterator(folder, error))
    names.push_back(item.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// ---- Writing with plain OGR ----

using quillon::test::EpsgReference;
using quillon::test::WriteShapefile;

// Creates the file geodatabase folder/name (".gdb" included in name) holding, for each
// entry of classes, a point class in EPSG `epsg` (or, for a name starting with "tbl_", a table
// without shape) with a text field "NAME"; a class given as "Dataset/Class" goes into that
// feature dataset.
inline void WriteFileGdb(const std::string& path, const std::vector<std::string>& classes,
                         int epsg = 32633) {
  quillon::test::WriteOgrFixture({.driver = "OpenFileGDB", .path = path});
  for (const std::string& entry : classes) {
    const auto slash = entry.find('/');
    const std::string name = slash == std::string::npos ? entry : entry.substr(slash + 1);
    const bool table = name.rfind("tbl_", 0) == 0;
    quillon::test::OgrFixture fixture{.driver = "OpenFileGDB",
                                      .path = path,
                                      .layer = name,
                                      .type = table ? wkbNone : wkbPoint,
                                      .srs = table ? "" : "EPSG:" + std::to_string(epsg),
                                      .fields = {{.name = "NAME"}}};
    if (slash != std::string::npos)
      fixture.options.push_back("FEATURE_DATASET=" + entry.substr(0, slash));
    quillon::test::WriteOgrFixture(fixture);
  }
}

// ---- Reading back with plain OGR ----

struct ReadField {
  std::string name;
  OGRFieldType type;
  int width;
};

// What plain OGR sees of one layer of a data source.
struct ReadLayer {
  bool found = false;
  OGRwkbGeometryType geometryType = wkbUnknown;
  std::string fidColumn;
  std::string geometryColumn;
  std::vector<ReadField> fields;
  long long featureCount = 0;
  std::string srsWkt;  // empty when the layer has no spatial reference
};

inline ReadLayer ReadBack(const std::string& source, const std::string& layerName) {
  GDALAllRegister();
  ReadLayer result;
  GDALDatasetH dataset =
      GDALOpenEx(source.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
  if (dataset == nullptr) return result;
  OGRLayerH layer = GDALDatasetGetLayerByName(dataset, layerName.c_str());
  if (layer != nullptr) {
    result.found = true;
    result.geometryType = OGR_L_GetGeomType(layer);
    result.fidColumn = OGR_L_GetFIDColumn(layer);
    result.geometryColumn = OGR_L_GetGeometryColumn(layer);
    OGRFeatureDefnH defn = OGR_L_GetLayerDefn(layer);
    for (int i = 0; i < OGR_FD_GetFieldCount(defn); ++i) {
      OGRFieldDefnH field = OGR_FD_GetFieldDefn(defn, i);
      result.fields.push_back(
          {OGR_Fld_GetNameRef(field), OGR_Fld_GetType(field), OGR_Fld_GetWidth(field)});
    }
    result.featureCount = OGR_L_GetFeatureCount(layer, TRUE);
    if (OGRSpatialReferenceH srs = OGR_L_GetSpatialRef(layer)) {
      char* wkt = nullptr;
      OSRExportToWkt(srs, &wkt);
      result.srsWkt = wkt ? wkt : "";
      CPLFree(wkt);
    }
  }
  GDALClose(dataset);
  return result;
}

// The layer names of a data source (empty when it does not open).
inline std::vector<std::string> LayerNames(const std::string& source) {
  GDALAllRegister();
  std::vector<std::string> names;
  GDALDatasetH dataset =
      GDALOpenEx(source.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
  if (dataset == nullptr) return names;
  for (int i = 0; i < GDALDatasetGetLayerCount(dataset); ++i)
    names.push_back(OGR_L_GetName(GDALDatasetGetLayer(dataset, i)));
  GDALClose(dataset);
  return names;
}

// Whether the WKT describes the same coordinate system as the EPSG code.
inline bool SameAsEpsg(const std::string& wkt, int epsg) {
  if (wkt.empty()) return false;
  OGRSpatialReferenceH read = OSRNewSpatialReference(wkt.c_str());
  OGRSpatialReferenceH expected = EpsgReference(epsg);
  OSRSetAxisMappingStrategy(read, OAMS_TRADITIONAL_GIS_ORDER);
  const char* options[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES", "CRITERION=EQUIVALENT",
                           nullptr};
  const bool same = OSRIsSameEx(read, expected, options) != 0;
  OSRRelease(read);
  OSRRelease(expected);
  return same;
}

// A location of the save dialog that is not a catalog dataset.
inline platform::CatalogLocation PlainLocation(std::string fullName, std::string category) {
  platform::CatalogLocation location;
  location.fullName = std::move(fullName);
  location.category = std::move(category);
  return location;
}

// ---- The fixture ----

// Recording error dialog and scripted message box (RecordingServicesTest), scripted catalog
// save dialogs (dialogs_), and a fresh temporary folder (folder_).
class CreateFixture : public quillon::test::RecordingServicesTest {
 protected:
  void SetUp() override {
    RecordingServicesTest::SetUp();
    GDALAllRegister();
    dialogs_ = std::make_shared<platform::ScriptedCatalogSave>();
    Services().CatalogSaveDialogs = dialogs_->Factory();
    folder_ = std::make_unique<TempFolder>();
  }
  void TearDown() override {
    folder_.reset();
    RecordingServicesTest::TearDown();
  }

  std::string Folder() const { return folder_->Path(); }
  std::string In(const std::string& name) const { return *folder_ / name; }

  std::shared_ptr<platform::ScriptedCatalogSave> dialogs_;
  std::unique_ptr<TempFolder> folder_;
};

}  // namespace quillon::create_test
