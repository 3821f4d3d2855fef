// Test support: small datasets written with plain GDAL/OGR calls (no code of the data layer
// involved), so that tests have real files to open, stored as other software stores them.
//
// A fixture is a description, not code: OgrFixture names the driver, the data source, the
// layer with its shape type and spatial reference, its fields and its features, and
// WriteOgrFixture writes it. Every test that needs such files goes through WriteOgrFixture;
// the named wrappers below only fill in a description their callers share.
#pragma once

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace quillon::test {

// A field of a new layer. A width of 0 leaves the driver's default.
struct OgrField {
  std::string name;
  OGRFieldType type = OFTString;
  int width = 0;
  int precision = 0;
  OGRFieldSubType subType = OFSTNone;
};

// A feature of a new layer: its shape as WKT ("" for a feature without a shape) and the values
// of the layer's fields in their order, as text that OGR converts to the field's type ("7",
// "1.5", "f0"). Fields past the end of values stay unset.
struct OgrFeature {
  std::string wkt;
  std::vector<std::string> values = {};
};

// What to write.
struct OgrFixture {
  // "ESRI Shapefile" or "OpenFileGDB" (any vector driver that creates data sources).
  std::string driver = "ESRI Shapefile";
  // The data source: for shapefiles a folder (the layer becomes folder/<layer>.shp) or one
  // .shp or .dbf file; for a file geodatabase its .gdb folder. An existing data source is
  // opened and the layer added to it; a missing one is made, with the folders above it.
  std::string path;
  // The layer to add; "" makes (or opens) the data source alone.
  std::string layer = {};
  OGRwkbGeometryType type = wkbUnknown;
  // Any text OSRSetFromUserInput reads ("EPSG:4326", "ESRI:104905", a WKT); "" for none.
  std::string srs = {};
  std::vector<OgrField> fields = {};
  std::vector<OgrFeature> features = {};
  // Layer creation options, "KEY=VALUE" ("FID=OBJECTID", "FEATURE_DATASET=Roads").
  std::vector<std::string> options = {};
};

// Writes the fixture; throws std::runtime_error naming what could not be written (a missing
// driver, a data source or layer GDAL refuses, a spatial reference or WKT text that does not
// read, a field or feature the driver refuses).
inline void WriteOgrFixture(const OgrFixture& fixture) {
  GDALAllRegister();
  GDALDriverH driver = GDALGetDriverByName(fixture.driver.c_str());
  if (driver == nullptr) throw std::runtime_error("no OGR driver " + fixture.driver);
  const std::filesystem::path path(fixture.path);
  struct Closer {
    void operator()(void* dataset) const { GDALClose(dataset); }
  };
  std::unique_ptr<void, Closer> dataset;
  if (std::filesystem::exists(path)) {
    // Only the fixture's driver may open it: a folder could be read by several.
    const char* const allowed[] = {fixture.driver.c_str(), nullptr};
    dataset.reset(GDALOpenEx(fixture.path.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, allowed,
                             nullptr, nullptr));
  } else if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path());
  }
  // An existing folder without shapefiles does not open as a data source; it is made into one.
  if (dataset == nullptr)
    dataset.reset(GDALCreate(driver, fixture.path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  if (dataset == nullptr) throw std::runtime_error("cannot open or create " + fixture.path);
  if (fixture.layer.empty()) return;

  const std::string where = fixture.layer + " in " + fixture.path;
  OGRSpatialReferenceH srs = nullptr;
  if (!fixture.srs.empty()) {
    srs = OSRNewSpatialReference(nullptr);
    OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
    if (OSRSetFromUserInput(srs, fixture.srs.c_str()) != OGRERR_NONE) {
      OSRRelease(srs);
      throw std::runtime_error("bad spatial reference " + fixture.srs);
    }
  }
  std::vector<char*> options;
  for (const std::string& option : fixture.options)
    options.push_back(const_cast<char*>(option.c_str()));
  options.push_back(nullptr);
  OGRLayerH layer = GDALDatasetCreateLayer(dataset.get(), fixture.layer.c_str(), srs, fixture.type,
                                           options.data());
  if (srs != nullptr) OSRRelease(srs);
  if (layer == nullptr) throw std::runtime_error("cannot create the layer " + where);

  for (const OgrField& wanted : fixture.fields) {
    OGRFieldDefnH field = OGR_Fld_Create(wanted.name.c_str(), wanted.type);
    OGR_Fld_SetSubType(field, wanted.subType);
    if (wanted.width > 0) OGR_Fld_SetWidth(field, wanted.width);
    if (wanted.precision > 0) OGR_Fld_SetPrecision(field, wanted.precision);
    const OGRErr made = OGR_L_CreateField(layer, field, TRUE);
    OGR_Fld_Destroy(field);
    if (made != OGRERR_NONE)
      throw std::runtime_error("cannot add the field " + wanted.name + " to " + where);
  }

  for (const OgrFeature& wanted : fixture.features) {
    if (wanted.values.size() > fixture.fields.size())
      throw std::runtime_error("more values than fields for a feature of " + where);
    OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
    const auto fail = [&](const std::string& message) {
      OGR_F_Destroy(feature);
      throw std::runtime_error(message);
    };
    for (std::size_t i = 0; i < wanted.values.size(); ++i) {
      // By name: a driver may put fields of its own (Shape_Area) among the fixture's.
      const int index = OGR_F_GetFieldIndex(feature, fixture.fields[i].name.c_str());
      if (index < 0) fail("no field " + fixture.fields[i].name + " in " + where);
      OGR_F_SetFieldString(feature, index, wanted.values[i].c_str());
    }
    if (!wanted.wkt.empty()) {
      OGRGeometryH geometry = nullptr;
      char* text = const_cast<char*>(wanted.wkt.c_str());
      if (OGR_G_CreateFromWkt(&text, nullptr, &geometry) != OGRERR_NONE)
        fail("bad WKT " + wanted.wkt);
      OGR_F_SetGeometryDirectly(feature, geometry);
    }
    const OGRErr written = OGR_L_CreateFeature(layer, feature);
    OGR_F_Destroy(feature);
    if (written != OGRERR_NONE) throw std::runtime_error("cannot write a feature to " + where);
  }
}

// A spatial reference from an EPSG code with the traditional GIS axis order (X = longitude);
// the caller releases it (OSRRelease).
inline OGRSpatialReferenceH EpsgReference(int epsg) {
  OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(srs, epsg);
  OSRSetAxisMappingStrategy(srs, OAMS_TRADITIONAL_GIS_ORDER);
  return srs;
}

// A square with its lower left corner at (x, y) as WKT: one clockwise ring (as Square of
// GeometryBuilders.h), 17 significant digits, so that the stored doubles are the given ones.
inline std::string SquareWkt(double x, double y, double size) {
  std::ostringstream wkt;
  wkt.precision(17);
  wkt << "POLYGON ((" << x << " " << y << ", " << x << " " << y + size << ", " << x + size << " "
      << y + size << ", " << x + size << " " << y << ", " << x << " " << y << "))";
  return wkt.str();
}

// The features of a layer of one type, one per WKT text, with no field values.
inline std::vector<OgrFeature> Shapes(const std::vector<std::string>& wkts) {
  std::vector<OgrFeature> features;
  for (const std::string& wkt : wkts) features.push_back({wkt});
  return features;
}

// Writes folder/name.shp (folder is made when missing) with one feature per WKT text, all of
// one type, and a text field "NAME" of width 20 holding names[i], or "f<i>" where names has no
// entry; epsg > 0 also writes a .prj for that coordinate system. Throws std::runtime_error as
// WriteOgrFixture does.
inline void WriteShapefile(const std::string& folder, const std::string& name,
                           OGRwkbGeometryType type, const std::vector<std::string>& wkts,
                           int epsg = 0, const std::vector<std::string>& names = {}) {
  OgrFixture fixture{.path = folder + "/" + name + ".shp",
                     .layer = name,
                     .type = type,
                     .srs = epsg > 0 ? "EPSG:" + std::to_string(epsg) : "",
                     .fields = {{.name = "NAME", .type = OFTString, .width = 20}},
                     .features = Shapes(wkts)};
  for (std::size_t i = 0; i < fixture.features.size(); ++i)
    fixture.features[i].values = {i < names.size() ? names[i] : "f" + std::to_string(i)};
  WriteOgrFixture(fixture);
}

}  // namespace quillon::test
