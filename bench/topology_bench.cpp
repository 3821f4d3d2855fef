// Combine (union) of 100,000 polygons read from a shapefile: our feature cursor and
// ConstructUnion against what a GDAL user would run to get the same outline, a plain OGR loop
// that reads every polygon, hands it to GEOS and makes one cascaded GEOS unary union of them all.
// The polygons are the shared synthetic blobs (40 to 60 vertices, a tenth with a hole) in WGS
// 1984 UTM zone 33N; neighbouring blobs may overlap, so the union really dissolves.
//
// Printed: the time of each side for the whole set, the ratio ours / peer (lower is better for
// us; target at most 1.1) and both union areas, which must agree. Neither side writes output.
// One union of this many polygons takes minutes on either side, so each side runs once (one
// round, the peer first): load from other processes averages out over such a run. The data are
// built once per run in a temporary folder that is removed at the end.
//
// Not measured here yet: split multipart and the two ring conversions against their GDAL peers
// (those engines live on another branch).
#include <benchmark/benchmark.h>
#include <gdal_priv.h>
#include <geos_c.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/geodatabase/Cursor.h"
#include "platform/geodatabase/Dataset.h"
#include "platform/geodatabase/Row.h"
#include "platform/geodatabase/Workspace.h"
#include "platform/geometry/TopologicalOperations.h"

#include "FastestRoundRecorder.h"
#include "SyntheticPolygons.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFeatures = 100000;
constexpr int kRounds = 1;
constexpr const char* kInput = "input";

struct Fixture {
  std::string folder;  // holds input.shp
};

const Fixture& Data() {
  static const Fixture fixture = [] {
    Fixture f;
    char pattern[] = "/tmp/quillon_topology_bench_XXXXXX";
    f.folder = mkdtemp(pattern);
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    GDALDataset* ds =
        driver->Create((f.folder + "/" + kInput + ".shp").c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (ds == nullptr) std::abort();
    OGRSpatialReference utm;
    utm.importFromEPSG(32633);
    OGRLayer* layer = ds->CreateLayer(kInput, &utm, wkbPolygon, nullptr);
    OGRFieldDefn id("Id", OFTInteger);
    if (layer->CreateField(&id) != OGRERR_NONE) std::abort();
    int number = 0;
    for (const auto& rings : quillon::bench::MakePolygons(kFeatures, false)) {
      OGRFeature feature(layer->GetLayerDefn());
      feature.SetGeometryDirectly(quillon::bench::NewOgrPolygon(rings));
      feature.SetField(0, ++number);
      if (layer->CreateFeature(&feature) != OGRERR_NONE) std::abort();
    }
    GDALClose(ds);
    return f;
  }();
  return fixture;
}

double oursArea = NAN;
double peerArea = NAN;

// Our side: every shape through a search cursor, then ConstructUnion.
void OursCombine(benchmark::State& state) {
  auto featureClass =
      platform::OpenFeatureClassFromPath(Data().folder, platform::WorkspaceType::Shapefile, kInput);
  for (auto _ : state) {
    std::vector<platform::GeometryPtr> shapes;
    shapes.reserve(kFeatures);
    auto cursor = featureClass->Search(nullptr, true);
    while (auto feature = cursor->NextFeature()) shapes.push_back(feature->Shape());
    const platform::GeometryPtr combined = platform::ConstructUnion(shapes);
    if (combined->Type() != platform::GeometryType::Polygon) {
      state.SkipWithError("the union is not a polygon");
      break;
    }
    oursArea = static_cast<const platform::Polygon&>(*combined).Area();
  }
  state.SetItemsProcessed(state.iterations() * kFeatures);
}

// The peer: a plain OGR read loop handing each polygon to GEOS, then one GEOS unary union.
void PeerCombine(benchmark::State& state) {
  const std::string path = Data().folder + "/" + kInput + ".shp";
  GDALDataset* input = GDALDataset::FromHandle(
      GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr));
  if (input == nullptr) {
    state.SkipWithError("cannot open the input");
    return;
  }
  OGRLayer* layer = input->GetLayer(0);
  GEOSContextHandle_t ctx = GEOS_init_r();
  for (auto _ : state) {
    std::vector<GEOSGeometry*> parts;
    parts.reserve(kFeatures);
    layer->ResetReading();
    while (OGRFeature* feature = layer->GetNextFeature()) {
      if (const OGRGeometry* g = feature->GetGeometryRef()) {
        if (GEOSGeometry* converted = g->exportToGEOS(ctx)) parts.push_back(converted);
      }
      OGRFeature::DestroyFeature(feature);
    }
    GEOSGeometry* collection = GEOSGeom_createCollection_r(
        ctx, GEOS_GEOMETRYCOLLECTION, parts.data(), static_cast<unsigned int>(parts.size()));
    GEOSGeometry* combined = GEOSUnaryUnion_r(ctx, collection);
    if (combined == nullptr) {
      state.SkipWithError("GEOS union failed");
    } else {
      GEOSArea_r(ctx, combined, &peerArea);
      GEOSGeom_destroy_r(ctx, combined);
    }
    GEOSGeom_destroy_r(ctx, collection);
  }
  GEOS_finish_r(ctx);
  GDALClose(input);
  state.SetItemsProcessed(state.iterations() * kFeatures);
}

}  // namespace

int main(int argc, char** argv) {
  GDALAllRegister();
  quillon::bench::FastestRoundRecorder recorder;
  if (!quillon::bench::RunInRounds(
          argc, argv, kRounds, 1,
          {{"Peer_OGR_read_GEOS_union", PeerCombine}, {"Ours_combine", OursCombine}},
          [] { Data(); }, recorder)) {
    return 1;
  }
  auto milliseconds = [&](const std::string& name) {
    const auto it = recorder.nanoseconds.find(name);
    return it == recorder.nanoseconds.end() ? NAN : it->second / 1e6;
  };
  const double ours = milliseconds("Ours_combine");
  const double peer = milliseconds("Peer_OGR_read_GEOS_union");
  std::printf("\n%d round(s), %d polygons\n", kRounds, kFeatures);
  std::printf("  combine: ours %.1f ms, OGR read + GEOS unary union %.1f ms\n", ours, peer);
  if (std::isnan(ours) || std::isnan(peer)) {
    std::printf(
        "  ratio ours / OGR read + GEOS unary union: not measured (a side failed or was "
        "filtered out)\n");
  } else {
    std::printf("  ratio ours / OGR read + GEOS unary union %.3f (target <= 1.1)%s\n", ours / peer,
                ours / peer <= 1.1 ? "" : "  MISSED");
  }
  std::printf("  union area: ours %.6f, peer %.6f, relative difference %.2e\n", oursArea, peerArea,
              std::abs(oursArea - peerArea) / peerArea);
  std::printf("  split and ring conversions: not measured yet (engines on another branch)\n");
  std::error_code ec;
  fs::remove_all(Data().folder, ec);
  return 0;
}
