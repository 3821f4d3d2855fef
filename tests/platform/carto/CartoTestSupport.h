// Helpers shared by the map, layer and document tests: a temporary folder that removes itself,
// and small shapefiles written with plain OGR calls (no code of the data layer involved), so
// that layers have real data to open.
#pragma once

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace carto_test {

// A new empty folder under the system's temporary folder, removed with everything in it.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-carto-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    // Give back write permission that a test may have taken away, then remove.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Writes folder/name.shp with one feature per WKT text (all of one type) and a text field
// "NAME" ("f0", "f1", ...). epsg > 0 also writes a .prj for that coordinate system.
inline void WriteShapefile(const std::string& folder, const std::string& name,
                           OGRwkbGeometryType type, const std::vector<std::string>& wkts,
                           int epsg = 0) {
  GDALAllRegister();
  std::filesystem::create_directories(folder);
  GDALDriverH driver = GDALGetDriverByName("ESRI Shapefile");
  if (!driver) throw std::runtime_error("no shapefile driver");
  const std::string file = folder + "/" + name + ".shp";
  GDALDatasetH dataset = GDALCreate(driver, file.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  if (!dataset) throw std::runtime_error("cannot create " + file);
  OGRSpatialReferenceH srs = nullptr;
  if (epsg > 0) {
    srs = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(srs, epsg);
    OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
  }
  OGRLayerH layer = GDALDatasetCreateLayer(dataset, name.c_str(), srs, type, nullptr);
  if (!layer) throw std::runtime_error("cannot create layer " + name);
  OGRFieldDefnH field = OGR_Fld_Create("NAME", OFTString);
  OGR_L_CreateField(layer, field, TRUE);
  OGR_Fld_Destroy(field);
  for (std::size_t i = 0; i < wkts.size(); ++i) {
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    OGR_F_SetFieldString(feature, 0, ("f" + std::to_string(i)).c_str());
    OGRGeometryH geometry = nullptr;
    char* text = const_cast<char*>(wkts[i].c_str());
    if (OGR_G_CreateFromWkt(&text, srs, &geometry) != OGRERR_NONE) {
      throw std::runtime_error("bad WKT " + wkts[i]);
    }
    OGR_F_SetGeometryDirectly(feature, geometry);
    if (OGR_L_CreateFeature(layer, feature) != OGRERR_NONE) throw std::runtime_error("cannot write");
    OGR_F_Destroy(feature);
  }
  GDALClose(dataset);
  if (srs) OSRDestroySpatialReference(srs);
}

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

}  // namespace carto_test
