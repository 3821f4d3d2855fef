// Graphic Elements to Shapes on 100,000 graphic elements of a map in WGS 1984: a mix of kinds
// (polygons of 6 vertices, rectangles, polylines of 5 vertices, and a tenth true curves: circles
// and ellipses) turned into one polygon shapefile (polylines closed into rings, curves
// densified to 200 segments, the spherical "Area" of each, "Unique_ID" and "Name"), against the
// I/O floor: a plain OGR loop that writes the same densified polygons with the same fields and
// values (taken from our output once, outside the timings) and does nothing else.
//
// Printed in nanoseconds per element, with the line "ratio ours / OGR write floor X.XXX" (lower
// is better for us; target at most 2). Ours runs without Qt: an Application without windows,
// the collection of the graphics and the conversion run both timed. Every side writes a new
// shapefile in each round, removed outside the timings; the sides alternate in each of 3
// rounds and each keeps its fastest round. With the environment variable
// QUILLON_BENCH_KEEP_DATA set, the folder and the reference output ("reference.shp", our first
// run) are kept and the folder's path printed (to compare outputs between builds).
#include <benchmark/benchmark.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FastestRoundRecorder.h"
#include "platform/carto/MapDocument.h"
#include "platform/framework/Application.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/graphics_to_features/GraphicElementCollection.h"
#include "quillon/graphics_to_features/GraphicsConversion.h"

namespace {

namespace fs = std::filesystem;
using platform::GraphicElement;

constexpr int kElements = 100000;

fs::path g_folder;
std::shared_ptr<platform::Application> g_application;
// What the floor writes: our densified shapes and values, read back once.
struct FloorRow {
  std::unique_ptr<OGRGeometry> shape;
  int uniqueId;
  double area;
  std::string name;
};
std::vector<FloorRow> g_rows;

void RemoveShapefile(const fs::path& folder, const std::string& name) {
  for (const char* extension : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
    fs::remove(folder / (name + extension));
}

void BuildGraphics() {
  g_application = std::make_shared<platform::Application>();
  platform::Map& map = *g_application->Document()->FocusMap();
  map.SetSpatialReference(platform::SpatialReference::FromEpsg(4326));
  platform::GraphicsContainer& graphics = map.GraphicsContainer();
  for (int i = 0; i < kElements; ++i) {
    const double x = -170 + (i % 340);
    const double y = -60 + 0.0012 * i;
    platform::GraphicElementPtr element;
    switch (i % 10) {
      case 0:
        element = (i % 20 == 0) ? GraphicElement::NewCircle(x, y, 0.4)
                                : GraphicElement::NewEllipse(x, y, 0.4, 0.5, 0.3);
        break;
      case 1:
      case 2:
      case 3: {
        auto polygon = std::make_shared<platform::Polygon>();
        std::vector<platform::Coordinate> ring;
        for (int k = 0; k < 6; ++k)
          ring.push_back({x + 0.4 * std::cos(-k * M_PI / 3), y + 0.4 * std::sin(-k * M_PI / 3)});
        ring.push_back(ring.front());
        polygon->AddRing(platform::Ring::FromPoints(ring));
        element = GraphicElement::NewPolygon(polygon);
        break;
      }
      case 4:
      case 5:
      case 6:
        element = GraphicElement::NewRectangle(platform::Envelope(x, y, x + 0.5, y + 0.3));
        break;
      default: {
        auto line = std::make_shared<platform::Polyline>();
        for (int k = 0; k < 5; ++k) line->AddPoint({x + 0.1 * k, y + 0.1 * (k % 2)});
        element = GraphicElement::NewLine(line);
        break;
      }
    }
    element->SetName("g" + std::to_string(i % 1000));
    graphics.AddElement(element);
  }
}

quillon::GraphicsConversionResult RunOurs(const std::string& name) {
  quillon::GraphicElementCollection collection =
      quillon::FillGraphicsArrays(*g_application->Document()->FocusMap());
  quillon::GraphicsConversionRequest request;
  request.CreateEmpty = false;
  request.Option = quillon::GraphicsConversionOption::kClosedPolygons;
  request.Folder = g_folder.string();
  request.Name = name + ".shp";
  request.OutputSpatialReference = platform::SpatialReference::FromEpsg(4326);
  return quillon::RunGraphicsConversion(request, collection, g_application);
}

void Prepare() {
  GDALAllRegister();
  char pattern[] = "/tmp/quillon-graphics-bench-XXXXXX";
  g_folder = mkdtemp(pattern);
  BuildGraphics();
  const quillon::GraphicsConversionResult first = RunOurs("reference");
  if (first.End != quillon::GraphicsRunEnd::Created) {
    std::fprintf(stderr, "the reference run made no class\n");
    return;
  }
  auto dataset = std::unique_ptr<GDALDataset>(GDALDataset::Open(
      (g_folder / "reference.shp").c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY));
  OGRLayer* layer = dataset->GetLayer(0);
  for (auto& feature : *layer)
    g_rows.push_back({std::unique_ptr<OGRGeometry>(feature->GetGeometryRef()->clone()),
                      feature->GetFieldAsInteger("Unique_ID"), feature->GetFieldAsDouble("Area"),
                      feature->GetFieldAsString("Name")});
  dataset.reset();
  if (std::getenv("QUILLON_BENCH_KEEP_DATA") == nullptr) RemoveShapefile(g_folder, "reference");
  g_application->Document()->FocusMap()->ClearLayers();
}

void Ours(benchmark::State& state) {
  for (auto _ : state) {
    const quillon::GraphicsConversionResult result = RunOurs("ours");
    if (result.End != quillon::GraphicsRunEnd::Created) state.SkipWithError("no class made");
    state.PauseTiming();
    g_application->Document()->FocusMap()->ClearLayers();
    RemoveShapefile(g_folder, "ours");
    state.ResumeTiming();
  }
}

void OgrWriteFloor(benchmark::State& state) {
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
  for (auto _ : state) {
    auto dataset = std::unique_ptr<GDALDataset>(
        driver->Create((g_folder / "floor.shp").c_str(), 0, 0, 0, GDT_Unknown, nullptr));
    OGRSpatialReference wgs84;
    wgs84.importFromEPSG(4326);
    OGRLayer* layer = dataset->CreateLayer("floor", &wgs84, wkbPolygon, nullptr);
    OGRFieldDefn id("Unique_ID", OFTInteger);
    id.SetWidth(8);
    layer->CreateField(&id);
    OGRFieldDefn area("Area", OFTReal);
    area.SetWidth(24);
    area.SetPrecision(8);
    layer->CreateField(&area);
    OGRFieldDefn name("Name", OFTString);
    name.SetWidth(254);
    layer->CreateField(&name);
    OGRFeature feature(layer->GetLayerDefn());
    for (const FloorRow& row : g_rows) {
      feature.SetGeometry(row.shape.get());
      feature.SetField(0, row.uniqueId);
      feature.SetField(1, row.area);
      feature.SetField(2, row.name.c_str());
      feature.SetFID(OGRNullFID);
      if (layer->CreateFeature(&feature) != OGRERR_NONE) state.SkipWithError("a write failed");
    }
    dataset.reset();
    state.PauseTiming();
    RemoveShapefile(g_folder, "floor");
    state.ResumeTiming();
  }
}

}  // namespace

int main(int argc, char** argv) {
  quillon::bench::FastestRoundRecorder recorder;
  if (!quillon::bench::RunInRounds(argc, argv, 3, 1,
                                   {{"Ours_graphics_to_polygons", &Ours},
                                    {"OGR_write_floor", &OgrWriteFloor}},
                                   &Prepare, recorder))
    return 1;
  const auto perElement = [&](const char* name) {
    const auto it = recorder.nanoseconds.find(name);
    return it == recorder.nanoseconds.end() ? NAN : it->second / kElements;
  };
  const double ours = perElement("Ours_graphics_to_polygons");
  const double floor = perElement("OGR_write_floor");
  std::printf("%d graphic elements (a tenth curves) to a polygon shapefile, ns per element:\n",
              kElements);
  std::printf("  ours %.0f, OGR write floor %.0f\n", ours, floor);
  if (std::isfinite(ours) && std::isfinite(floor) && floor > 0)
    std::printf("ratio ours / OGR write floor %.3f (target <= 2.0)\n", ours / floor);
  else
    std::printf("ratio ours / OGR write floor: not measured (a side failed or was filtered out)\n");
  if (std::getenv("QUILLON_BENCH_KEEP_DATA") != nullptr)
    std::printf("data and outputs kept in %s\n", g_folder.c_str());
  else
    fs::remove_all(g_folder);
  return 0;
}
