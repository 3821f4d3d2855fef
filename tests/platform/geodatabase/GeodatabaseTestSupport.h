// Test support for the data layer: a base fixture with a temporary folder, host field lists for
// new classes, and plain-OGR read-back of what was written (the independent view of the files).
#pragma once

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/geodatabase/Geodatabase.h"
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

inline platform::Field MakeField(const std::string& name, platform::FieldType type, int precision = 0,
                                 int scale = 0, int length = 0) {
  platform::Field field(name, type);
  field.SetPrecision(precision);
  field.SetScale(scale);
  field.SetLength(length);
  return field;
}

inline platform::Field ShapeField(platform::GeometryType type, platform::SpatialReferencePtr reference,
                                  bool hasZ = false, bool hasM = false, const std::string& name = "Shape") {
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
inline platform::Fields MakeClassFields(platform::GeometryType type, platform::SpatialReferencePtr reference,
                                        const std::vector<platform::Field>& attributes,
                                        const std::string& oidName = "", bool hasZ = false, bool hasM = false) {
  platform::Fields fields;
  fields.AddField(ShapeField(type, std::move(reference), hasZ, hasM));
  if (!oidName.empty()) fields.AddField(platform::Field(oidName, platform::FieldType::OID));
  for (const auto& field : attributes) fields.AddField(field);
  return fields;
}

struct OgrRow {
  long long fid = -1;
  std::string wkt;  // ISO WKT of the geometry, "" when null
  std::map<std::string, std::string> values;  // field name -> text ("<null>" for null)
};

// Reads a layer with plain OGR calls (rings organised as stored). For shapefiles pass the .shp
// path and an empty layer name.
inline std::vector<OgrRow> ReadWithOgr(const std::string& path, const std::string& layerName) {
  GDALAllRegister();
  CPLSetThreadLocalConfigOption("OGR_ORGANIZE_POLYGONS", "SKIP");
  CPLPushErrorHandler(CPLQuietErrorHandler);
  std::vector<OgrRow> rows;
  GDALDataset* ds = GDALDataset::FromHandle(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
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
        row.values[f->GetFieldDefnRef(i)->GetNameRef()] = f->IsFieldSetAndNotNull(i) ? f->GetFieldAsString(i) : "<null>";
      rows.push_back(std::move(row));
      OGRFeature::DestroyFeature(f);
    }
  }
  GDALClose(ds);
  CPLPopErrorHandler();
  CPLSetThreadLocalConfigOption("OGR_ORGANIZE_POLYGONS", nullptr);
  return rows;
}

// Writes geometries given as WKT into a new layer with plain OGR calls (fixtures of what other
// software stores).
inline void WriteWithOgr(const std::string& path, const char* driverName, const std::string& layerName,
                         OGRwkbGeometryType type, const std::vector<std::string>& wkts,
                         const OGRSpatialReference* srs = nullptr) {
  GDALAllRegister();
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driverName);
  GDALDataset* ds = GDALDataset::FromHandle(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr));
  if (ds == nullptr) ds = driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  ASSERT_NE(ds, nullptr);
  OGRSpatialReference* clone = srs ? srs->Clone() : nullptr;
  OGRLayer* layer = ds->CreateLayer(layerName.c_str(), clone, type, nullptr);
  if (clone) clone->Release();
  ASSERT_NE(layer, nullptr);
  OGRFieldDefn value("Value", OFTReal);
  ASSERT_EQ(layer->CreateField(&value), OGRERR_NONE);
  int i = 0;
  for (const auto& wkt : wkts) {
    OGRFeature feature(layer->GetLayerDefn());
    if (!wkt.empty()) {
      OGRGeometry* g = nullptr;
      ASSERT_EQ(OGRGeometryFactory::createFromWkt(wkt.c_str(), nullptr, &g), OGRERR_NONE) << wkt;
      feature.SetGeometryDirectly(g);
    }
    feature.SetField(0, 1.5 * i++);
    ASSERT_EQ(layer->CreateFeature(&feature), OGRERR_NONE);
  }
  GDALClose(ds);
}

}  // namespace quillon::test
