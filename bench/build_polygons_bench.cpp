// Build Polygons against GEOS on the same data in one run.
//
// - Builder: our whole build (velBuildPolygons without Qt: read the lines, cluster, node,
//   polygonize, simplify, write the polygon shapefile with Uniq_ID and Area) against the peer,
//   a plain OGR read of the same lines handed to GEOS's own noding and polygonize (nothing
//   written). Two line sets: 100,000 noded grid-and-curve lines (the edges of a 224 x 224 node
//   grid, each bent into a 9-vertex curve; 49,729 cells), and the boundaries of North
//   Carolina's counties (nc.shp of Debian's r-cran-sf, each shared edge once) repeated side by
//   side 100 times (skipped when nc.shp is absent). Target: ours at most 1.5 times the peer.
//   Both sides read the same file and hand GEOS the same work: one GEOSNode pass over all the
//   lines (ours falls back to a union only where GEOS's noder fails, which it does not on these
//   lines) and one GEOSPolygonize of its result. Ours adds what the peer leaves out: vertex
//   clustering and dangling ends, turning the regions into our polygons, Simplify, the areas
//   and writing the class.
// - Label transfer: 100,000 points (random, seeded) against the grid's cells: ours reads the
//   points from the shapefile, builds its index and finds each cell's first point
//   (LabelPointTransfer); the peer reads the same points with OGR, builds a GEOS STRtree and,
//   per cell, queries it by the cell's envelope and tests the candidates in order with
//   GEOSIntersects. Target: ours at most 1.2 times the peer.
// Each pair runs in alternating rounds; the fastest round of each side is kept. The data are
// built once per run in a temporary folder that is removed at the end, unless the environment
// variable QUILLON_BENCH_KEEP_DATA is set: then the folder, with our last output of each line
// set (Polygons_grid, Polygons_counties), is kept and its path printed, so that the outputs of
// two builds can be compared (compare_build_polygons_outputs.sh).
#include <gdal_priv.h>
#include <geos_c.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "FastestRoundRecorder.h"
#include "platform/carto/Layer.h"
#include "platform/framework/Application.h"
#include "platform/geodatabase/Geodatabase.h"
#include "platform/geometry/TopologicalOperations.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/build_polygons/LabelPointTransfer.h"
#include "quillon/build_polygons/mod_92_functions.h"
#include "quillon/progress/StatusBarProgress.h"

#ifndef QUILLON_PUBLIC_DATA_DIR
#error "QUILLON_PUBLIC_DATA_DIR names the folder of the public data"
#endif

namespace fs = std::filesystem;

namespace {

constexpr int kRounds = 3;
constexpr int kNodes = 224;       // grid nodes per side
constexpr double kSpacing = 100;  // metres between nodes
constexpr int kCurveVertices = 9;
constexpr int kPoints = 100000;
constexpr int kCountyCopies = 100;

struct BenchData {
  std::string folder;
  std::size_t gridLines = 0;
  std::size_t countyLines = 0;  // none when nc.shp is absent: the counties' case is skipped
  std::size_t gridCells = 0;
  std::size_t countyParts = 0;
  std::vector<std::shared_ptr<platform::Polygon>> cells;  // for the label transfer
  std::vector<GEOSGeometry*> geosCells;
  GEOSContextHandle_t geos = nullptr;
};

// Writes the lines (each a list of x, y) as <folder>/<name>.shp in the given system.
void WriteLines(const std::string& folder, const std::string& name, OGRSpatialReference& srs,
                const std::vector<std::vector<std::pair<double, double>>>& lines) {
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
  GDALDataset* dataset =
      driver->Create((folder + "/" + name + ".shp").c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  OGRLayer* layer = dataset->CreateLayer(name.c_str(), &srs, wkbLineString, nullptr);
  for (const auto& points : lines) {
    OGRFeature feature(layer->GetLayerDefn());
    OGRLineString line;
    for (const auto& [x, y] : points) line.addPoint(x, y);
    feature.SetGeometry(&line);
    if (layer->CreateFeature(&feature) != OGRERR_NONE) std::abort();
  }
  GDALClose(dataset);
}

// A grid edge from (x0, y0) to (x1, y1), bent sideways by a sine of a tenth of its length.
std::vector<std::pair<double, double>> Curve(double x0, double y0, double x1, double y1) {
  std::vector<std::pair<double, double>> points;
  const double nx = -(y1 - y0) / kSpacing, ny = (x1 - x0) / kSpacing;
  for (int k = 0; k < kCurveVertices; ++k) {
    const double t = static_cast<double>(k) / (kCurveVertices - 1);
    // The ends are the grid's nodes exactly (sin(pi) is not 0 in doubles).
    const double bend =
        k == 0 || k == kCurveVertices - 1 ? 0 : 0.1 * kSpacing * std::sin(3.14159265358979 * t);
    points.emplace_back(x0 + t * (x1 - x0) + bend * nx, y0 + t * (y1 - y0) + bend * ny);
  }
  return points;
}

// The counties' boundaries, each shared edge once, repeated side by side; empty without nc.shp.
std::vector<std::vector<std::pair<double, double>>> CountyLines(std::size_t& parts,
                                                                 OGRSpatialReference& srs) {
  std::vector<std::vector<std::pair<double, double>>> lines;
  const std::string path = std::string(QUILLON_PUBLIC_DATA_DIR) + "/nc.shp";
  if (!fs::exists(path)) return lines;
  GDALDataset* counties = GDALDataset::FromHandle(
      GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  if (counties == nullptr) return lines;
  OGRLayer* layer = counties->GetLayer(0);
  srs = *layer->GetSpatialRef();
  GEOSContextHandle_t geos = GEOS_init_r();
  std::vector<GEOSGeometry*> boundaries;
  std::size_t countyParts = 0;
  for (auto& feature : *layer) {
    GEOSGeometry* county = feature->GetGeometryRef()->exportToGEOS(geos);
    countyParts += static_cast<std::size_t>(GEOSGetNumGeometries_r(geos, county));
    boundaries.push_back(GEOSBoundary_r(geos, county));
    GEOSGeom_destroy_r(geos, county);
  }
  GDALClose(counties);
  GEOSGeometry* all = GEOSGeom_createCollection_r(geos, GEOS_GEOMETRYCOLLECTION, boundaries.data(),
                                                  static_cast<unsigned>(boundaries.size()));
  GEOSGeometry* edges = GEOSUnaryUnion_r(geos, all);
  for (int copy = 0; copy < kCountyCopies; ++copy) {
    const double dx = 10.0 * (copy % 10), dy = 5.0 * (copy / 10);
    for (int k = 0; k < GEOSGetNumGeometries_r(geos, edges); ++k) {
      const GEOSCoordSequence* sequence =
          GEOSGeom_getCoordSeq_r(geos, GEOSGetGeometryN_r(geos, edges, k));
      unsigned size = 0;
      GEOSCoordSeq_getSize_r(geos, sequence, &size);
      std::vector<std::pair<double, double>> line;
      for (unsigned i = 0; i < size; ++i) {
        double x = 0, y = 0;
        GEOSCoordSeq_getXY_r(geos, sequence, i, &x, &y);
        line.emplace_back(x + dx, y + dy);
      }
      lines.push_back(std::move(line));
    }
  }
  GEOSGeom_destroy_r(geos, edges);
  GEOSGeom_destroy_r(geos, all);
  GEOS_finish_r(geos);
  parts = countyParts * kCountyCopies;
  return lines;
}

BenchData& Data() {
  static BenchData data = [] {
    GDALAllRegister();
    BenchData d;
    d.folder = (fs::temp_directory_path() / ("build_polygons_bench_" + std::to_string(getpid())))
                   .string();
    fs::create_directories(d.folder);
    OGRSpatialReference utm;
    utm.importFromEPSG(32633);
    std::vector<std::vector<std::pair<double, double>>> grid;
    for (int i = 0; i < kNodes; ++i) {
      for (int j = 0; j + 1 < kNodes; ++j) {
        grid.push_back(Curve(j * kSpacing, i * kSpacing, (j + 1) * kSpacing, i * kSpacing));
        grid.push_back(Curve(i * kSpacing, j * kSpacing, i * kSpacing, (j + 1) * kSpacing));
      }
    }
    d.gridLines = grid.size();
    d.gridCells = static_cast<std::size_t>((kNodes - 1) * (kNodes - 1));
    WriteLines(d.folder, "grid", utm, grid);
    OGRSpatialReference nad27;
    const auto counties = CountyLines(d.countyParts, nad27);
    d.countyLines = counties.size();
    if (!counties.empty()) WriteLines(d.folder, "counties", nad27, counties);

    // The label points, and the grid's cells for both sides of the transfer.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> place(0, (kNodes - 1) * kSpacing);
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDataset* points =
        driver->Create((d.folder + "/points.shp").c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    OGRLayer* layer = points->CreateLayer("points", &utm, wkbPoint, nullptr);
    OGRFieldDefn id("ID", OFTInteger);
    layer->CreateField(&id);
    for (int k = 0; k < kPoints; ++k) {
      OGRFeature feature(layer->GetLayerDefn());
      OGRPoint point(place(random), place(random));
      feature.SetGeometry(&point);
      feature.SetField(0, k + 1);
      if (layer->CreateFeature(&feature) != OGRERR_NONE) std::abort();
    }
    GDALClose(points);
    GDALDataset* target =
        driver->Create((d.folder + "/target.shp").c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    OGRLayer* targetLayer = target->CreateLayer("target", &utm, wkbPolygon, nullptr);
    targetLayer->CreateField(&id);
    GDALClose(target);

    auto lines = platform::OpenFeatureClassFromPath(d.folder, platform::WorkspaceType::Shapefile, "grid");
    std::vector<platform::GeometryPtr> shapes;
    auto cursor = lines->Search(nullptr, true);
    while (auto feature = cursor->NextFeature()) shapes.push_back(feature->ShapeCopy());
    d.cells = platform::ConstructPolygonsFromGeometries(shapes, 0.001);
    d.geos = GEOS_init_r();
    GEOSWKTReader* reader = GEOSWKTReader_create_r(d.geos);
    for (const auto& cell : d.cells) {
      std::string wkt = "POLYGON((";
      for (std::int32_t i = 0; i < cell->PointCount(); ++i) {
        const platform::Coordinate c = cell->PointAt(i);
        char text[64];
        std::snprintf(text, sizeof text, "%s%.17g %.17g", i ? "," : "", c.X, c.Y);
        wkt += text;
      }
      d.geosCells.push_back(GEOSWKTReader_read_r(d.geos, reader, (wkt + "))").c_str()));
    }
    GEOSWKTReader_destroy_r(d.geos, reader);
    return d;
  }();
  return data;
}

void RemoveOutput(const std::string& name) {
  for (const char* extension : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
    fs::remove(Data().folder + "/" + name + extension);
}

// Our whole build of <input>.shp into Polygons_<input>.shp.
void OursBuild(benchmark::State& state, const char* input, std::size_t expected) {
  auto application = std::make_shared<platform::Application>();
  auto lines = platform::OpenFeatureClassFromPath(Data().folder, platform::WorkspaceType::Shapefile, input);
  quillon::BuildPolygonsRequest request;
  request.PolylineLayer = std::make_shared<platform::FeatureLayer>(lines, input);
  request.ClusterTolerance = lines->SpatialReference()->IsGeographic() ? 1e-9 : 0.001;
  const std::string output = std::string("Polygons_") + input;
  request.OutputPath = Data().folder + "/" + output + ".shp";
  request.DirectoryType = "Shapefile";
  for (auto _ : state) {
    state.PauseTiming();
    RemoveOutput(output);
    state.ResumeTiming();
    const auto result =
        quillon::velBuildPolygons(request, application, quillon::StatusBarProgress::Factory(application));
    if (!result.Output) state.SkipWithError("no output");
  }
  auto written = platform::OpenFeatureClassFromPath(Data().folder, platform::WorkspaceType::Shapefile, output);
  if (!written || static_cast<std::size_t>(written->FeatureCount()) != expected)
    state.SkipWithError("the output does not hold every region");
}

// The peer: OGR read, GEOS node and polygonize.
void PeerBuild(benchmark::State& state, const char* input, std::size_t expected) {
  const std::string path = Data().folder + "/" + input + ".shp";
  GDALDataset* dataset = GDALDataset::FromHandle(
      GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  OGRLayer* layer = dataset->GetLayer(0);
  GEOSContextHandle_t ctx = GEOS_init_r();
  int regions = 0;
  for (auto _ : state) {
    std::vector<GEOSGeometry*> parts;
    layer->ResetReading();
    for (auto& feature : *layer)
      if (const OGRGeometry* g = feature->GetGeometryRef()) parts.push_back(g->exportToGEOS(ctx));
    GEOSGeometry* all = GEOSGeom_createCollection_r(ctx, GEOS_MULTILINESTRING, parts.data(),
                                                    static_cast<unsigned>(parts.size()));
    GEOSGeometry* noded = GEOSNode_r(ctx, all);
    const GEOSGeometry* const nodedLines[] = {noded};
    GEOSGeometry* polygons = GEOSPolygonize_r(ctx, nodedLines, 1);
    regions = GEOSGetNumGeometries_r(ctx, polygons);
    GEOSGeom_destroy_r(ctx, polygons);
    GEOSGeom_destroy_r(ctx, noded);
    GEOSGeom_destroy_r(ctx, all);
  }
  GEOS_finish_r(ctx);
  GDALClose(dataset);
  if (static_cast<std::size_t>(regions) != expected)
    state.SkipWithError(("the peer found " + std::to_string(regions) + " regions").c_str());
}

void OursGrid(benchmark::State& state) { OursBuild(state, "grid", Data().gridCells); }
void PeerGrid(benchmark::State& state) { PeerBuild(state, "grid", Data().gridCells); }
void OursCounties(benchmark::State& state) {
  if (Data().countyLines == 0) return state.SkipWithError("nc.shp is absent (Debian r-cran-sf)");
  OursBuild(state, "counties", Data().countyParts);
}
void PeerCounties(benchmark::State& state) {
  if (Data().countyLines == 0) return state.SkipWithError("nc.shp is absent (Debian r-cran-sf)");
  PeerBuild(state, "counties", Data().countyParts);
}

std::size_t oursLabelled = 0, peerLabelled = 0;

// Ours: the transfer's reading, index and per-cell search (first point).
void OursLabels(benchmark::State& state) {
  auto points = std::make_shared<platform::FeatureLayer>(
      platform::OpenFeatureClassFromPath(Data().folder, platform::WorkspaceType::Shapefile, "points"),
      "points");
  auto target = platform::OpenFeatureClassFromPath(Data().folder, platform::WorkspaceType::Shapefile, "target");
  const platform::Field id = points->FeatureClass()->Fields().Field(points->FeatureClass()->FindField("ID"));
  const auto buffer = target->CreateFeatureBuffer();
  for (auto _ : state) {
    quillon::LabelPointTransfer transfer(points, true, true, {id},
                                         target->SpatialReference());
    std::vector<platform::Field> fields;
    std::vector<std::string> names;
    transfer.Plan(fields, names);
    transfer.Bind(*target);
    oursLabelled = 0;
    for (const auto& cell : Data().cells) oursLabelled += transfer.Transfer(*cell, *buffer) ? 1 : 0;
  }
}

// The peer: OGR read of the points, a GEOS STRtree, per cell the candidates in order.
void PeerLabels(benchmark::State& state) {
  const std::string path = Data().folder + "/points.shp";
  GDALDataset* dataset = GDALDataset::FromHandle(
      GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  OGRLayer* layer = dataset->GetLayer(0);
  GEOSContextHandle_t ctx = Data().geos;
  for (auto _ : state) {
    std::vector<GEOSGeometry*> points;
    std::vector<int> ids;
    layer->ResetReading();
    for (auto& feature : *layer) {
      points.push_back(feature->GetGeometryRef()->exportToGEOS(ctx));
      ids.push_back(feature->GetFieldAsInteger(0));
    }
    GEOSSTRtree* tree = GEOSSTRtree_create_r(ctx, 10);
    for (std::size_t k = 0; k < points.size(); ++k)
      GEOSSTRtree_insert_r(ctx, tree, points[k], reinterpret_cast<void*>(k));
    peerLabelled = 0;
    std::vector<std::size_t> found;
    for (GEOSGeometry* cell : Data().geosCells) {
      found.clear();
      GEOSSTRtree_query_r(
          ctx, tree, cell,
          [](void* item, void* out) {
            static_cast<std::vector<std::size_t>*>(out)->push_back(reinterpret_cast<std::size_t>(item));
          },
          &found);
      std::sort(found.begin(), found.end());
      for (std::size_t k : found) {
        if (GEOSIntersects_r(ctx, cell, points[k]) == 1) {
          benchmark::DoNotOptimize(ids[k]);
          ++peerLabelled;
          break;
        }
      }
    }
    GEOSSTRtree_destroy_r(ctx, tree);
    for (GEOSGeometry* point : points) GEOSGeom_destroy_r(ctx, point);
  }
  GDALClose(dataset);
}

}  // namespace

int main(int argc, char** argv) {
  quillon::bench::FastestRoundRecorder recorder;
  if (!quillon::bench::RunInRounds(argc, argv,
                                   {{kRounds,
                                     {{"Peer_grid_GEOS_node_polygonize", PeerGrid},
                                      {"Ours_grid_build", OursGrid},
                                      {"Peer_counties_GEOS_node_polygonize", PeerCounties},
                                      {"Ours_counties_build", OursCounties},
                                      {"Peer_labels_GEOS_STRtree_join", PeerLabels},
                                      {"Ours_labels_transfer", OursLabels}}}},
                                   1, [] { Data(); }, recorder))
    return 1;
  auto milliseconds = [&](const std::string& name) {
    const auto it = recorder.nanoseconds.find(name);
    return it == recorder.nanoseconds.end() ? NAN : it->second / 1e6;
  };
  auto ratio = [&](const char* what, const char* ours, const char* peer, const char* peerText,
                   double target) {
    const double o = milliseconds(ours), p = milliseconds(peer);
    std::printf("  %s: ours %.1f ms, %s %.1f ms\n", what, o, peerText, p);
    if (std::isnan(o) || std::isnan(p))
      std::printf("  ratio ours / %s: not measured (a side failed or was skipped)\n", peerText);
    else
      std::printf("  ratio ours / %s %.3f (target <= %.1f)%s\n", peerText, o / p, target,
                  o / p <= target ? "" : "  MISSED");
  };
  std::printf("\nfastest of %d rounds\n", kRounds);
  std::printf("  grid: %zu lines, %zu cells; counties: %zu lines, %zu parts\n", Data().gridLines,
              Data().gridCells, Data().countyLines, Data().countyParts);
  ratio("build, grid and curves", "Ours_grid_build", "Peer_grid_GEOS_node_polygonize",
        "GEOS node+polygonize (grid)", 1.5);
  ratio("build, counties repeated", "Ours_counties_build", "Peer_counties_GEOS_node_polygonize",
        "GEOS node+polygonize (counties)", 1.5);
  ratio("label transfer", "Ours_labels_transfer", "Peer_labels_GEOS_STRtree_join",
        "GEOS STRtree join", 1.2);
  std::printf("  cells labelled: ours %zu, peer %zu of %zu\n", oursLabelled, peerLabelled,
              Data().cells.size());
  if (std::getenv("QUILLON_BENCH_KEEP_DATA") != nullptr) {
    std::printf("data and outputs kept in %s\n", Data().folder.c_str());
  } else {
    std::error_code ec;
    fs::remove_all(Data().folder, ec);
  }
  return 0;
}
