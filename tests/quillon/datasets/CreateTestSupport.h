// Test support for the output-creation, workspace-name and layer-list tests: a fresh temporary
// folder, a read-only folder (also for root), small datasets written with plain GDAL/OGR calls
// (no code of the data layer involved), plain-OGR read-back of what was written, and a fixture
// that installs the recording error dialog, the scripted message box and scripted catalog save
// dialogs.
#pragma once

#include <cpl_conv.h>
#include <cpl_string.h>
#include <fcntl.h>
#include <gdal.h>
#include <linux/fs.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/CatalogSaveDialog.h"
#include "support/RecordingServices.h"

namespace quillon::create_test {

// A new empty folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quillon-create-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Makes a folder unwritable for this process while alive: permissions r-x, and for root (whom
// permissions do not stop) the immutable attribute. Ok() is false when the system cannot.
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(std::string path) : path_(std::move(path)) {
    std::filesystem::permissions(path_,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (geteuid() == 0) immutable_ = SetImmutable(true);
    ok_ = access(path_.c_str(), W_OK) != 0;
  }
  ~ReadOnlyFolder() {
    if (immutable_) SetImmutable(false);
    std::error_code error;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, error);
  }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
  bool Ok() const { return ok_; }

 private:
  bool SetImmutable(bool on) {
    const int fd = open(path_.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
  }
  std::string path_;
  bool immutable_ = false;
  bool ok_ = false;
};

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

// A spatial reference from an EPSG code with the traditional GIS axis order (caller releases).
inline OGRSpatialReferenceH EpsgReference(int epsg) {
  OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(srs, epsg);
  OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
  return srs;
}

// Writes folder/name.shp with one feature per WKT text and a text field "NAME"; epsg > 0 also
// writes a .prj.
inline void WriteShapefile(const std::string& folder, const std::string& name,
                           OGRwkbGeometryType type, const std::vector<std::string>& wkts,
                           int epsg = 0) {
  GDALAllRegister();
  GDALDriverH driver = GDALGetDriverByName("ESRI Shapefile");
  const std::string file = folder + "/" + name + ".shp";
  GDALDatasetH dataset = GDALCreate(driver, file.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  if (dataset == nullptr) throw std::runtime_error("cannot create " + file);
  OGRSpatialReferenceH srs = epsg > 0 ? EpsgReference(epsg) : nullptr;
  OGRLayerH layer = GDALDatasetCreateLayer(dataset, name.c_str(), srs, type, nullptr);
  if (srs != nullptr) OSRRelease(srs);
  OGRFieldDefnH field = OGR_Fld_Create("NAME", OFTString);
  OGR_Fld_SetWidth(field, 20);
  OGR_L_CreateField(layer, field, TRUE);
  OGR_Fld_Destroy(field);
  int index = 0;
  for (const std::string& wkt : wkts) {
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    OGR_F_SetFieldString(feature, 0, ("f" + std::to_string(index++)).c_str());
    OGRGeometryH geometry = nullptr;
    char* text = const_cast<char*>(wkt.c_str());
    OGR_G_CreateFromWkt(&text, nullptr, &geometry);
    OGR_F_SetGeometryDirectly(feature, geometry);
    const OGRErr written = OGR_L_CreateFeature(layer, feature);
    OGR_F_Destroy(feature);
    if (written != OGRERR_NONE) throw std::runtime_error("cannot write a feature to " + file);
  }
  GDALClose(dataset);
}

// Creates an empty file geodatabase folder/name (".gdb" included in name) holding, for each
// entry of classes, a point class (or, for a name starting with "tbl_", a table without shape)
// with a text field "NAME"; a class given as "Dataset/Class" goes into that feature dataset.
inline void WriteFileGdb(const std::string& path, const std::vector<std::string>& classes,
                         int epsg = 32633) {
  GDALAllRegister();
  GDALDriverH driver = GDALGetDriverByName("OpenFileGDB");
  GDALDatasetH dataset = GDALCreate(driver, path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  if (dataset == nullptr) throw std::runtime_error("cannot create " + path);
  for (const std::string& entry : classes) {
    std::string name = entry;
    std::string featureDataset;
    if (const auto slash = entry.find('/'); slash != std::string::npos) {
      featureDataset = entry.substr(0, slash);
      name = entry.substr(slash + 1);
    }
    const bool table = name.rfind("tbl_", 0) == 0;
    char** options = nullptr;
    if (!featureDataset.empty()) options = CSLSetNameValue(options, "FEATURE_DATASET", featureDataset.c_str());
    OGRSpatialReferenceH srs = table ? nullptr : EpsgReference(epsg);
    OGRLayerH layer =
        GDALDatasetCreateLayer(dataset, name.c_str(), srs, table ? wkbNone : wkbPoint, options);
    CSLDestroy(options);
    if (srs != nullptr) OSRRelease(srs);
    if (layer == nullptr) throw std::runtime_error("cannot create " + entry + " in " + path);
    OGRFieldDefnH field = OGR_Fld_Create("NAME", OFTString);
    OGR_L_CreateField(layer, field, TRUE);
    OGR_Fld_Destroy(field);
  }
  GDALClose(dataset);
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
      result.fields.push_back({OGR_Fld_GetNameRef(field), OGR_Fld_GetType(field), OGR_Fld_GetWidth(field)});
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
  const char* options[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES", "CRITERION=EQUIVALENT", nullptr};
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
    platform::SetCatalogSaveDialogFactory(dialogs_->Factory());
    folder_ = std::make_unique<TempFolder>();
  }
  void TearDown() override {
    folder_.reset();
    platform::SetCatalogSaveDialogFactory(nullptr);
    RecordingServicesTest::TearDown();
  }

  std::string Folder() const { return folder_->Path(); }
  std::string In(const std::string& name) const { return *folder_ / name; }

  std::shared_ptr<platform::ScriptedCatalogSave> dialogs_;
  std::unique_ptr<TempFolder> folder_;
};

}  // namespace quillon::create_test
