// What the end-to-end conversion benchmarks share: writing the synthetic shapes as an input
// shapefile with two carried fields, running one of our conversion engines on it, running a
// query of GDAL's SQLite dialect into a new shapefile (the usual GDAL peer), and checking and
// removing the shapefiles the sides write. Every side works in one data folder that holds the
// input class "input" and the sides' outputs.
#pragma once

#include <benchmark/benchmark.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/carto/Layer.h"
#include "platform/framework/Application.h"
#include "platform/geodatabase/Geodatabase.h"
#include "quillon/conversion/ConversionEngines.h"
#include "quillon/progress/StatusBarProgress.h"

#include "SyntheticPolygons.h"

namespace quillon::bench {

constexpr const char* kInput = "input";  // the input class in each data folder
constexpr const char* kIdField = "Parcel_ID";
constexpr const char* kNameField = "Name";

// Writes the shapes as the shapefile <folder>/input.shp in WGS 1984 UTM zone 33N with the two
// carried fields (feature i: Parcel_ID i + 1, Name "parcel <i + 1>"): as polygons, or with
// asRings as polylines whose paths are the shapes' rings (one feature per shape). Returns the
// number of stored vertices, closing vertices included.
inline std::size_t BuildShapefile(const std::string& folder, const std::vector<Shape>& shapes,
                                  bool asRings = false) {
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
  GDALDataset* ds =
      driver->Create((folder + "/" + kInput + ".shp").c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  if (ds == nullptr) std::abort();
  OGRSpatialReference utm;
  utm.importFromEPSG(32633);
  OGRLayer* layer = ds->CreateLayer(kInput, &utm, asRings ? wkbLineString : wkbPolygon, nullptr);
  OGRFieldDefn id(kIdField, OFTInteger);
  id.SetWidth(11);
  OGRFieldDefn name(kNameField, OFTString);
  name.SetWidth(24);
  if (layer->CreateField(&id) != OGRERR_NONE || layer->CreateField(&name) != OGRERR_NONE) {
    std::abort();
  }
  std::size_t vertices = 0;
  int number = 0;
  for (const Shape& shape : shapes) {
    OGRFeature feature(layer->GetLayerDefn());
    if (asRings) {
      auto* paths = new OGRMultiLineString;
      for (const auto& rings : shape) {
        for (const Ring& ring : rings) {
          auto* path = new OGRLineString;
          for (const auto& [x, y] : ring) path->addPoint(x, y);
          paths->addGeometryDirectly(path);
        }
      }
      feature.SetGeometryDirectly(paths);
    } else if (shape.size() == 1) {
      feature.SetGeometryDirectly(NewOgrPolygon(shape.front()));
    } else {
      auto* multipolygon = new OGRMultiPolygon;
      for (const auto& rings : shape) multipolygon->addGeometryDirectly(NewOgrPolygon(rings));
      feature.SetGeometryDirectly(multipolygon);
    }
    for (const auto& rings : shape) {
      for (const Ring& ring : rings) vertices += ring.size();
    }
    ++number;
    feature.SetField(0, number);
    feature.SetField(1, ("parcel " + std::to_string(number)).c_str());
    if (layer->CreateFeature(&feature) != OGRERR_NONE) std::abort();
  }
  GDALClose(ds);
  return vertices;
}

// Whether GDAL's SQLite dialect answers a geometry or a value for "SELECT <expression>"; false
// when the dialect or a function is missing.
inline bool SqliteAnswers(const char* expression) {
  GDALDriver* memory = GetGDALDriverManager()->GetDriverByName("Memory");
  if (memory == nullptr) return false;
  GDALDataset* ds = memory->Create("", 0, 0, 0, GDT_Unknown, nullptr);
  if (ds == nullptr) return false;
  CPLPushErrorHandler(CPLQuietErrorHandler);
  OGRLayer* result =
      ds->ExecuteSQL((std::string("SELECT ") + expression).c_str(), nullptr, "SQLite");
  CPLPopErrorHandler();
  bool found = false;
  if (result != nullptr) {
    OGRFeature* feature = result->GetNextFeature();
    found = feature != nullptr &&
            (feature->GetGeometryRef() != nullptr || feature->IsFieldSetAndNotNull(0));
    OGRFeature::DestroyFeature(feature);
    ds->ReleaseResultSet(result);
  }
  GDALClose(ds);
  return found;
}

// Whether the dialect has SpatiaLite's geometry functions (ST_PointOnSurface of a square).
inline bool HaveSpatialite() {
  static const bool have =
      SqliteAnswers("ST_PointOnSurface(ST_GeomFromText('POLYGON((0 0,2 0,2 2,0 2,0 0))'))");
  return have;
}

// Removes every file of the shapefile <folder>/<name>.* (none is an error).
inline void RemoveShapefile(const std::string& folder, const std::string& name) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().stem() == name) files.push_back(entry.path());
  }
  for (const auto& file : files) std::filesystem::remove(file);
}

// The folder's input, read-only; null, the benchmark failed, when it cannot be opened.
inline GDALDataset* OpenInput(benchmark::State& state, const std::string& folder) {
  const std::string path = folder + "/" + kInput + ".shp";
  GDALDataset* ds = GDALDataset::FromHandle(
      GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  if (ds == nullptr) state.SkipWithError("cannot open the input");
  return ds;
}

// A new, empty shapefile dataset <folder>/<name>.shp.
inline GDALDataset* CreateShapefile(const std::string& folder, const std::string& name) {
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
  return driver->Create((folder + "/" + name + ".shp").c_str(), 0, 0, 0, GDT_Unknown, nullptr);
}

// After a side's rounds: unless it failed already, fails it when <folder>/<output>.shp does not
// hold `expected` features; counts the input features as the items processed.
inline void Finish(benchmark::State& state, const std::string& folder, const std::string& output,
                   std::size_t expected, int inputFeatures) {
  if (!state.error_occurred()) {
    const std::string path = folder + "/" + output + ".shp";
    GDALDataset* ds = GDALDataset::FromHandle(
        GDALOpenEx(path.c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    const GIntBig count = ds == nullptr ? -1 : ds->GetLayer(0)->GetFeatureCount();
    if (ds != nullptr) GDALClose(ds);
    if (count != static_cast<GIntBig>(expected)) {
      state.SkipWithError(("output " + output + " has " + std::to_string(count) +
                           " features, not " + std::to_string(expected))
                              .c_str());
    }
  }
  state.SetItemsProcessed(state.iterations() * inputFeatures);
}

using Engine = quillon::ConversionResult (*)(const quillon::ConversionRequest&,
                                             const std::shared_ptr<platform::Application>&,
                                             const quillon::ProgressSinkFactory&);

// The rounds of one of our engines on all records of the folder's input, carrying both fields,
// into the new class at outputPath of the kind directoryType ("Shapefile", "File Geodatabase"),
// without Qt: an Application without windows, progress to its status bar, no progress dialog.
// The application and the classes it holds are closed when it returns.
inline void RunEngineRounds(benchmark::State& state, const std::string& folder, Engine engine,
                            const std::string& outputPath, const char* directoryType) {
  auto application = std::make_shared<platform::Application>();
  auto featureClass =
      platform::OpenFeatureClassFromPath(folder, platform::WorkspaceType::Shapefile, kInput);
  quillon::ConversionRequest request;
  request.Layer = std::make_shared<platform::FeatureLayer>(featureClass, kInput);
  const platform::Fields& fields = featureClass->Fields();
  request.Fields = {fields.Field(fields.FindField(kIdField)),
                    fields.Field(fields.FindField(kNameField))};
  request.DoAllRecords = true;
  request.OutputPath = outputPath;
  request.DirectoryType = directoryType;
  request.ShowProgress = false;
  for (auto _ : state) {
    const quillon::ConversionResult result =
        engine(request, application, quillon::StatusBarProgress::Factory(application));
    if (!result.Output) state.SkipWithError("the engine created no output");
  }
}

// RunEngineRounds into the new shapefile <folder>/<output>, which must then hold `expected`
// features.
inline void RunEngine(benchmark::State& state, const std::string& folder, Engine engine,
                      const std::string& output, std::size_t expected, int inputFeatures) {
  RemoveShapefile(folder, output);
  RunEngineRounds(state, folder, engine, folder + "/" + output, "Shapefile");
  Finish(state, folder, output, expected, inputFeatures);
}

// A shape per row through GDAL's SQLite dialect, with our fields, copied by CopyLayer into the
// new shapefile <folder>/<output> of shape type shapeType (the SHPT creation option):
//   SELECT p AS geometry, ROW_NUMBER() OVER () AS Uniq_ID, <measures of p>, <carried fields>
//   FROM (SELECT <shape> AS p, <carried fields> FROM <source> LIMIT -1 OFFSET 0)
// SQLite would fold a plain subquery into the outer query and compute the shape once for the
// geometry and once more for each measure (its EXPLAIN shows the function called each time); a
// subquery with an OFFSET cannot be folded and runs as a co-routine, so the shape is computed
// once per row. `source` is the input class unless given (a join, for one row per part).
inline void SqlitePeer(benchmark::State& state, const std::string& folder, const std::string& shape,
                       const std::string& measures, const char* shapeType,
                       const std::string& output, std::size_t expected, int inputFeatures,
                       const std::string& source = kInput) {
  RemoveShapefile(folder, output);
  GDALDataset* input = OpenInput(state, folder);
  if (input == nullptr) return;
  const std::string carried = std::string(kIdField) + ", " + kNameField;
  const std::string sql = "SELECT p AS geometry, ROW_NUMBER() OVER () AS Uniq_ID, " + measures +
                          ", " + carried + " FROM (SELECT " + shape + " AS p, " + carried +
                          " FROM " + source + " LIMIT -1 OFFSET 0)";
  const std::string option = std::string("SHPT=") + shapeType;
  const char* const options[] = {option.c_str(), nullptr};
  for (auto _ : state) {
    OGRLayer* result = input->ExecuteSQL(sql.c_str(), nullptr, "SQLite");
    if (result == nullptr) {
      state.SkipWithError(("the SQLite dialect refused: " + sql).c_str());
      break;
    }
    GDALDataset* ds = CreateShapefile(folder, output);
    if (ds->CopyLayer(result, output.c_str(), const_cast<char**>(options)) == nullptr) {
      state.SkipWithError("CopyLayer failed");
    }
    input->ReleaseResultSet(result);
    GDALClose(ds);
  }
  GDALClose(input);
  Finish(state, folder, output, expected, inputFeatures);
}

}  // namespace quillon::bench
