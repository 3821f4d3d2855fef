// Test support for the Calculate Geometry engine: layers of every shape type and coordinate-system
// kind written with plain OGR calls (OgrFixtures.h: shapefiles and file-geodatabase classes, null
// shapes included), the platform layer over them, requests built from the measure table's default
// names, a plain-OGR read-back of what a run wrote, and the running application with the
// extension and a clock moved by hand (ProgressTest).
//
// Spatial references are given as any text OSRSetFromUserInput reads ("EPSG:32633", a WKT), or
// empty for none. A WKT text of "" writes a feature with a null shape. NaN and infinite
// coordinates, which OGR refuses to write, are put into a written shapefile by PatchVertex, as
// other software may have stored them.
//
// The independent oracles for the measures are in MeasureOracles.h.
#pragma once

#include <gdal.h>
#include <gdal_priv.h>
#include <ogr_api.h>
#include <ogrsf_frmts.h>

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/carto/Layer.h"
#include "platform/geodatabase/Geodatabase.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/calc_geometry/CalcGeometry.h"
#include "quillon/calc_geometry/GeometryMeasureTable.h"
#include "quillon/progress_ui/Progress.h"
#include "quillon/progress_ui/ProgressTestSupport.h"
#include "quillon/progress_ui/frmVelProgressMeter.h"
#include "support/MeasureOracles.h"
#include "support/OgrFixtures.h"
#include "support/TempFolder.h"

namespace quillon::test {

enum class Store { Shapefile, FileGdb };

// The semi-axes the tests use, in metres.
inline constexpr double kWgsA = 6378137.0;
inline constexpr double kWgsB = 6356752.314245179;
inline constexpr double kMarsA = 3396190.0;
inline constexpr double kMarsB = 3376200.0;

// A geographic system on the Mars 2000 spheroid, as WKT (for a layer's .prj).
inline std::string MarsWkt() {
  return platform::SpatialReference::GeographicOnSpheroid("Mars_2000", kMarsA, kMarsB)->ToEsriWkt();
}

// What a test layer holds: where it is stored, its name, shape type, features (as WKT), spatial
// reference and extra numeric fields.
struct LayerPlan {
  LayerPlan(Store store_ = Store::Shapefile, std::string name_ = "layer",
            OGRwkbGeometryType type_ = wkbPolygon, std::vector<std::string> wkts_ = {},
            std::string srs_ = {}, std::vector<std::string> numbers_ = {},
            std::string fidName_ = {}, std::string geometryName_ = {})
      : store(store_),
        name(std::move(name_)),
        type(type_),
        wkts(std::move(wkts_)),
        srs(std::move(srs_)),
        numbers(std::move(numbers_)),
        fidName(std::move(fidName_)),
        geometryName(std::move(geometryName_)) {}

  Store store = Store::Shapefile;
  std::string name = "layer";
  OGRwkbGeometryType type = wkbPolygon;
  std::vector<std::string> wkts;     // "" for a null shape
  std::string srs;                   // "" for none
  std::vector<std::string> numbers;  // numeric fields to create (width 24, 8 decimals), value 7
  std::string fidName;               // file geodatabase: the OID column's name
  std::string geometryName;          // file geodatabase: the shape column's name
};

// The workspace path of a plan written under folder: the folder itself for shapefiles,
// folder/data.gdb for file geodatabases.
inline std::string WorkspacePath(const std::string& folder, const LayerPlan& plan) {
  return plan.store == Store::Shapefile ? folder : folder + "/data.gdb";
}

// The dataset path plain OGR opens for a plan.
inline std::string DatasetPath(const std::string& folder, const LayerPlan& plan) {
  return plan.store == Store::Shapefile ? folder + "/" + plan.name + ".shp" : folder + "/data.gdb";
}

// Writes the layer with plain OGR (WriteOgrFixture): a text field "NAME" of width 20 holding
// "f0", "f1", ..., then the numeric fields, each holding 7. Throws std::runtime_error on any
// failure.
inline void WriteLayer(const std::string& folder, const LayerPlan& plan) {
  const bool shapefile = plan.store == Store::Shapefile;
  OgrFixture fixture{.driver = shapefile ? "ESRI Shapefile" : "OpenFileGDB",
                     .path = WorkspacePath(folder, plan),
                     .layer = plan.name,
                     .type = plan.type,
                     .srs = plan.srs,
                     .fields = {{.name = "NAME", .type = OFTString, .width = 20}},
                     .features = Shapes(plan.wkts)};
  for (const std::string& number : plan.numbers)
    fixture.fields.push_back({.name = number, .type = OFTReal, .width = 24, .precision = 8});
  for (std::size_t i = 0; i < fixture.features.size(); ++i) {
    fixture.features[i].values = {"f" + std::to_string(i)};
    fixture.features[i].values.resize(fixture.fields.size(), "7");
  }
  if (!plan.fidName.empty()) fixture.options.push_back("FID=" + plan.fidName);
  if (!plan.geometryName.empty()) fixture.options.push_back("GEOMETRY_NAME=" + plan.geometryName);
  WriteOgrFixture(fixture);
}

// Overwrites vertex `vertex` (0-based over all parts) of record `record` (0-based) of a written
// shapefile with (x, y), in the .shp file itself (point, multipoint, polyline and polygon
// records; Z and M values stay). Throws std::runtime_error when the record or vertex is not there.
inline void PatchVertex(const std::string& folder, const LayerPlan& plan, int record, int vertex,
                        double x, double y) {
  const std::string base = folder + "/" + plan.name;
  const auto readAt = [](std::FILE* file, long offset, void* out, std::size_t size) {
    if (std::fseek(file, offset, SEEK_SET) != 0 || std::fread(out, 1, size, file) != size)
      throw std::runtime_error("cannot read the shapefile");
  };
  std::FILE* index = std::fopen((base + ".shx").c_str(), "rb");
  if (index == nullptr) throw std::runtime_error("no .shx for " + base);
  unsigned char big[4];
  readAt(index, 100 + 8L * record, big, 4);
  std::fclose(index);
  const long start =
      2L * ((long{big[0]} << 24) | (long{big[1]} << 16) | (long{big[2]} << 8) | big[3]);
  std::FILE* shapes = std::fopen((base + ".shp").c_str(), "r+b");
  if (shapes == nullptr) throw std::runtime_error("no .shp for " + base);
  std::int32_t type = 0;
  readAt(shapes, start + 8, &type, 4);
  long points = 0;
  std::int32_t count = 1;
  if (type == 1) {
    points = start + 12;
  } else if (type == 8) {
    readAt(shapes, start + 44, &count, 4);
    points = start + 48;
  } else if (type == 3 || type == 5 || type == 13 || type == 15 || type == 23 || type == 25) {
    // Polylines and polygons, with or without Z and M: X and Y come first in each.
    std::int32_t parts = 0;
    readAt(shapes, start + 44, &parts, 4);
    readAt(shapes, start + 48, &count, 4);
    points = start + 52 + 4L * parts;
  } else {
    std::fclose(shapes);
    throw std::runtime_error("unexpected shape type in " + base);
  }
  if (vertex >= count) {
    std::fclose(shapes);
    throw std::runtime_error("no such vertex in " + base);
  }
  const double xy[2] = {x, y};
  const bool written = std::fseek(shapes, points + 16L * vertex, SEEK_SET) == 0 &&
                       std::fwrite(xy, sizeof(double), 2, shapes) == 2;
  std::fclose(shapes);
  if (!written) throw std::runtime_error("cannot write into " + base);
}

// One feature as plain OGR reads it: its FID and numeric fields (nullopt for a null value).
struct ReadFeature {
  long long fid = -1;
  std::map<std::string, std::optional<double>> numbers;
  std::string name;  // the NAME field
};

// The data source of a plan written under folder, opened read-only with plain OGR (throws
// std::runtime_error when it does not open), and the plan's layer in it (nullptr when missing).
struct OpenedPlan {
  struct Closer {
    void operator()(GDALDataset* dataset) const { GDALClose(dataset); }
  };
  std::unique_ptr<GDALDataset, Closer> dataset;
  OGRLayer* layer = nullptr;
};
inline OpenedPlan OpenWithOgr(const std::string& folder, const LayerPlan& plan) {
  GDALAllRegister();
  const std::string path = DatasetPath(folder, plan);
  OpenedPlan opened;
  opened.dataset.reset(
      GDALDataset::FromHandle(GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr)));
  if (opened.dataset == nullptr) throw std::runtime_error("cannot open " + path);
  opened.layer = plan.store == Store::Shapefile ? opened.dataset->GetLayer(0)
                                                : opened.dataset->GetLayerByName(plan.name.c_str());
  return opened;
}

// Reads every feature of the layer with plain OGR (field names as stored).
inline std::vector<ReadFeature> ReadLayer(const std::string& folder, const LayerPlan& plan) {
  std::vector<ReadFeature> features;
  const OpenedPlan opened = OpenWithOgr(folder, plan);
  OGRLayer* layer = opened.layer;
  if (layer == nullptr) throw std::runtime_error("no layer " + plan.name);
  while (OGRFeature* raw = layer->GetNextFeature()) {
    ReadFeature read;
    read.fid = raw->GetFID();
    for (int i = 0; i < raw->GetFieldCount(); ++i) {
      const OGRFieldDefn* defn = raw->GetFieldDefnRef(i);
      if (std::string(defn->GetNameRef()) == "NAME") {
        read.name = raw->GetFieldAsString(i);
        continue;
      }
      if (defn->GetType() != OFTReal && defn->GetType() != OFTInteger) continue;
      read.numbers[defn->GetNameRef()] = raw->IsFieldSetAndNotNull(i)
                                             ? std::optional<double>(raw->GetFieldAsDouble(i))
                                             : std::nullopt;
    }
    features.push_back(std::move(read));
    OGRFeature::DestroyFeature(raw);
  }
  return features;
}

// The field names of the layer as plain OGR reads them.
inline std::vector<std::string> ReadFieldNames(const std::string& folder, const LayerPlan& plan) {
  std::vector<std::string> names;
  const OpenedPlan opened = OpenWithOgr(folder, plan);
  if (opened.layer != nullptr) {
    const OGRFeatureDefn* defn = opened.layer->GetLayerDefn();
    for (int i = 0; i < defn->GetFieldCount(); ++i)
      names.push_back(defn->GetFieldDefn(i)->GetNameRef());
  }
  return names;
}

// A request for box N with the measure table's default field names for the case.
inline MeasureRequest DefaultRequest(platform::GeometryType shapeType, CoordinateSystemKind kind,
                                     int box) {
  const auto row = LookUpGeometryMeasure(shapeType, kind, box);
  if (!row) throw std::runtime_error("no row " + std::to_string(box));
  return MeasureRequest{static_cast<std::int16_t>(box), std::string(row->FirstField),
                        std::string(row->SecondField)};
}

// Shape type and kind of a layer.
inline platform::GeometryType ShapeTypeOf(const platform::FeatureLayer& layer) {
  return layer.FeatureClass()->ShapeType();
}
inline CoordinateSystemKind KindOf(const platform::FeatureLayer& layer) {
  return ReturnCoordinateSystemKind(layer.FeatureClass()->SpatialReference());
}

// The Calculate Geometry fixture: ProgressTest (recording services, Qt, a manual clock, the
// application with the extension) plus a temporary folder, layers in it, and the run.
class CalcGeometryTest : public ProgressTest {
 protected:
  void TearDown() override {
    CloseProgressDialogs();
    ProgressTest::TearDown();
  }

  // Writes the layer and returns a platform layer over it.
  std::shared_ptr<platform::FeatureLayer> MakeLayer(const LayerPlan& plan) {
    WriteLayer(folder_.Path(), plan);
    return OpenLayer(plan);
  }
  // A platform layer over a plan written into folder (the test's folder when empty).
  std::shared_ptr<platform::FeatureLayer> OpenLayer(const LayerPlan& plan,
                                                    const std::string& folder = {}) {
    platform::DataSource source;
    source.workspacePath = WorkspacePath(folder.empty() ? folder_.Path() : folder, plan);
    source.workspaceType = plan.store == Store::Shapefile
                               ? platform::WorkspaceType::Shapefile
                               : platform::WorkspaceType::FileGeodatabase;
    source.className = plan.name;
    auto layer = std::make_shared<platform::FeatureLayer>(source);
    if (!layer->Valid())
      throw std::runtime_error("cannot open " + plan.name + ": " + layer->DataSourceError());
    return layer;
  }

  // Options for the boxes with the default names, the field boxes in use of the layer's case
  // and the spheroid given.
  static GeometryOptions Options(const std::shared_ptr<platform::FeatureLayer>& layer,
                                 const std::vector<int>& boxes, double a = kWgsA, double b = kWgsB,
                                 bool planetocentric = false,
                                 std::string spheroidName = "WGS 1984") {
    GeometryOptions options;
    options.Layer = layer;
    options.AllRecords = true;
    const platform::GeometryType shapeType = ShapeTypeOf(*layer);
    const CoordinateSystemKind kind = KindOf(*layer);
    for (int box : boxes) options.Requests.push_back(DefaultRequest(shapeType, kind, box));
    options.FieldBoxInUse = GeometryFieldBoxesInUse(shapeType, kind);
    options.SpheroidName = std::move(spheroidName);
    options.SemiMajorAxis = a;
    options.SemiMinorAxis = b;
    options.IsPlanetocentric = planetocentric;
    return options;
  }

  std::string Run(GeometryOptions& options) {
    return CalcGeometry(options, application_, ProgressJob::Factory(application_));
  }

  std::vector<ReadFeature> Read(const LayerPlan& plan) { return ReadLayer(folder_.Path(), plan); }

  // The progress dialogs still open (a dialog a run left on screen).
  static std::vector<frmVelProgressMeter*> OpenProgressDialogs() {
    std::vector<frmVelProgressMeter*> open;
    for (QWidget* widget : QApplication::allWidgets()) {
      auto* dialog = dynamic_cast<frmVelProgressMeter*>(widget);
      if (dialog != nullptr && dialog->IsLoaded() && !dialog->IsUnloaded()) open.push_back(dialog);
    }
    return open;
  }
  static void CloseProgressDialogs() {
    for (frmVelProgressMeter* dialog : OpenProgressDialogs())
      if (const auto frame = dialog->Frame()) frame->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  TempFolder folder_;
};

}  // namespace quillon::test
