// The map view's drawing of a large polygon layer against a plain GDAL read of the same
// features.
//
// The data: 100,000 polygons of 50 vertices each (blobs over WGS 1984 UTM zone 33N, one ring
// each) in a shapefile built once per run in a temporary folder, removed at the end.
//
// Ours is what the map view does the first time it shows the layer: read every feature through
// the platform's search cursor into the layer's drawing form (AppendFeature), then render the
// layer at its full extent into a 1600 x 1000 image (RenderMap, antialiased, simplified to the
// pixel). The peer reads the same features with plain GDAL calls (GetNextFeature, the
// geometry's vertex count) and draws nothing. Each side runs in rounds that alternate; the
// fastest round of each is kept and the ratio "ours / read" printed (target at most 3).
#include <benchmark/benchmark.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "platform/desktop/MapRenderer.h"
#include "platform/geodatabase/Geodatabase.h"

#include "FastestRoundRecorder.h"
#include "SyntheticPolygons.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFeatures = 100000;
constexpr int kVertices = 50;
constexpr int kRounds = 5;
constexpr int kWidth = 1600, kHeight = 1000;

struct Data {
  std::string folder;
  Data() {
    char pattern[] = "/tmp/quillon_map_render_XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    folder = pattern;
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDataset* ds =
        driver->Create((folder + "/blobs.shp").c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (ds == nullptr) std::abort();
    OGRSpatialReference utm;
    utm.importFromEPSG(32633);
    OGRLayer* layer = ds->CreateLayer("blobs", &utm, wkbPolygon, nullptr);
    OGRFieldDefn id("Blob_ID", OFTInteger);
    if (layer->CreateField(&id) != OGRERR_NONE) std::abort();
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < kFeatures; ++i) {
      const auto [cx, cy] = quillon::bench::CellCentre(i);
      const quillon::bench::Ring ring =
          quillon::bench::Blob(random, cx, cy, 300.0 + 800.0 * unit(random), kVertices, false);
      OGRLinearRing linear;
      for (const auto& [x, y] : ring) linear.addPoint(x, y);
      OGRPolygon polygon;
      polygon.addRing(&linear);
      OGRFeature feature(layer->GetLayerDefn());
      feature.SetField(0, i + 1);
      feature.SetGeometry(&polygon);
      if (layer->CreateFeature(&feature) != OGRERR_NONE) std::abort();
    }
    GDALClose(ds);
  }
};

Data& TheData() {
  static Data data;
  return data;
}

// The layer read as the map view reads it.
std::shared_ptr<platform::LayerShapes> ReadShapes() {
  auto featureClass = platform::OpenFeatureClassFromPath(
      TheData().folder, platform::WorkspaceType::Shapefile, "blobs");
  auto shapes = std::make_shared<platform::LayerShapes>();
  shapes->ExpectFeatures(static_cast<std::size_t>(featureClass->FeatureCount()));
  auto cursor = featureClass->Search(nullptr, true);
  while (platform::FeaturePtr feature = cursor->NextFeature())
    platform::AppendFeature(*shapes, *feature, platform::LayerShapes::Kind::Polygons, nullptr);
  return shapes;
}

// The layer drawn at its full extent; false when a feature was left out.
bool Draw(const platform::LayerShapesPtr& shapes) {
  platform::RenderRequest request;
  request.transform.SetDeviceSize(QSize(kWidth, kHeight));
  request.transform.Fit(shapes->extent);
  platform::LayerDrawing drawing;
  drawing.shapes = shapes;
  drawing.style = {QPen(QColor(214, 96, 77).darker(170)), QBrush(QColor(214, 96, 77)), 8};
  request.layers.push_back(drawing);
  std::atomic<bool> cancel{false};
  const auto result = platform::RenderMap(request, cancel);
  if (!result || result->featuresDrawn != kFeatures) return false;
  benchmark::DoNotOptimize(result->image.constBits());
  return true;
}

void Ours(benchmark::State& state) {
  for (auto _ : state) {
    if (!Draw(ReadShapes())) {
      state.SkipWithError("the render did not draw every feature");
      return;
    }
  }
}

// The two halves of ours, for information.
void OursReadOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadShapes()->VertexCount());
}

void OursDrawOnly(benchmark::State& state) {
  const platform::LayerShapesPtr shapes = ReadShapes();
  for (auto _ : state) {
    if (!Draw(shapes)) {
      state.SkipWithError("the render did not draw every feature");
      return;
    }
  }
}

void Read(benchmark::State& state) {
  for (auto _ : state) {
    GDALDataset* ds = GDALDataset::FromHandle(GDALOpenEx(
        (TheData().folder + "/blobs.shp").c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    if (ds == nullptr) {
      state.SkipWithError("the shapefile cannot be opened");
      return;
    }
    OGRLayer* layer = ds->GetLayer(0);
    std::size_t vertices = 0;
    for (auto& feature : *layer) {
      const OGRGeometry* geometry = feature->GetGeometryRef();
      if (geometry != nullptr && wkbFlatten(geometry->getGeometryType()) == wkbPolygon)
        vertices +=
            static_cast<std::size_t>(geometry->toPolygon()->getExteriorRing()->getNumPoints());
    }
    GDALClose(ds);
    benchmark::DoNotOptimize(vertices);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  GDALAllRegister();
  quillon::bench::FastestRoundRecorder recorder;
  if (!quillon::bench::RunInRounds(
          argc, argv, kRounds, 1,
          {{"Ours_render", Ours},
           {"GDAL_read", Read},
           {"Ours_read_only", OursReadOnly},
           {"Ours_draw_only", OursDrawOnly}},
          [] { TheData(); }, recorder))
    return 1;
  auto time = [&](const char* name) {
    const auto it = recorder.nanoseconds.find(name);
    return it == recorder.nanoseconds.end() ? NAN : it->second / 1e6;
  };
  const double ours = time("Ours_render"), read = time("GDAL_read");
  std::printf("\nfastest of %d rounds: %d polygons of %d vertices to a %d x %d image\n", kRounds,
              kFeatures, kVertices, kWidth, kHeight);
  std::printf("  ours (read and render) %8.1f ms, plain GDAL read %8.1f ms\n", ours, read);
  std::printf("  of ours: reading %8.1f ms, drawing %8.1f ms (information)\n",
              time("Ours_read_only"), time("Ours_draw_only"));
  if (std::isnan(ours) || std::isnan(read)) {
    std::printf("  ratio ours / read: not measured (a side failed or was filtered out)\n");
  } else {
    std::printf("  ratio ours / read %.3f (target <= 3.0)%s\n", ours / read,
                ours / read <= 3.0 ? "" : "  MISSED");
  }
  std::error_code ec;
  fs::remove_all(TheData().folder, ec);
  return 0;
}
