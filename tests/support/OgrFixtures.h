// Test support: small datasets written with plain GDAL/OGR calls (no code of the data layer
// involved), so that tests have real files to open.
#pragma once

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillon::test {

// A spatial reference from an EPSG code with the traditional GIS axis order (X = longitude);
// the caller releases it (OSRRelease).
inline OGRSpatialReferenceH EpsgReference(int epsg) {
  OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(srs, epsg);
  OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
  return srs;
}

// Writes folder/name.shp (folder is made when missing) with one feature per WKT text, all of
// one type, and a text field "NAME" of width 20 holding "f0", "f1", ...; epsg > 0 also writes a
// .prj for that coordinate system. Throws std::runtime_error when anything cannot be written
// or a WKT text does not read.
inline void WriteShapefile(const std::string& folder, const std::string& name,
                           OGRwkbGeometryType type, const std::vector<std::string>& wkts,
                           int epsg = 0) {
  GDALAllRegister();
  std::filesystem::create_directories(folder);
  GDALDriverH driver = GDALGetDriverByName("ESRI Shapefile");
  if (driver == nullptr) throw std::runtime_error("no shapefile driver");
  const std::string file = folder + "/" + name + ".shp";
  GDALDatasetH dataset = GDALCreate(driver, file.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  if (dataset == nullptr) throw std::runtime_error("cannot create " + file);
  auto fail = [&](const std::string& message) {
    GDALClose(dataset);
    throw std::runtime_error(message);
  };
  OGRSpatialReferenceH srs = epsg > 0 ? EpsgReference(epsg) : nullptr;
  OGRLayerH layer = GDALDatasetCreateLayer(dataset, name.c_str(), srs, type, nullptr);
  if (srs != nullptr) OSRRelease(srs);
  if (layer == nullptr) fail("cannot create the layer of " + file);
  OGRFieldDefnH field = OGR_Fld_Create("NAME", OFTString);
  OGR_Fld_SetWidth(field, 20);
  const OGRErr fieldMade = OGR_L_CreateField(layer, field, TRUE);
  OGR_Fld_Destroy(field);
  if (fieldMade != OGRERR_NONE) fail("cannot add the field NAME to " + file);
  for (std::size_t i = 0; i < wkts.size(); ++i) {
    OGRGeometryH geometry = nullptr;
    char* text = const_cast<char*>(wkts[i].c_str());
    if (OGR_G_CreateFromWkt(&text, nullptr, &geometry) != OGRERR_NONE) fail("bad WKT " + wkts[i]);
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    OGR_F_SetFieldString(feature, 0, ("f" + std::to_string(i)).c_str());
    OGR_F_SetGeometryDirectly(feature, geometry);
    const OGRErr written = OGR_L_CreateFeature(layer, feature);
    OGR_F_Destroy(feature);
    if (written != OGRERR_NONE) fail("cannot write a feature to " + file);
  }
  GDALClose(dataset);
}

}  // namespace quillon::test
