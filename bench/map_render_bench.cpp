// The map view's drawing of a large polygon layer and of a large point layer against a plain
// GDAL read of the same features.
//
// The data, built once per run in a temporary folder and removed at the end:
// - 100,000 polygons of 50 vertices each (blobs over WGS 1984 UTM zone 33N, one ring each);
// - 1,300,000 points spread at random over a national extent in projected metres (RGF93
//   Lambert-93, 1,200 km by 750 km: the shape of the 1600 x 1000 image, so the points cover it).
//
// Ours is what the map view does the first time it shows the layer: read every feature through
// the platform's search cursor into the layer's drawing form (AppendFeature), then render the
// layer at its full extent into a 1600 x 1000 image (RenderMap, antialiased, simplified to the
// pixel; points with the marker of a new layer's symbol, 8 points at 96 dots per inch). The
// peer reads the same features with plain GDAL calls (GetNextFeature, the geometry's vertex
// count or coordinates) and draws nothing. For points, a redraw of the layer already read (what
// a pan costs: RenderMap alone) is timed as well. Each side runs in rounds that alternate; the
// fastest round of each is kept and the ratios printed: polygons "ours / read" (target at most
// 3), points "ours / read" (at most 3) and "redraw / read" (at most 1).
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
#include "platform/desktop/SymbolPainter.h"
#include "platform/geodatabase/Geodatabase.h"

#include "FastestRoundRecorder.h"
#include "SyntheticPolygons.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFeatures = 100000;
constexpr int kVertices = 50;
constexpr int kRounds = 5;
constexpr int kPoints = 1300000;
constexpr double kPointsXMin = 100000, kPointsYMin = 6100000;  // Lambert-93 metres
constexpr double kPointsWidth = 1200000, kPointsHeight = 750000;
constexpr int kWidth = 1600, kHeight = 1000;

struct Data {
  std::string folder;
  Data() {
    char pattern[] = "/tmp/quillon_map_render_XXXXXX";
    if (::mkdtemp(pattern) == nullptr) std::abort();
    folder = pattern;
    WritePolygons();
    WritePoints();
  }

  // A new shapefile folder/name.shp of that type in that system, with one integer field.
  GDALDataset* NewShapefile(const char* name, int epsg, OGRwkbGeometryType type,
                            const char* idField) const {
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDataset* ds =
        driver->Create((folder + "/" + name + ".shp").c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (ds == nullptr) std::abort();
    OGRSpatialReference system;
    system.importFromEPSG(epsg);
    OGRLayer* layer = ds->CreateLayer(name, &system, type, nullptr);
    OGRFieldDefn id(idField, OFTInteger);
    if (layer == nullptr || layer->CreateField(&id) != OGRERR_NONE) std::abort();
    return ds;
  }

  void WritePolygons() const {
    GDALDataset* ds = NewShapefile("blobs", 32633, wkbPolygon, "Blob_ID");
    OGRLayer* layer = ds->GetLayer(0);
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

  void WritePoints() const {
    GDALDataset* ds = NewShapefile("points", 2154, wkbPoint, "Point_ID");
    OGRLayer* layer = ds->GetLayer(0);
    std::mt19937_64 random(20261216);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    OGRFeature feature(layer->GetLayerDefn());
    for (int i = 0; i < kPoints; ++i) {
      const double x = kPointsXMin + kPointsWidth * unit(random);
      const double y = kPointsYMin + kPointsHeight * unit(random);
      feature.SetFID(OGRNullFID);
      feature.SetField(0, i + 1);
      feature.SetGeometryDirectly(new OGRPoint(x, y));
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
std::shared_ptr<platform::LayerShapes> ReadShapes(const char* name) {
  auto featureClass = platform::OpenFeatureClassFromPath(TheData().folder,
                                                         platform::WorkspaceType::Shapefile, name);
  auto shapes = std::make_shared<platform::LayerShapes>();
  shapes->ExpectFeatures(static_cast<std::size_t>(featureClass->FeatureCount()));
  const platform::LayerShapes::Kind kind = platform::LayerShapes::KindOf(featureClass->ShapeType());
  auto cursor = featureClass->Search(nullptr, true);
  while (platform::FeaturePtr feature = cursor->NextFeature())
    platform::AppendFeature(*shapes, *feature, kind, nullptr);
  return shapes;
}

// The layer drawn at its full extent with the style; false when a feature was left out.
bool Draw(const platform::LayerShapesPtr& shapes, const platform::SymbolStyle& style,
          std::int64_t features) {
  platform::RenderRequest request;
  request.transform.SetDeviceSize(QSize(kWidth, kHeight));
  request.transform.Fit(shapes->extent);
  platform::LayerDrawing drawing;
  drawing.shapes = shapes;
  drawing.style = style;
  request.layers.push_back(drawing);
  std::atomic<bool> cancel{false};
  const auto result = platform::RenderMap(request, cancel);
  if (!result || result->featuresDrawn != features) return false;
  benchmark::DoNotOptimize(result->image.constBits());
  return true;
}

bool DrawPolygons(const platform::LayerShapesPtr& shapes) {
  return Draw(shapes, {QPen(QColor(214, 96, 77).darker(170)), QBrush(QColor(214, 96, 77)), 8},
              kFeatures);
}

// Points with the symbol a map gives a new layer (an outline 1 point wide, a marker of 8
// points), at 96 dots per inch.
bool DrawPoints(const platform::LayerShapesPtr& shapes) {
  platform::Symbol symbol;
  symbol.color = {77, 140, 214, 255};
  symbol.outlineColor = {46, 84, 128, 255};
  symbol.lineWidth = 1;
  symbol.markerSize = 8;
  return Draw(shapes, platform::StyleOfSymbol(symbol, false, 96.0 / 72.0), kPoints);
}

// Draws the class each iteration: read each time (what the view does the first time it shows
// the layer) or read once before (a redraw: what a pan or a zoom costs).
void Draws(benchmark::State& state, const char* name, bool (*draw)(const platform::LayerShapesPtr&),
           bool readEachTime) {
  platform::LayerShapesPtr shapes = readEachTime ? nullptr : ReadShapes(name);
  for (auto _ : state) {
    if (!draw(readEachTime ? ReadShapes(name) : shapes)) {
      state.SkipWithError("the render did not draw every feature");
      return;
    }
  }
}

void Ours(benchmark::State& state) { Draws(state, "blobs", DrawPolygons, true); }

// The two halves of ours, for information.
void OursReadOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadShapes("blobs")->VertexCount());
}

void OursDrawOnly(benchmark::State& state) { Draws(state, "blobs", DrawPolygons, false); }

void PointsOurs(benchmark::State& state) { Draws(state, "points", DrawPoints, true); }

void PointsOursReadOnly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ReadShapes("points")->VertexCount());
}

void PointsRedraw(benchmark::State& state) { Draws(state, "points", DrawPoints, false); }

// Opens a shapefile of the data with plain GDAL; null (and the benchmark marked failed) when
// it cannot be opened.
GDALDataset* OpenPlain(benchmark::State& state, const char* file) {
  GDALDataset* ds = GDALDataset::FromHandle(GDALOpenEx((TheData().folder + "/" + file).c_str(),
                                                       GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
  if (ds == nullptr) state.SkipWithError("the shapefile cannot be opened");
  return ds;
}

void PointsRead(benchmark::State& state) {
  for (auto _ : state) {
    GDALDataset* ds = OpenPlain(state, "points.shp");
    if (ds == nullptr) return;
    OGRLayer* layer = ds->GetLayer(0);
    double sum = 0;
    for (auto& feature : *layer) {
      const OGRGeometry* geometry = feature->GetGeometryRef();
      if (geometry != nullptr && wkbFlatten(geometry->getGeometryType()) == wkbPoint)
        sum += geometry->toPoint()->getX() + geometry->toPoint()->getY();
    }
    GDALClose(ds);
    benchmark::DoNotOptimize(sum);
  }
}

void Read(benchmark::State& state) {
  for (auto _ : state) {
    GDALDataset* ds = OpenPlain(state, "blobs.shp");
    if (ds == nullptr) return;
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
          argc, argv,
          {{kRounds,
            {{"Ours_render", Ours},
             {"GDAL_read", Read},
             {"Ours_read_only", OursReadOnly},
             {"Ours_draw_only", OursDrawOnly}}},
           {kRounds,
            {{"Points_ours_render", PointsOurs},
             {"Points_GDAL_read", PointsRead},
             {"Points_redraw", PointsRedraw},
             {"Points_ours_read_only", PointsOursReadOnly}}}},
          1, [] { TheData(); }, recorder))
    return 1;
  auto time = [&](const char* name) {
    const auto it = recorder.nanoseconds.find(name);
    return it == recorder.nanoseconds.end() ? NAN : it->second / 1e6;
  };
  // A ratio line, or why there is none.
  auto ratio = [](const char* what, double ours, double read, double target) {
    if (std::isnan(ours) || std::isnan(read)) {
      std::printf("  ratio %s / read: not measured (a side failed or was filtered out)\n", what);
    } else {
      std::printf("  ratio %s / read %.3f (target <= %.1f)%s\n", what, ours / read, target,
                  ours / read <= target ? "" : "  MISSED");
    }
  };
  const double ours = time("Ours_render"), read = time("GDAL_read");
  std::printf("\nfastest of %d rounds: %d polygons of %d vertices to a %d x %d image\n", kRounds,
              kFeatures, kVertices, kWidth, kHeight);
  std::printf("  ours (read and render) %8.1f ms, plain GDAL read %8.1f ms\n", ours, read);
  std::printf("  of ours: reading %8.1f ms, drawing %8.1f ms (information)\n",
              time("Ours_read_only"), time("Ours_draw_only"));
  ratio("ours", ours, read, 3.0);
  const double pointsOurs = time("Points_ours_render"), pointsRead = time("Points_GDAL_read");
  const double pointsRedraw = time("Points_redraw");
  std::printf("\nfastest of %d rounds: %d points to a %d x %d image\n", kRounds, kPoints, kWidth,
              kHeight);
  std::printf("  ours (read and render) %8.1f ms, redraw %8.1f ms, plain GDAL read %8.1f ms\n",
              pointsOurs, pointsRedraw, pointsRead);
  std::printf("  of ours: reading %8.1f ms (information)\n", time("Points_ours_read_only"));
  ratio("points ours", pointsOurs, pointsRead, 3.0);
  ratio("points redraw", pointsRedraw, pointsRead, 1.0);
  std::error_code ec;
  fs::remove_all(TheData().folder, ec);
  return 0;
}
