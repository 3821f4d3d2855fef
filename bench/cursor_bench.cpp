// Update cursors: reading every feature and rewriting two double fields in place through the
// host update cursor (Table::Update, NextFeature, Value, SetValue, UpdateFeature) against
// plain OGR calls doing the same (GetNextFeature, GetFieldAsDouble, SetField, SetFeature), on
// a shapefile and on a file-geodatabase class of the same 100,000 simple polygons of 20
// vertices with two double fields. Each side works on its own copy of the data, built once
// per run in a temporary folder (removed at the end). One iteration is one full pass. The two
// sides run in alternating rounds and each keeps its fastest round, so that load from other
// processes during one round does not decide the ratio.
//
// Prints the time per feature of both sides and the ratio ours / plain OGR per format.
#include <benchmark/benchmark.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "platform/geodatabase/Geodatabase.h"

#include "FastestRoundRecorder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFeatures = 100000;
constexpr int kVertices = 20;

struct Fixture {
  std::string folder;
  std::string oursShp, plainShp, oursGdb, plainGdb;  // folders / .gdb paths
};

void BuildData(const std::string& path, const char* driverName, bool gdb) {
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName(driverName);
  const std::string target = gdb ? path : path + "/polys.shp";
  GDALDataset* ds = driver->Create(target.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  if (ds == nullptr) std::abort();
  OGRLayer* layer = ds->CreateLayer("polys", nullptr, gdb ? wkbMultiPolygon : wkbPolygon, nullptr);
  OGRFieldDefn a("A", OFTReal), b("B", OFTReal);
  if (!gdb) {
    a.SetWidth(25);
    a.SetPrecision(8);
    b.SetWidth(25);
    b.SetPrecision(8);
  }
  if (layer->CreateField(&a) != OGRERR_NONE || layer->CreateField(&b) != OGRERR_NONE) std::abort();
  if (gdb) (void)ds->StartTransaction(TRUE);
  for (int i = 0; i < kFeatures; ++i) {
    OGRFeature feature(layer->GetLayerDefn());
    const double cx = (i % 400) * 10.0, cy = (i / 400) * 10.0;
    auto* ring = new OGRLinearRing;
    for (int k = 0; k < kVertices; ++k) {  // clockwise
      const double t = -2 * 3.14159265358979323846 * k / kVertices;
      ring->addPoint(cx + 4 * std::cos(t), cy + 4 * std::sin(t));
    }
    ring->closeRings();
    auto* polygon = new OGRPolygon;
    polygon->addRingDirectly(ring);
    feature.SetGeometryDirectly(polygon);
    feature.SetField(0, i * 0.5);
    feature.SetField(1, i * 0.25);
    if (layer->CreateFeature(&feature) != OGRERR_NONE) std::abort();
  }
  if (gdb) (void)ds->CommitTransaction();
  GDALClose(ds);
}

const Fixture& Data() {
  static const Fixture fixture = [] {
    GDALAllRegister();
    CPLPushErrorHandler(CPLQuietErrorHandler);
    Fixture f;
    char pattern[] = "/tmp/quillon_cursor_bench_XXXXXX";
    f.folder = mkdtemp(pattern);
    f.oursShp = f.folder + "/ours";
    f.plainShp = f.folder + "/plain";
    fs::create_directory(f.oursShp);
    fs::create_directory(f.plainShp);
    BuildData(f.oursShp, "ESRI Shapefile", false);
    BuildData(f.plainShp, "ESRI Shapefile", false);
    f.oursGdb = f.folder + "/ours.gdb";
    f.plainGdb = f.folder + "/plain.gdb";
    BuildData(f.oursGdb, "OpenFileGDB", true);
    BuildData(f.plainGdb, "OpenFileGDB", true);
    CPLPopErrorHandler();
    return f;
  }();
  return fixture;
}

void Ours(benchmark::State& state, platform::WorkspaceType type, const std::string& path) {
  auto fc = platform::OpenFeatureClassFromPath(path, type, "polys");
  const int a = fc->FindField("A");
  const int b = fc->FindField("B");
  int pass = 0;
  for (auto _ : state) {
    ++pass;
    auto cursor = fc->Update(nullptr, true);
    int count = 0;
    while (auto feature = cursor->NextFeature()) {
      const double va = std::get<double>(feature->Value(a));
      const double vb = std::get<double>(feature->Value(b));
      feature->SetValue(a, platform::Variant{va + pass});
      feature->SetValue(b, platform::Variant{vb - pass});
      cursor->UpdateFeature(*feature);
      ++count;
    }
    cursor.reset();  // syncs
    if (count != kFeatures) state.SkipWithError("wrong feature count");
  }
  state.SetItemsProcessed(state.iterations() * kFeatures);
}

void Plain(benchmark::State& state, const std::string& path) {
  GDALDataset* ds = GDALDataset::FromHandle(
      GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr));
  if (ds == nullptr) {
    state.SkipWithError("cannot open");
    return;
  }
  OGRLayer* layer = ds->GetLayerByName("polys");
  const int a = layer->GetLayerDefn()->GetFieldIndex("A");
  const int b = layer->GetLayerDefn()->GetFieldIndex("B");
  int pass = 0;
  for (auto _ : state) {
    ++pass;
    layer->ResetReading();
    int count = 0;
    while (OGRFeature* feature = layer->GetNextFeature()) {
      const double va = feature->GetFieldAsDouble(a);
      const double vb = feature->GetFieldAsDouble(b);
      feature->SetField(a, va + pass);
      feature->SetField(b, vb - pass);
      if (layer->SetFeature(feature) != OGRERR_NONE) state.SkipWithError("SetFeature failed");
      OGRFeature::DestroyFeature(feature);
      ++count;
    }
    (void)layer->SyncToDisk();
    if (count != kFeatures) state.SkipWithError("wrong feature count");
  }
  state.SetItemsProcessed(state.iterations() * kFeatures);
  GDALClose(ds);
}

void OursShapefile(benchmark::State& state) {
  Ours(state, platform::WorkspaceType::Shapefile, Data().oursShp);
}
void PlainShapefile(benchmark::State& state) { Plain(state, Data().plainShp + "/polys.shp"); }
void OursFileGdb(benchmark::State& state) {
  Ours(state, platform::WorkspaceType::FileGeodatabase, Data().oursGdb);
}
void PlainFileGdb(benchmark::State& state) { Plain(state, Data().plainGdb); }

constexpr int kRounds = 3;

}  // namespace

int main(int argc, char** argv) {
  quillon::bench::FastestRoundRecorder recorder;
  if (!quillon::bench::RunInRounds(
          argc, argv, kRounds, 2,
          {{"Plain_OGR_update_shapefile", PlainShapefile},
           {"UpdateCursor_shapefile", OursShapefile},
           {"Plain_OGR_update_filegdb", PlainFileGdb},
           {"UpdateCursor_filegdb", OursFileGdb}},
          [] { Data(); }, recorder)) {
    return 1;
  }
  std::error_code ec;
  fs::remove_all(Data().folder, ec);

  std::printf(
      "\n%d polygons of %d vertices, two double fields rewritten in place; fastest of %d rounds\n",
      kFeatures, kVertices, kRounds);
  for (const auto& [format, ours, plain] :
       {std::tuple<const char*, const char*, const char*>{"shapefile", "UpdateCursor_shapefile",
                                                          "Plain_OGR_update_shapefile"},
        {"file geodatabase", "UpdateCursor_filegdb", "Plain_OGR_update_filegdb"}}) {
    const auto o = recorder.nanoseconds.find(ours);
    const auto p = recorder.nanoseconds.find(plain);
    if (o == recorder.nanoseconds.end() || p == recorder.nanoseconds.end()) continue;
    std::printf(
        "%-17s ours %8.0f ns per feature, plain OGR %8.0f ns per feature, ratio ours / plain "
        "%6.3f\n",
        format, o->second / kFeatures, p->second / kFeatures, o->second / p->second);
  }
  return 0;
}
