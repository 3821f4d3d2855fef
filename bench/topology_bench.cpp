// Combine, split and the two ring conversions on 100,000 features read from shapefiles in WGS
// 1984 UTM zone 33N, each against what a GDAL user would run to get the same result.
//
// Combine (union) of 100,000 polygons: our feature cursor and ConstructUnion against a plain OGR
// loop that reads every polygon, hands it to GEOS and makes one cascaded GEOS unary union of
// them all. The polygons are the shared synthetic blobs (40 to 60 vertices, a tenth with a
// hole), a tenth of them moved onto their right-hand neighbour (CombineInput), so that the union
// really dissolves: it must have fewer parts than there are polygons, and the bench fails when
// it has not. Neither side writes output; both union areas and part counts are printed and must
// agree. Target ours / peer at most 1.1. One
// union of this many polygons takes minutes on either side, so each side runs once (one round,
// the peer first): load from other processes averages out over such a run.
//
// The conversions run our engines end to end (without Qt, all records, both input fields
// carried) into a new shapefile, and each peer writes the same fields as ours into a new
// shapefile: Uniq_ID (running number), the measure (Area or Length) and the two carried fields.
// Target ours / peer at most 1. The sides alternate in each of 3 rounds and each keeps its
// fastest round; every side's output must hold the expected number of features.
// - Split multipart on 100,000 multipart polygons (2 to 4 parts, about 50 vertices in all),
//   one polygon per part with its area. Two peers, the faster of them counts: a plain OGR loop
//   writing each part of each multipolygon as its own feature with OGR's area (what ogr2ogr
//   -explodecollections does), and the SQLite dialect joining each row to the part numbers
//   1 to 4 (the data have at most 4 parts) with ST_GeometryN and ST_Area.
// - Polygons to polylines on the 100,000 blobs: the SQLite dialect's ST_Boundary with
//   ST_Length.
// - Polylines to polygons on 100,000 polylines whose paths are the blobs' rings (holes
//   included): the SQLite dialect's ST_BuildArea with ST_Area.
// The SQLite peers compute the shape once per row (quillon::bench::SqlitePeer).
//
// The data are built once per run in a temporary folder that is removed at the end, unless the
// environment variable QUILLON_BENCH_KEEP_DATA is set: then the folder, with every side's last
// output, is kept and its path printed (bench/compare_topology_outputs.sh compares two of them).
#include <benchmark/benchmark.h>
#include <gdal_priv.h>
#include <geos_c.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/geodatabase/Cursor.h"
#include "platform/geodatabase/Dataset.h"
#include "platform/geodatabase/Row.h"
#include "platform/geodatabase/Workspace.h"
#include "platform/geometry/TopologicalOperations.h"

#include "FastestRoundRecorder.h"
#include "ShapefileBenchSupport.h"
#include "SyntheticPolygons.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFeatures = 100000;
constexpr int kCombineRounds = 1;
constexpr int kConversionRounds = 3;
using quillon::bench::kInput;

struct Fixture {
  std::string folder;     // holds input.shp, the polygons to combine
  std::string polygons;   // the same blobs with the carried fields
  std::string multipart;  // the multipart polygons
  std::string rings;      // the blobs' rings as polylines
  std::size_t parts = 0;  // the parts of the multipart polygons
};

// The polygons to combine: MakePolygons' blobs, every tenth of them (the fifth of each ten)
// moved along its row towards its right-hand neighbour until its centre lies inside that
// neighbour, half the neighbour's half-width from the neighbour's centre. The moved blob has no
// hole and neither has its neighbour, so each pair overlaps and the union makes one part of it.
// Every other blob stays where MakePolygons puts it.
std::vector<std::vector<quillon::bench::Ring>> CombineInput() {
  auto polygons = quillon::bench::MakePolygons(kFeatures, false);
  for (std::size_t i = 4; i + 1 < polygons.size(); i += 10) {
    double minX = INFINITY, maxX = -INFINITY;
    for (const auto& [x, y] : polygons[i + 1].front()) {
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
    }
    const double neighbourCentre = quillon::bench::CellCentre(static_cast<int>(i) + 1).first;
    const double shift = neighbourCentre - 0.25 * (maxX - minX) -
                         quillon::bench::CellCentre(static_cast<int>(i)).first;
    for (auto& ring : polygons[i])
      for (auto& point : ring) point.first += shift;
  }
  return polygons;
}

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
    for (const auto& rings : CombineInput()) {
      OGRFeature feature(layer->GetLayerDefn());
      feature.SetGeometryDirectly(quillon::bench::NewOgrPolygon(rings));
      feature.SetField(0, ++number);
      if (layer->CreateFeature(&feature) != OGRERR_NONE) std::abort();
    }
    GDALClose(ds);
    f.polygons = f.folder + "/polygons";
    f.multipart = f.folder + "/multipart";
    f.rings = f.folder + "/rings";
    for (const std::string* folder : {&f.polygons, &f.multipart, &f.rings}) {
      fs::create_directory(*folder);
    }
    const auto blobs = quillon::bench::SinglePartShapes(kFeatures);
    quillon::bench::BuildShapefile(f.polygons, blobs);
    quillon::bench::BuildShapefile(f.rings, blobs, true);
    const auto multipart = quillon::bench::MultipartShapes(kFeatures);
    quillon::bench::BuildShapefile(f.multipart, multipart);
    for (const auto& shape : multipart) f.parts += shape.size();
    return f;
  }();
  return fixture;
}

double oursArea = NAN;
double peerArea = NAN;
// The parts (exterior rings, polygons of the collection) of each side's union; -1 before.
long oursParts = -1;
long peerParts = -1;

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
    oursParts = static_cast<const platform::Polygon&>(*combined).ExteriorRingCount();
    if (oursParts >= kFeatures) {
      state.SkipWithError("the union has as many parts as the input: nothing was dissolved");
      break;
    }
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
      peerParts = GEOSGetNumGeometries_r(ctx, combined);
      GEOSGeom_destroy_r(ctx, combined);
    }
    GEOSGeom_destroy_r(ctx, collection);
  }
  GEOS_finish_r(ctx);
  GDALClose(input);
  state.SetItemsProcessed(state.iterations() * kFeatures);
}

// ---- Split and ring conversions ----------------------------------------------------------

// Ours: split multipart on the multipart polygons.
void OursSplit(benchmark::State& state) {
  quillon::bench::RunEngine(state, Data().multipart, quillon::SplitMultipart, "ours_split",
                            Data().parts, kFeatures);
}

// The OGR peer of split: each part of each multipolygon (a polygon as it is) written as its own
// polygon feature with Uniq_ID, its area and the two carried fields; the written feature only
// borrows the part from the read one, so that no geometry is copied.
void PeerSplitOgrLoop(benchmark::State& state) {
  const std::string& folder = Data().multipart;
  const std::string output = "peer_split_ogr";
  quillon::bench::RemoveShapefile(folder, output);
  GDALDataset* input = quillon::bench::OpenInput(state, folder);
  if (input == nullptr) return;
  OGRLayer* in = input->GetLayer(0);
  OGRFeatureDefn* inDefn = in->GetLayerDefn();
  const int id = inDefn->GetFieldIndex(quillon::bench::kIdField);
  const int name = inDefn->GetFieldIndex(quillon::bench::kNameField);
  for (auto _ : state) {
    GDALDataset* ds = quillon::bench::CreateShapefile(folder, output);
    OGRLayer* out = ds->CreateLayer(output.c_str(), in->GetSpatialRef(), wkbPolygon, nullptr);
    OGRFieldDefn uniqueId("Uniq_ID", OFTInteger);  // widths as our shapefiles have them
    uniqueId.SetWidth(11);
    OGRFieldDefn area("Area", OFTReal);
    area.SetWidth(25);
    area.SetPrecision(8);
    for (OGRFieldDefn* field :
         {&uniqueId, &area, inDefn->GetFieldDefn(id), inDefn->GetFieldDefn(name)}) {
      if (out->CreateField(field) != OGRERR_NONE) state.SkipWithError("CreateField failed");
    }
    OGRFeature part(out->GetLayerDefn());
    int number = 0;
    auto write = [&](OGRGeometry* polygon) {
      part.SetField(0, ++number);
      part.SetField(1, polygon->toPolygon()->get_Area());
      part.SetGeometryDirectly(polygon);
      part.SetFID(OGRNullFID);
      if (out->CreateFeature(&part) != OGRERR_NONE) state.SkipWithError("CreateFeature failed");
      // The read feature still owns the part: take it back from the written one.
      if (part.StealGeometry() != polygon) state.SkipWithError("the part was replaced");
    };
    in->ResetReading();
    while (OGRFeature* feature = in->GetNextFeature()) {
      part.SetField(2, feature->GetFieldAsInteger(id));
      part.SetField(3, feature->GetFieldAsString(name));
      OGRGeometry* geometry = feature->GetGeometryRef();
      if (geometry != nullptr && wkbFlatten(geometry->getGeometryType()) == wkbMultiPolygon) {
        for (OGRPolygon* polygon : *geometry->toMultiPolygon()) write(polygon);
      } else if (geometry != nullptr && wkbFlatten(geometry->getGeometryType()) == wkbPolygon) {
        write(geometry);
      }
      OGRFeature::DestroyFeature(feature);
    }
    GDALClose(ds);
  }
  GDALClose(input);
  quillon::bench::Finish(state, folder, output, Data().parts, kFeatures);
}

// The SQLite peer of split: every row joined to the part numbers 1 to 4 that it has.
void PeerSplitSqlite(benchmark::State& state) {
  quillon::bench::SqlitePeer(state, Data().multipart, "ST_GeometryN(geometry, n.i)",
                             "ST_Area(p) AS Area", "POLYGON", "peer_split_sqlite", Data().parts,
                             kFeatures,
                             std::string(kInput) +
                                 " JOIN (SELECT 1 AS i UNION ALL SELECT 2 UNION ALL SELECT 3 UNION "
                                 "ALL SELECT 4) AS n ON n.i <= ST_NumGeometries(geometry)");
}

// Ours: polygons to polylines on the blobs.
void OursPolylines(benchmark::State& state) {
  quillon::bench::RunEngine(state, Data().polygons, quillon::PolygonsToPolylines, "ours_polylines",
                            kFeatures, kFeatures);
}

// The peer: ST_Boundary with ST_Length.
void PeerPolylines(benchmark::State& state) {
  quillon::bench::SqlitePeer(state, Data().polygons, "ST_Boundary(geometry)",
                             "ST_Length(p) AS Length", "ARC", "peer_polylines", kFeatures,
                             kFeatures);
}

// Ours: polylines to polygons on the blobs' rings.
void OursPolygons(benchmark::State& state) {
  quillon::bench::RunEngine(state, Data().rings, quillon::PolylinesToPolygons, "ours_polygons",
                            kFeatures, kFeatures);
}

// The peer: ST_BuildArea with ST_Area.
void PeerPolygons(benchmark::State& state) {
  quillon::bench::SqlitePeer(state, Data().rings, "ST_BuildArea(geometry)", "ST_Area(p) AS Area",
                             "POLYGON", "peer_polygons", kFeatures, kFeatures);
}

}  // namespace

int main(int argc, char** argv) {
  GDALAllRegister();
  if (!quillon::bench::HaveSpatialite()) {
    std::printf("GDAL %s: NO SpatiaLite functions in the SQLite dialect; its peers will fail\n",
                GDALVersionInfo("RELEASE_NAME"));
  }
  quillon::bench::FastestRoundRecorder recorder;
  if (!quillon::bench::RunInRounds(
          argc, argv,
          {{kConversionRounds,
            {{"Peer_split_OGR_loop", PeerSplitOgrLoop},
             {"Peer_split_sqlite", PeerSplitSqlite},
             {"Ours_split", OursSplit},
             {"Peer_polylines_sqlite", PeerPolylines},
             {"Ours_polylines", OursPolylines},
             {"Peer_polygons_sqlite", PeerPolygons},
             {"Ours_polygons", OursPolygons}}},
           {kCombineRounds,
            {{"Peer_OGR_read_GEOS_union", PeerCombine}, {"Ours_combine", OursCombine}}}},
          1, [] { Data(); }, recorder)) {
    return 1;
  }
  auto milliseconds = [&](const std::string& name) {
    const auto it = recorder.nanoseconds.find(name);
    return it == recorder.nanoseconds.end() ? NAN : it->second / 1e6;
  };
  auto ratio = [&](const char* what, const char* ours, const std::string& peer,
                   const std::string& peerText, double target) {
    const double o = milliseconds(ours), p = milliseconds(peer);
    std::printf("  %s: ours %.1f ms, %s %.1f ms\n", what, o, peerText.c_str(), p);
    if (std::isnan(o) || std::isnan(p)) {
      std::printf("  ratio ours / %s: not measured (a side failed or was filtered out)\n",
                  peerText.c_str());
    } else {
      std::printf("  ratio ours / %s %.3f (target <= %.1f)%s\n", peerText.c_str(), o / p, target,
                  o / p <= target ? "" : "  MISSED");
    }
  };
  std::printf("\nfastest of %d rounds, %d input features\n", kConversionRounds, kFeatures);
  const double ogrSplit = milliseconds("Peer_split_OGR_loop");
  const double sqliteSplit = milliseconds("Peer_split_sqlite");
  std::printf("  split peers: OGR explode loop %.1f ms, sqlite ST_GeometryN %.1f ms; %zu parts\n",
              ogrSplit, sqliteSplit, Data().parts);
  const bool sqliteFaster = sqliteSplit < ogrSplit || std::isnan(ogrSplit);
  ratio("split multipart", "Ours_split", sqliteFaster ? "Peer_split_sqlite" : "Peer_split_OGR_loop",
        sqliteFaster ? "sqlite ST_GeometryN split (the faster peer)"
                     : "OGR explode loop (the faster peer)",
        1.0);
  ratio("polygons to polylines", "Ours_polylines", "Peer_polylines_sqlite", "sqlite ST_Boundary",
        1.0);
  ratio("polylines to polygons", "Ours_polygons", "Peer_polygons_sqlite", "sqlite ST_BuildArea",
        1.0);
  std::printf("\n%d round(s), %d polygons\n", kCombineRounds, kFeatures);
  ratio("combine", "Ours_combine", "Peer_OGR_read_GEOS_union", "OGR read + GEOS unary union", 1.1);
  std::printf("  union area: ours %.6f, peer %.6f, relative difference %.2e\n", oursArea, peerArea,
              std::abs(oursArea - peerArea) / peerArea);
  std::printf("  union parts: ours %ld, peer %ld, of %d input polygons\n", oursParts, peerParts,
              kFeatures);
  // A union that dissolves nothing measures nothing of a dissolve: the run fails (a side that
  // was filtered out has no count).
  const bool dissolved = oursParts < kFeatures && peerParts < kFeatures &&
                         (oursParts < 0 || peerParts < 0 || oursParts == peerParts);
  if (!dissolved)
    std::printf("  FAILED: the unions must have the same number of parts, fewer than the input\n");
  if (std::getenv("QUILLON_BENCH_KEEP_DATA") != nullptr) {
    std::printf("data and outputs kept in %s\n", Data().folder.c_str());
  } else {
    std::error_code ec;
    fs::remove_all(Data().folder, ec);
  }
  return dissolved ? 0 : 1;
}
