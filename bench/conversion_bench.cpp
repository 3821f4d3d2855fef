// The four point conversions (vertices, label points, centroids, spherical centroids) end to end
// on two shapefiles of 100,000 features each, in WGS 1984 UTM zone 33N, against what a GDAL user
// would run on the same data to get the same points into a new point shapefile:
// - "polygons": blobs of 40 to 60 vertices, a tenth with a hole;
// - "multipart": multipart polygons of 2 to 4 parts, about 50 vertices in all.
// Each feature carries an integer field and a text field, and every conversion carries both.
//
// Printed per data set, in nanoseconds per input feature, with ratios ours / peer (lower is
// better for us):
// - vertices against the I/O floor, a plain OGR loop that reads each feature and writes one
//   point feature per stored vertex (closing vertices included) with the same fields as ours
//   (Uniq_ID, X_Coord, Y_Coord and the two carried fields) and does nothing else. Target: at
//   most 1.5.
// - label points against GDAL's SQLite dialect (SpatiaLite's ST_PointOnSurface), centroids
//   against ST_Centroid, spherical centroids against ST_Centroid(ST_Transform(geometry, 4326)),
//   the centroid in geographic coordinates (ours works on the spheroid and writes longitude and
//   latitude). Target: at most 1. Each peer writes what ours writes: the point, a running
//   Uniq_ID, the point's X_Coord and Y_Coord and the two carried fields, the point computed
//   once per feature (see SqlitePointPeer), copied into a new point shapefile. The spherical
//   centroids are also set against the planar ST_Centroid, for information only.
// Where this GDAL's SQLite dialect lacks SpatiaLite's functions (or its coordinate systems, for
// ST_Transform), a peer is a plain OGR loop calling OGR_G_PointOnSurface or OGR_G_Centroid
// (after an OGRCoordinateTransformation to EPSG:4326 for the geographic centroid), writing the
// same fields as ours; the output says so.
//
// Our engines run without Qt: an Application without windows, progress to its status bar, all
// records, no progress dialog. Every side writes a new shapefile in each round, removed before
// the next round outside the timings. The sides alternate in each of 3 rounds and each keeps
// its fastest round, so that load from other processes during one round does not decide a
// ratio. The data are built once per run in a temporary folder that is removed at the end,
// unless the environment variable QUILLON_BENCH_KEEP_DATA is set: then the folder, with every
// side's last output, is kept and its path printed (to compare outputs between builds).
#include <benchmark/benchmark.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "FastestRoundRecorder.h"
#include "ShapefileBenchSupport.h"

namespace {

namespace fs = std::filesystem;
using quillon::bench::BuildShapefile;
using quillon::bench::CreateShapefile;
using quillon::bench::Engine;
using quillon::bench::HaveSpatialite;
using quillon::bench::kIdField;
using quillon::bench::kNameField;
using quillon::bench::RemoveShapefile;
using quillon::bench::SqliteAnswers;

constexpr int kFeatures = 100000;
constexpr int kRounds = 3;

// The data sets, in order; their labels begin the benchmarks' names.
constexpr const char* kSetLabels[] = {"polygons", "multipart"};

struct DataSet {
  const char* label;
  std::string folder;  // input.shp and every side's output
  std::size_t vertices = 0;
};

struct Fixture {
  std::string folder;
  DataSet sets[2] = {{kSetLabels[0], {}}, {kSetLabels[1], {}}};
};

const Fixture& Data() {
  static const Fixture fixture = [] {
    Fixture f;
    char pattern[] = "/tmp/quillon_conversion_bench_XXXXXX";
    f.folder = mkdtemp(pattern);
    CPLPushErrorHandler(CPLQuietErrorHandler);
    for (DataSet& set : f.sets) {
      set.folder = f.folder + "/" + set.label;
      fs::create_directory(set.folder);
    }
    f.sets[0].vertices =
        BuildShapefile(f.sets[0].folder, quillon::bench::SinglePartShapes(kFeatures));
    f.sets[1].vertices =
        BuildShapefile(f.sets[1].folder, quillon::bench::MultipartShapes(kFeatures));
    CPLPopErrorHandler();
    return f;
  }();
  return fixture;
}

// Whether ST_Transform works too, which needs SpatiaLite's coordinate system tables (a point of
// the data's UTM zone to EPSG:4326).
bool HaveSqliteTransform() {
  static const bool have =
      HaveSpatialite() &&
      SqliteAnswers("ST_Transform(ST_GeomFromText('POINT(500000 5000000)', 32633), 4326)");
  return have;
}

// The data set's input, read-only; null, the benchmark failed, when it cannot be opened.
GDALDataset* OpenInput(benchmark::State& state, const DataSet& set) {
  return quillon::bench::OpenInput(state, set.folder);
}

// After a side's rounds: checks that its output holds `expected` features.
void Finish(benchmark::State& state, const DataSet& set, const std::string& output,
            std::size_t expected) {
  quillon::bench::Finish(state, set.folder, output, expected, kFeatures);
}

// <folder>/<name>.gdb of the data set.
std::string GeodatabasePath(const DataSet& set, const std::string& name) {
  return set.folder + "/" + name + ".gdb";
}

// A new, empty file geodatabase <name>.gdb in the data set's folder (one left before is removed).
void CreateGeodatabase(const DataSet& set, const std::string& name) {
  const std::string path = GeodatabasePath(set, name);
  fs::remove_all(path);
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("OpenFileGDB");
  GDALClose(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
}

// After a side's rounds into a file geodatabase: fails it unless the class <output> of
// <output>.gdb holds `expected` features.
void FinishGeodatabase(benchmark::State& state, const DataSet& set, const std::string& output,
                       std::size_t expected) {
  if (state.error_occurred()) return;
  GDALDataset* ds = GDALDataset::FromHandle(
      GDALOpenEx(GeodatabasePath(set, output).c_str(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
  OGRLayer* layer = ds == nullptr ? nullptr : ds->GetLayerByName(output.c_str());
  const GIntBig count = layer == nullptr ? -1 : layer->GetFeatureCount();
  if (ds != nullptr) GDALClose(ds);
  if (count != static_cast<GIntBig>(expected))
    state.SkipWithError(("output " + output + " has " + std::to_string(count) + " features, not " +
                         std::to_string(expected))
                            .c_str());
  state.SetItemsProcessed(state.iterations() * kFeatures);
}

// ---- Ours -----------------------------------------------------------------------------------

enum Conversion { kVertices, kLabelPoints, kCentroids, kSphericalCentroids };

struct OurConversion {
  Engine engine;
  const char* output;  // the new shapefile's name
};
const OurConversion kOurs[] = {{quillon::ConvertToVertices, "ours_vertices"},
                               {quillon::ConvertToLabelPoints, "ours_label"},
                               {quillon::ConvertToCentroids, "ours_centroid"},
                               {quillon::ConvertToSphericalCentroid, "ours_spherical"}};

// One engine on all records of a data set, carrying both fields, into a new shapefile.
template <int kSet, Conversion kConversion>
void Ours(benchmark::State& state) {
  const DataSet& set = Data().sets[kSet];
  const OurConversion& conversion = kOurs[kConversion];
  quillon::bench::RunEngine(state, set.folder, conversion.engine, conversion.output,
                            kConversion == kVertices ? set.vertices : kFeatures, kFeatures);
}

// ---- Peers ----------------------------------------------------------------------------------

// Calls point(x, y) for every stored vertex of a polygon or multipolygon, ring after ring, each
// ring with its closing vertex.
template <typename PointFunction>
void ForEachVertex(const OGRGeometry* geometry, PointFunction&& point) {
  if (geometry == nullptr) return;
  switch (wkbFlatten(geometry->getGeometryType())) {
    case wkbPolygon:
      for (const OGRLinearRing* ring : *geometry->toPolygon()) {
        const int count = ring->getNumPoints();
        for (int k = 0; k < count; ++k) point(ring->getX(k), ring->getY(k));
      }
      break;
    case wkbMultiPolygon:
      for (const OGRPolygon* polygon : *geometry->toMultiPolygon()) ForEachVertex(polygon, point);
      break;
    default:
      break;
  }
}

// A plain OGR loop: reads every feature of the data set's input and writes the points that
// points(geometry, write) hands to write(x, y) into a new point shapefile in `system` (null: the
// input's) with our fields: Uniq_ID (running number of the points), X_Coord, Y_Coord (widths as
// our shapefiles have them) and the two carried fields. Nothing else is done per point. With
// `geodatabase`, the points go into the class <output> of the new, empty file geodatabase
// <output>.gdb (made before the timing) instead.
template <typename PointsOfFeature>
void OgrPointLoop(benchmark::State& state, const DataSet& set, const std::string& output,
                  std::size_t expected, const OGRSpatialReference* system, PointsOfFeature&& points,
                  bool geodatabase = false) {
  if (geodatabase)
    CreateGeodatabase(set, output);
  else
    RemoveShapefile(set.folder, output);
  GDALDataset* input = OpenInput(state, set);
  if (input == nullptr) return;
  OGRLayer* in = input->GetLayer(0);
  const int id = in->GetLayerDefn()->GetFieldIndex(kIdField);
  const int name = in->GetLayerDefn()->GetFieldIndex(kNameField);
  for (auto _ : state) {
    GDALDataset* ds = geodatabase ? GDALDataset::FromHandle(GDALOpenEx(
                                        GeodatabasePath(set, output).c_str(),
                                        GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr))
                                  : CreateShapefile(set.folder, output);
    OGRLayer* out = ds->CreateLayer(
        output.c_str(),
        const_cast<OGRSpatialReference*>(system != nullptr ? system : in->GetSpatialRef()),
        wkbPoint, nullptr);
    OGRFieldDefn uniqueId("Uniq_ID", OFTInteger);
    uniqueId.SetWidth(11);
    OGRFieldDefn x("X_Coord", OFTReal), y("Y_Coord", OFTReal);
    for (OGRFieldDefn* coordinate : {&x, &y}) {
      coordinate->SetWidth(25);
      coordinate->SetPrecision(8);
    }
    for (OGRFieldDefn* field : {&uniqueId, &x, &y, in->GetLayerDefn()->GetFieldDefn(id),
                                in->GetLayerDefn()->GetFieldDefn(name)}) {
      if (out->CreateField(field) != OGRERR_NONE) state.SkipWithError("CreateField failed");
    }
    OGRFeature point(out->GetLayerDefn());
    point.SetGeometryDirectly(new OGRPoint);
    auto* shape = point.GetGeometryRef()->toPoint();
    int number = 0;
    in->ResetReading();
    while (OGRFeature* feature = in->GetNextFeature()) {
      point.SetField(3, feature->GetFieldAsInteger(id));
      point.SetField(4, feature->GetFieldAsString(name));
      points(feature->GetGeometryRef(), [&](double px, double py) {
        shape->setX(px);
        shape->setY(py);
        point.SetField(0, ++number);
        point.SetField(1, px);
        point.SetField(2, py);
        point.SetFID(OGRNullFID);
        if (out->CreateFeature(&point) != OGRERR_NONE) state.SkipWithError("CreateFeature failed");
      });
      OGRFeature::DestroyFeature(feature);
    }
    GDALClose(ds);
  }
  GDALClose(input);
  if (geodatabase)
    FinishGeodatabase(state, set, output, expected);
  else
    Finish(state, set, output, expected);
}

// The vertex peer and I/O floor: one point per stored vertex.
template <int kSet>
void OgrVertexLoop(benchmark::State& state) {
  const DataSet& set = Data().sets[kSet];
  OgrPointLoop(state, set, "ogr_vertices", set.vertices, nullptr,
               [](const OGRGeometry* geometry, auto&& write) { ForEachVertex(geometry, write); });
}

// The same into a file geodatabase, GDAL's writer with nothing around it.
template <int kSet>
void OgrVertexLoopGeodatabase(benchmark::State& state) {
  const DataSet& set = Data().sets[kSet];
  OgrPointLoop(
      state, set, "ogr_vertices_gdb", set.vertices, nullptr,
      [](const OGRGeometry* geometry, auto&& write) { ForEachVertex(geometry, write); }, true);
}

// One point per feature through GDAL's SQLite dialect (quillon::bench::SqlitePeer), with our
// fields: the point computed once per feature, its X_Coord and Y_Coord, into a new point
// shapefile.
void SqlitePointPeer(benchmark::State& state, const DataSet& set, const char* pointExpression,
                     const std::string& output) {
  quillon::bench::SqlitePeer(state, set.folder, pointExpression,
                             "ST_X(p) AS X_Coord, ST_Y(p) AS Y_Coord", "POINT", output, kFeatures,
                             kFeatures);
}

// A point per feature by an OGR loop: ogrFunction (GEOS; it answers a new point, or null when
// it fails) on each feature's geometry, transformed first to `system` when that is given, and
// our fields written.
void OgrPointPerFeatureLoop(benchmark::State& state, const DataSet& set,
                            OGRGeometryH (*ogrFunction)(OGRGeometryH), const std::string& output,
                            const OGRSpatialReference* system) {
  std::unique_ptr<OGRCoordinateTransformation> transformation;
  if (system != nullptr) {
    OGRSpatialReference utm;
    utm.importFromEPSG(32633);
    transformation.reset(OGRCreateCoordinateTransformation(&utm, system));
    if (!transformation) {
      state.SkipWithError("no transformation to the peer's system");
      return;
    }
  }
  OgrPointLoop(
      state, set, output, kFeatures, system, [&](const OGRGeometry* geometry, auto&& write) {
        if (geometry == nullptr) return;
        std::unique_ptr<OGRGeometry> transformed;
        if (transformation) {
          transformed.reset(geometry->clone());
          if (transformed->transform(transformation.get()) != OGRERR_NONE) return;
          geometry = transformed.get();
        }
        OGRGeometryH point = ogrFunction(OGRGeometry::ToHandle(const_cast<OGRGeometry*>(geometry)));
        if (point != nullptr && !OGR_G_IsEmpty(point)) {
          write(OGR_G_GetX(point, 0), OGR_G_GetY(point, 0));
        }
        OGR_G_DestroyGeometry(point);
      });
}

// The planar centroid of a geometry as a new point; null when OGR cannot compute it.
OGRGeometryH CentroidOf(OGRGeometryH geometry) {
  OGRGeometryH point = OGR_G_CreateGeometry(wkbPoint);
  if (OGR_G_Centroid(geometry, point) == OGRERR_NONE) return point;
  OGR_G_DestroyGeometry(point);
  return nullptr;
}

// The label point peer: ST_PointOnSurface, or OGR_G_PointOnSurface.
// Our vertices on all records of a data set, carrying both fields, into the class of a new,
// empty file geodatabase (made before the timing), flushed in the frame's growing batches.
template <int kSet>
void OursVerticesGeodatabase(benchmark::State& state) {
  const DataSet& set = Data().sets[kSet];
  const std::string output = "ours_vertices_gdb";
  CreateGeodatabase(set, output);
  quillon::bench::RunEngineRounds(state, set.folder, quillon::ConvertToVertices,
                                  GeodatabasePath(set, output) + "/" + output, "File Geodatabase");
  FinishGeodatabase(state, set, output, set.vertices);
}

template <int kSet>
void PeerLabelPoints(benchmark::State& state) {
  if (HaveSpatialite()) {
    SqlitePointPeer(state, Data().sets[kSet], "ST_PointOnSurface(geometry)", "peer_label");
  } else {
    OgrPointPerFeatureLoop(state, Data().sets[kSet], OGR_G_PointOnSurface, "peer_label", nullptr);
  }
}

// The centroid peer: ST_Centroid, or OGR_G_Centroid; in the data's own (projected) system.
template <int kSet>
void PeerCentroids(benchmark::State& state) {
  if (HaveSpatialite()) {
    SqlitePointPeer(state, Data().sets[kSet], "ST_Centroid(geometry)", "peer_centroid");
  } else {
    OgrPointPerFeatureLoop(state, Data().sets[kSet], CentroidOf, "peer_centroid", nullptr);
  }
}

// The spherical centroid's peer: the centroid in geographic coordinates (EPSG:4326, longitude
// before latitude), ST_Centroid(ST_Transform(geometry, 4326)), or without ST_Transform an OGR
// loop transforming each geometry to EPSG:4326 before OGR_G_Centroid.
template <int kSet>
void PeerGeographicCentroids(benchmark::State& state) {
  if (HaveSqliteTransform()) {
    SqlitePointPeer(state, Data().sets[kSet], "ST_Centroid(ST_Transform(geometry, 4326))",
                    "peer_geographic");
    return;
  }
  OGRSpatialReference geographic;
  geographic.importFromEPSG(4326);
  geographic.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  OgrPointPerFeatureLoop(state, Data().sets[kSet], CentroidOf, "peer_geographic", &geographic);
}

// The benchmarks of one data set, ours after its peer.
template <int kSet>
std::vector<std::pair<std::string, quillon::bench::BenchmarkFunction>> Benchmarks() {
  const std::string prefix = std::string(kSetLabels[kSet]) + "_";
  return {{prefix + "OGR_vertex_loop", OgrVertexLoop<kSet>},
          {prefix + "Ours_vertices", Ours<kSet, kVertices>},
          {prefix + "Peer_label_points", PeerLabelPoints<kSet>},
          {prefix + "Ours_label_points", Ours<kSet, kLabelPoints>},
          {prefix + "Peer_centroids", PeerCentroids<kSet>},
          {prefix + "Ours_centroids", Ours<kSet, kCentroids>},
          {prefix + "Peer_geographic_centroids", PeerGeographicCentroids<kSet>},
          {prefix + "Ours_spherical_centroids", Ours<kSet, kSphericalCentroids>}};
}

}  // namespace

int main(int argc, char** argv) {
  GDALAllRegister();
  const char* const labelPeer =
      HaveSpatialite() ? "sqlite ST_PointOnSurface" : "OGR PointOnSurface loop";
  const char* const centroidPeer = HaveSpatialite() ? "sqlite ST_Centroid" : "OGR Centroid loop";
  const char* const geographicPeer =
      HaveSqliteTransform() ? "sqlite geographic centroid" : "OGR geographic centroid loop";
  if (HaveSpatialite()) {
    std::printf("GDAL %s: the SQLite dialect has SpatiaLite's functions%s\n",
                GDALVersionInfo("RELEASE_NAME"),
                HaveSqliteTransform() ? ", ST_Transform included"
                                      : "; NO ST_Transform (the geographic centroid peer is an "
                                        "OGR loop transforming to EPSG:4326)");
  } else {
    std::printf(
        "GDAL %s: NO SpatiaLite functions in the SQLite dialect (ST_PointOnSurface and "
        "ST_Centroid missing); the peers are OGR loops calling OGR_G_PointOnSurface and "
        "OGR_G_Centroid instead\n",
        GDALVersionInfo("RELEASE_NAME"));
  }
  std::fflush(stdout);

  auto benchmarks = Benchmarks<0>();
  for (auto& entry : Benchmarks<1>()) benchmarks.push_back(std::move(entry));
  // Vertices into a file geodatabase, on the single-part polygons.
  benchmarks.push_back({"polygons_OGR_vertex_loop_gdb", OgrVertexLoopGeodatabase<0>});
  benchmarks.push_back({"polygons_Ours_vertices_gdb", OursVerticesGeodatabase<0>});
  quillon::bench::FastestRoundRecorder recorder;
  if (!quillon::bench::RunInRounds(
          argc, argv, kRounds, 1, benchmarks, [] { Data(); }, recorder)) {
    return 1;
  }

  auto perFeature = [&](const std::string& name) {
    const auto it = recorder.nanoseconds.find(name);
    return it == recorder.nanoseconds.end() ? NAN : it->second / kFeatures;
  };
  // A target of 0 marks a ratio printed for information only.
  auto ratio = [&](const DataSet& set, const char* text, const char* ours, const char* peer,
                   const char* peerText, double target) {
    const std::string prefix = std::string(set.label) + "_";
    const double o = perFeature(prefix + ours), p = perFeature(prefix + peer);
    std::printf("  %-26s %9.0f ns per feature, %-28s %9.0f ns per feature\n", ours, o, peerText, p);
    if (std::isnan(o) || std::isnan(p)) {
      std::printf("  ratio %s / %s: not measured (a side failed or was filtered out)\n", text,
                  peerText);
    } else if (target == 0) {
      std::printf("  ratio %s / %s %.3f (information, no target)\n", text, peerText, o / p);
    } else {
      std::printf("  ratio %s / %s %.3f (target <= %.1f)%s\n", text, peerText, o / p, target,
                  o / p <= target ? "" : "  MISSED");
    }
  };
  std::printf("\nfastest of %d rounds, times per input feature\n", kRounds);
  for (const DataSet& set : Data().sets) {
    std::printf("%s: %d features, %zu vertices stored (%.1f per feature)\n", set.label, kFeatures,
                set.vertices, static_cast<double>(set.vertices) / kFeatures);
    ratio(set, "ours", "Ours_vertices", "OGR_vertex_loop", "OGR vertex loop", 1.5);
    ratio(set, "ours", "Ours_label_points", "Peer_label_points", labelPeer, 1.0);
    ratio(set, "ours", "Ours_centroids", "Peer_centroids", centroidPeer, 1.0);
    ratio(set, "ours spherical", "Ours_spherical_centroids", "Peer_geographic_centroids",
          geographicPeer, 1.0);
    ratio(set, "ours spherical", "Ours_spherical_centroids", "Peer_centroids", centroidPeer, 0);
    if (&set == &Data().sets[0])
      ratio(set, "ours into .gdb", "Ours_vertices_gdb", "OGR_vertex_loop_gdb",
            "OGR vertex loop into .gdb", 0);
  }
  if (std::getenv("QUILLON_BENCH_KEEP_DATA") != nullptr) {
    std::printf("data and outputs kept in %s\n", Data().folder.c_str());
  } else {
    std::error_code ec;
    fs::remove_all(Data().folder, ec);
  }
  return 0;
}
