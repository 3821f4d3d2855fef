// Test support for the data layer: a base fixture with a temporary folder, host field lists for
// new classes, layers written with plain OGR (OgrFixtures.h), and plain-OGR read-back of what was
// written (the independent view of the files).
#pragma once

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/geodatabase/Geodatabase.h"
#include "support/OgrFixtures.h"
#include "support/TempFolder.h"

namespace quillon::test {

// The names every data-layer test uses.
using platform::FieldType;
using platform::GeometryType;
using platform::WorkspaceFactory;
using platform::WorkspaceType;

// Base fixture of the data-layer tests: a fresh temporary folder for each test (folder_),
// removed with everything in it afterwards.
class GeodatabaseTest : public ::testing::Test {
 protected:
  TempFolder folder_;
};

inline platform::Field MakeField(const std::string& name, platform::FieldType type,
                                 int precision = 0, int scale = 0, int length = 0) {
  platform::Field field(name, type);
  field.SetPrecision(precision);
  field.SetScale(scale);
  field.SetLength(length);
  return field;
}

inline platform::Field ShapeField(platform::GeometryType type,
                                  platform::SpatialReferencePtr reference, bool hasZ = false,
                                  bool hasM = false, const std::string& name = "Shape") {
  platform::Field field(name, platform::FieldType::Geometry);
  platform::GeometryDef def;
  def.geometryType = type;
  def.spatialReference = std::move(reference);
  def.hasZ = hasZ;
  def.hasM = hasM;
  def.gridCount = 1;
  def.gridSize = 100;
  field.SetGeometryDefinition(def);
  return field;
}

// Shape first, then (geodatabases) an OID field named oidName, then the attributes.
inline platform::Fields MakeClassFields(platform::GeometryType type,
                                        platform::SpatialReferencePtr reference,
                                        const std::vector<platform::Field>& attributes,
                                        const std::string& oidName = "", bool hasZ = false,
                                        bool hasM = false) {
  platform::Fields fields;
  fields.AddField(ShapeField(type, std::move(reference), hasZ, hasM));
  if (!oidName.empty()) fields.AddField(platform::Field(oidName, platform::FieldType::OID));
  for (const auto& field : attributes) fields.AddField(field);
  return fields;
}

// The whole content of a file, byte for byte ("" when it cannot be read).
inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct OgrRow {
  long long fid = -1;
  std::string wkt;                            // ISO WKT of the geometry, "" when null
  std::map<std::string, std::string> values;  // field name -> text ("<null>" for null)
};

// Reads a layer with plain OGR calls (rings organised as stored). For shapefiles pass the .shp
// path and an empty layer name.
inline std::vector<OgrRow> ReadWithOgr(const std::string& path, const std::string& layerName) {
  GDALAllRegister();
  CPLSetThreadLocalConfigOption("OGR_ORGANIZE_POLYGONS", "SKIP");
  CPLPushErrorHandler(CPLQuietErrorHandler);
  std::vector<OgrRow> rows;
  GDALDataset* ds =
      GDALDataset::FromHandle(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
  EXPECT_NE(ds, nullptr) << path;
  if (ds == nullptr) {
    CPLPopErrorHandler();
    return rows;
  }
  OGRLayer* layer = layerName.empty() ? ds->GetLayer(0) : ds->GetLayerByName(layerName.c_str());
  EXPECT_NE(layer, nullptr) << layerName;
  if (layer != nullptr) {
    while (OGRFeature* f = layer->GetNextFeature()) {
      OgrRow row;
      row.fid = f->GetFID();
      if (const OGRGeometry* g = f->GetGeometryRef()) {
        char* wkt = nullptr;
        g->exportToWkt(&wkt, wkbVariantIso);
        row.wkt = wkt ? wkt : "";
        CPLFree(wkt);
      }
      for (int i = 0; i < f->GetFieldCount(); ++i)
        row.values[f->GetFieldDefnRef(i)->GetNameRef()] =
            f->IsFieldSetAndNotNull(i) ? f->GetFieldAsString(i) : "<null>";
      rows.push_back(std::move(row));
      OGRFeature::DestroyFeature(f);
    }
  }
  GDALClose(ds);
  CPLPopErrorHandler();
  CPLSetThreadLocalConfigOption("OGR_ORGANIZE_POLYGONS", nullptr);
  return rows;
}

// Writes geometries given as WKT ("" for none) into a new layer with plain OGR calls
// (WriteOgrFixture), with a real field "Value" holding 0, 1.5, 3, ...: fixtures of what other
// software stores. srs is any text OSRSetFromUserInput reads, "" for none.
inline void WriteWithOgr(const std::string& path, const std::string& driver,
                         const std::string& layerName, OGRwkbGeometryType type,
                         const std::vector<std::string>& wkts, const std::string& srs = "") {
  OgrFixture fixture{.driver = driver,
                     .path = path,
                     .layer = layerName,
                     .type = type,
                     .srs = srs,
                     .fields = {{.name = "Value", .type = OFTReal}},
                     .features = Shapes(wkts)};
  for (std::size_t i = 0; i < fixture.features.size(); ++i)
    fixture.features[i].values = {std::to_string(1.5 * static_cast<double>(i))};
  WriteOgrFixture(fixture);
}

}  // namespace quillon::test
