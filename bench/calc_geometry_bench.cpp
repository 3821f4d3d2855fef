// Calculate Geometry on 100,000 polygons of a projected shapefile (WGS 1984 UTM zone 33N),
// irregular blobs of 40 to 60 vertices, a tenth with a hole and a twentieth of two islands,
// stored clockwise as the host stores them. Requested: planar area, spherical area, spheroidal
// perimeter, number of parts and number of vertices, into five double fields that exist already.
//
// Two comparisons, each printed as a ratio:
// (a) the whole Calculate Geometry run (the driver, the update loop with its progress dialog,
//     the measures, the writes) against the I/O floor: a plain OGR loop over a copy of the same
//     shapefile that reads every feature with its geometry and rewrites the same five fields
//     with constants. Target: at most 1.3. The run measures on worker threads (one fewer than
//     the machine has processors) while its loop reads and stores on one thread, as the floor
//     does; other load on the machine slows the run more than the floor. Two more ratios: the
//     same run limited to one measuring thread against the floor (target at most 4.5), and the
//     process CPU time of the default run, all threads, against the floor's (target at most
//     5); each side keeps its least CPU time over the rounds.
//     A third ratio: a first run into new fields against the same run into fields that exist
//     already: eight requests (boxes 1, 2, 3, 5, 6, 7 and 8, the centroid taking two fields)
//     into eight fields that the first run must add to the table, each run on a fresh copy of
//     the shapefile made outside the timing, against the same requests into a copy that has
//     those fields. Target: at most 1.3.
// (b) on the same rings in memory, in longitude and latitude: our spherical area plus spheroidal
//     perimeter (the routines the run calls, the polygon-to-polyline step included) against
//     GeographicLib's PolygonArea (area and perimeter on the WGS 1984 ellipsoid). Target: at
//     most 1.
//
// Each side works on its own copy of the data, built once per run in a temporary folder that is
// removed at the end, unless the environment variable QUILLON_BENCH_KEEP_DATA is set: then the
// folder is kept and its path printed, so that the fields a build stored (ours/parcels.dbf) can
// be compared with another build's (bench/compare_calc_geometry_fields.sh). With
// QUILLON_BENCH_PUBLIC_DATA naming a folder that holds world.shp and nc.shp (the public test
// data), the kept folder also gets a copy of each with every polygon measure of its
// (geographic) case stored by one run, outside the timings (public/world, public/nc). The
// sides run in alternating rounds and each keeps its fastest round, so that load from other
// processes during one round does not decide a ratio.
#include <benchmark/benchmark.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#include <stdlib.h>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/carto/Layer.h"
#include "platform/framework/Application.h"
#include "platform/geodatabase/Geodatabase.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/calc_geometry/CalcGeometry.h"
#include "quillon/calc_geometry/GeometryMeasureTable.h"
#include "quillon/geodesy/MyGeometricOperations.h"
#include "quillon/progress/StatusBarProgress.h"

#include "FastestRoundRecorder.h"
#include "SyntheticPolygons.h"

namespace {

namespace fs = std::filesystem;
using quillon::bench::Ring;

constexpr int kFeatures = 100000;
constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84B = 6356752.314245179;
constexpr double kWgs84F = 1.0 / 298.257223563;

// The five result fields, in request order (boxes 1, 2, 6, 7, 8 of a projected polygon layer).
const char* const kFields[] = {"Plan_Area", "Sph_Area", "Sph_Perim", "Parts", "Vertices"};
constexpr int kBoxes[] = {1, 2, 6, 7, 8};

void BuildShapefile(const std::string& folder, const std::vector<std::vector<Ring>>& polygons) {
  GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
  GDALDataset* ds =
      driver->Create((folder + "/parcels.shp").c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  if (ds == nullptr) std::abort();
  OGRSpatialReference utm;
  utm.importFromEPSG(32633);
  OGRLayer* layer = ds->CreateLayer("parcels", &utm, wkbPolygon, nullptr);
  for (const char* name : kFields) {
    OGRFieldDefn field(name, OFTReal);
    field.SetWidth(33);
    field.SetPrecision(16);
    if (layer->CreateField(&field) != OGRERR_NONE) std::abort();
  }
  for (const auto& rings : polygons) {
    OGRFeature feature(layer->GetLayerDefn());
    feature.SetGeometryDirectly(quillon::bench::NewOgrPolygon(rings));
    for (int f = 0; f < 5; ++f) feature.SetField(f, 0.0);
    if (layer->CreateFeature(&feature) != OGRERR_NONE) std::abort();
  }
  GDALClose(ds);
}

// The eight requests of the new-fields comparison and their fields, names the shapefile does
// not have at first.
constexpr int kEightBoxes[] = {1, 2, 3, 5, 6, 7, 8};
const char* const kEightFirst[] = {"New_Area",   "New_SArea", "New_Cen_X", "New_Perim",
                                   "New_SPerim", "New_Parts", "New_Verts"};
const char* const kEightSecond[] = {"", "", "New_Cen_Y", "", "", "", ""};

struct Fixture {
  std::string folder, ours, plain;
  // The shapefile as built (never run on), the copy that each first run into new fields gets
  // anew, and the copy that has the eight fields already.
  std::string pristine, newFields, existingFields;
  // The same rings in longitude and latitude, for the in-memory comparison.
  std::vector<std::vector<Ring>> geographic;
  std::vector<std::shared_ptr<platform::Polygon>> polygons;
  std::size_t vertices = 0;
};

const Fixture& Data() {
  static const Fixture fixture = [] {
    GDALAllRegister();
    CPLPushErrorHandler(CPLQuietErrorHandler);
    Fixture f;
    char pattern[] = "/tmp/quillon_calc_geometry_bench_XXXXXX";
    f.folder = mkdtemp(pattern);
    f.ours = f.folder + "/ours";
    f.plain = f.folder + "/plain";
    fs::create_directory(f.ours);
    fs::create_directory(f.plain);
    const auto projected = quillon::bench::MakePolygons(kFeatures, true);
    BuildShapefile(f.ours, projected);
    BuildShapefile(f.plain, projected);
    f.pristine = f.folder + "/pristine";
    f.newFields = f.folder + "/new_fields";
    f.existingFields = f.folder + "/existing_fields";
    for (const std::string* folder : {&f.pristine, &f.newFields, &f.existingFields})
      fs::create_directory(*folder);
    BuildShapefile(f.pristine, projected);
    CPLPopErrorHandler();

    OGRSpatialReference utm, geographic;
    utm.importFromEPSG(32633);
    geographic.importFromEPSG(4326);
    utm.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    geographic.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    std::unique_ptr<OGRCoordinateTransformation> toGeographic(
        OGRCreateCoordinateTransformation(&utm, &geographic));
    const auto wgs84 = platform::SpatialReference::FromEpsg(4326);
    for (const auto& rings : projected) {
      std::vector<Ring> lonLat;
      auto polygon = std::make_shared<platform::Polygon>();
      for (Ring ring : rings) {
        for (auto& [x, y] : ring) {
          if (!toGeographic->Transform(1, &x, &y)) std::abort();
        }
        std::vector<platform::Coordinate> points;
        for (const auto& [x, y] : ring) points.push_back(platform::Coordinate{x, y});
        polygon->AddRing(platform::Ring::FromPoints(points));
        f.vertices += ring.size();
        lonLat.push_back(std::move(ring));
      }
      polygon->SetSpatialReference(wgs84);
      f.geographic.push_back(std::move(lonLat));
      f.polygons.push_back(std::move(polygon));
    }
    return f;
  }();
  return fixture;
}

// The least process CPU time (all threads) of one iteration, by benchmark name.
std::map<std::string, double> leastCpuNanoseconds;

double ProcessCpuNanoseconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

// Keeps the least CPU time spent since `start` for the benchmark `name`.
void KeepLeastCpu(const char* name, double start) {
  const double spent = ProcessCpuNanoseconds() - start;
  auto it = leastCpuNanoseconds.find(name);
  if (it == leastCpuNanoseconds.end() || spent < it->second) leastCpuNanoseconds[name] = spent;
}

// (a) The whole Calculate Geometry run through the engine's entry point, measuring on
// `threads` threads (0: every worker).
void RunCalculateGeometry(benchmark::State& state, std::size_t threads, const char* name) {
  auto application = std::make_shared<platform::Application>();
  auto featureClass = platform::OpenFeatureClassFromPath(
      Data().ours, platform::WorkspaceType::Shapefile, "parcels");
  auto layer = std::make_shared<platform::FeatureLayer>(featureClass, "parcels");
  for (auto _ : state) {
    quillon::GeometryOptions options;
    options.Layer = layer;
    options.AllRecords = true;
    for (int r = 0; r < 5; ++r) {
      options.Requests.push_back(
          quillon::MeasureRequest{static_cast<std::int16_t>(kBoxes[r]), kFields[r], {}});
    }
    options.FieldBoxInUse = quillon::GeometryFieldBoxesInUse(
        platform::GeometryType::Polygon, quillon::CoordinateSystemKind::Projected);
    options.SpheroidName = "WGS 1984";
    options.SemiMajorAxis = kWgs84A;
    options.SemiMinorAxis = kWgs84B;
    options.MeasureThreads = threads;
    const double cpuStart = ProcessCpuNanoseconds();
    const std::string report = quillon::CalcGeometry(
        options, application, quillon::StatusBarProgress::Factory(application));
    KeepLeastCpu(name, cpuStart);
    if (report.find("(n = " + std::to_string(kFeatures) + ")") == std::string::npos) {
      state.SkipWithError("the run did not report every feature");
    }
  }
  state.SetItemsProcessed(state.iterations() * kFeatures);
}

// The options of the eight-field run on layer.
quillon::GeometryOptions EightFieldOptions(const std::shared_ptr<platform::FeatureLayer>& layer) {
  quillon::GeometryOptions options;
  options.Layer = layer;
  options.AllRecords = true;
  for (std::size_t r = 0; r < std::size(kEightBoxes); ++r) {
    options.Requests.push_back(quillon::MeasureRequest{static_cast<std::int16_t>(kEightBoxes[r]),
                                                       kEightFirst[r], kEightSecond[r]});
  }
  options.FieldBoxInUse = quillon::GeometryFieldBoxesInUse(
      platform::GeometryType::Polygon, quillon::CoordinateSystemKind::Projected);
  options.SpheroidName = "WGS 1984";
  options.SemiMajorAxis = kWgs84A;
  options.SemiMinorAxis = kWgs84B;
  return options;
}

// Copies the pristine shapefile's files into folder, replacing what is there.
void CopyPristine(const std::string& folder) {
  for (const char* extension : {".shp", ".shx", ".dbf", ".prj"}) {
    fs::copy_file(Data().pristine + "/parcels" + extension, folder + "/parcels" + extension,
                  fs::copy_options::overwrite_existing);
  }
}

// One eight-field run on the shapefile in folder; false when it did not report every feature.
bool RunEightFields(const std::string& folder) {
  auto application = std::make_shared<platform::Application>();
  auto featureClass =
      platform::OpenFeatureClassFromPath(folder, platform::WorkspaceType::Shapefile, "parcels");
  auto layer = std::make_shared<platform::FeatureLayer>(featureClass, "parcels");
  quillon::GeometryOptions options = EightFieldOptions(layer);
  const std::string report =
      quillon::CalcGeometry(options, application, quillon::StatusBarProgress::Factory(application));
  return report.find("(n = " + std::to_string(kFeatures) + ")") != std::string::npos;
}

// A first run into new fields: each iteration on a fresh copy of the shapefile, made and opened
// outside the timing.
void OursCalculateGeometryNewFields(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    CopyPristine(Data().newFields);
    auto application = std::make_shared<platform::Application>();
    auto featureClass = platform::OpenFeatureClassFromPath(
        Data().newFields, platform::WorkspaceType::Shapefile, "parcels");
    auto layer = std::make_shared<platform::FeatureLayer>(featureClass, "parcels");
    quillon::GeometryOptions options = EightFieldOptions(layer);
    const auto fieldsBefore = featureClass->Fields().FieldCount();
    state.ResumeTiming();
    const std::string report = quillon::CalcGeometry(
        options, application, quillon::StatusBarProgress::Factory(application));
    if (report.find("(n = " + std::to_string(kFeatures) + ")") == std::string::npos ||
        featureClass->Fields().FieldCount() != fieldsBefore + 8) {
      state.SkipWithError("the run did not add its fields or report every feature");
    }
  }
  state.SetItemsProcessed(state.iterations() * kFeatures);
}

// The same run into the eight fields that exist already (a first run, outside the timing, added
// them to this copy).
void OursCalculateGeometryExistingFields(benchmark::State& state) {
  auto application = std::make_shared<platform::Application>();
  auto featureClass = platform::OpenFeatureClassFromPath(
      Data().existingFields, platform::WorkspaceType::Shapefile, "parcels");
  auto layer = std::make_shared<platform::FeatureLayer>(featureClass, "parcels");
  for (auto _ : state) {
    quillon::GeometryOptions options = EightFieldOptions(layer);
    const std::string report = quillon::CalcGeometry(
        options, application, quillon::StatusBarProgress::Factory(application));
    if (report.find("(n = " + std::to_string(kFeatures) + ")") == std::string::npos) {
      state.SkipWithError("the run did not report every feature");
    }
  }
  state.SetItemsProcessed(state.iterations() * kFeatures);
}

void OursCalculateGeometry(benchmark::State& state) {
  RunCalculateGeometry(state, 0, "CalculateGeometry");
}

void OursCalculateGeometryOneThread(benchmark::State& state) {
  RunCalculateGeometry(state, 1, "CalculateGeometry_one_thread");
}

// (a) The I/O floor: every feature read with its geometry, the five fields rewritten.
void PlainOgrFloor(benchmark::State& state) {
  const std::string path = Data().plain + "/parcels.shp";
  GDALDataset* ds = GDALDataset::FromHandle(
      GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE, nullptr, nullptr, nullptr));
  if (ds == nullptr) {
    state.SkipWithError("cannot open");
    return;
  }
  OGRLayer* layer = ds->GetLayer(0);
  int fields[5];
  for (int f = 0; f < 5; ++f) fields[f] = layer->GetLayerDefn()->GetFieldIndex(kFields[f]);
  int pass = 0;
  for (auto _ : state) {
    ++pass;
    const double cpuStart = ProcessCpuNanoseconds();
    layer->ResetReading();
    int count = 0;
    while (OGRFeature* feature = layer->GetNextFeature()) {
      benchmark::DoNotOptimize(feature->GetGeometryRef());
      for (int f = 0; f < 5; ++f) feature->SetField(fields[f], pass + f * 0.5);
      if (layer->SetFeature(feature) != OGRERR_NONE) state.SkipWithError("SetFeature failed");
      OGRFeature::DestroyFeature(feature);
      ++count;
    }
    (void)layer->SyncToDisk();
    KeepLeastCpu("Plain_OGR_floor", cpuStart);
    if (count != kFeatures) state.SkipWithError("wrong feature count");
  }
  state.SetItemsProcessed(state.iterations() * kFeatures);
  GDALClose(ds);
}

// (b) Our spherical area and spheroidal perimeter, as the run takes them on a geographic polygon.
void OursAreaPerimeter(benchmark::State& state) {
  namespace ops = quillon::MyGeometricOperations;
  for (auto _ : state) {
    double sum = 0;
    for (const auto& polygon : Data().polygons) {
      double longitude = 0, latitude = 0;
      sum += ops::SphericalPolygonArea2(polygon.get(), true, longitude, latitude, kWgs84A, kWgs84B);
      bool outlined = false;
      sum += ops::SpheroidalPolygonPerimeter2(polygon.get(), kWgs84A, kWgs84B, outlined);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kFeatures);
}

// (b) GeographicLib's area and perimeter of every ring (holes subtracted, as ours).
void GeographicLibAreaPerimeter(benchmark::State& state) {
  const GeographicLib::Geodesic geodesic(kWgs84A, kWgs84F);
  for (auto _ : state) {
    double sum = 0;
    for (const auto& rings : Data().geographic) {
      for (const Ring& ring : rings) {
        GeographicLib::PolygonArea area(geodesic);
        for (std::size_t k = 0; k + 1 < ring.size(); ++k)
          area.AddPoint(ring[k].second, ring[k].first);
        double perimeter = 0, value = 0;
        area.Compute(false, true, perimeter, value);
        sum += value + perimeter;
      }
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kFeatures);
}

constexpr int kRounds = 3;

// One Calculate Geometry run with every polygon measure (boxes 1 to 5) on a copy of the public
// shapefile <from>/<name>.shp in <folder>/public; false when the shapefile is absent.
bool StorePublicDataMeasures(const std::string& from, const std::string& folder, const char* name,
                             const char* spheroid, double a, double b) {
  const fs::path source = fs::path(from) / (std::string(name) + ".shp");
  if (!fs::exists(source)) return false;
  const fs::path target = fs::path(folder) / "public";
  fs::create_directories(target);
  for (const char* extension : {".shp", ".shx", ".dbf", ".prj"}) {
    fs::path file = source;
    file.replace_extension(extension);
    fs::copy_file(file, target / file.filename(), fs::copy_options::overwrite_existing);
  }
  auto application = std::make_shared<platform::Application>();
  auto featureClass =
      platform::OpenFeatureClassFromPath(target.string(), platform::WorkspaceType::Shapefile, name);
  auto layer = std::make_shared<platform::FeatureLayer>(featureClass, name);
  const auto kind = quillon::ReturnCoordinateSystemKind(featureClass->SpatialReference());
  quillon::GeometryOptions options;
  options.Layer = layer;
  options.AllRecords = true;
  for (int box = 1; box <= 5; ++box) {
    const auto row = quillon::LookUpGeometryMeasure(platform::GeometryType::Polygon, kind, box);
    if (!row) return false;
    options.Requests.push_back(quillon::MeasureRequest{static_cast<std::int16_t>(box),
                                                       std::string(row->FirstField),
                                                       std::string(row->SecondField)});
  }
  options.FieldBoxInUse = quillon::GeometryFieldBoxesInUse(platform::GeometryType::Polygon, kind);
  options.SpheroidName = spheroid;
  options.SemiMajorAxis = a;
  options.SemiMinorAxis = b;
  quillon::CalcGeometry(options, application, quillon::StatusBarProgress::Factory(application));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The engine runs alone, its progress on the status bar of an application without windows.
  quillon::bench::FastestRoundRecorder recorder;
  if (!quillon::bench::RunInRounds(
          argc, argv, kRounds, 1,
          {{"Plain_OGR_floor", PlainOgrFloor},
           {"CalculateGeometry", OursCalculateGeometry},
           {"CalculateGeometry_one_thread", OursCalculateGeometryOneThread},
           {"CalculateGeometry_existing_fields", OursCalculateGeometryExistingFields},
           {"CalculateGeometry_new_fields", OursCalculateGeometryNewFields},
           {"GeographicLib_area_perimeter", GeographicLibAreaPerimeter},
           {"Ours_area_perimeter", OursAreaPerimeter}},
          [] {
            Data();
            CopyPristine(Data().existingFields);
            if (!RunEightFields(Data().existingFields)) std::abort();
          },
          recorder)) {
    return 1;
  }
  const std::size_t vertices = Data().vertices;
  if (std::getenv("QUILLON_BENCH_KEEP_DATA") != nullptr) {
    if (const char* from = std::getenv("QUILLON_BENCH_PUBLIC_DATA")) {
      const bool world =
          StorePublicDataMeasures(from, Data().folder, "world", "WGS 1984", kWgs84A, kWgs84B);
      const bool nc = StorePublicDataMeasures(from, Data().folder, "nc", "Clarke 1866", 6378206.4,
                                              6378206.4 * (1 - 1 / 294.978698213898));
      std::printf("public data measured: world %s, nc %s\n", world ? "yes" : "absent",
                  nc ? "yes" : "absent");
    }
    std::printf("data and outputs kept in %s\n", Data().folder.c_str());
  } else {
    std::error_code ec;
    fs::remove_all(Data().folder, ec);
  }

  auto time = [&](const char* name) {
    const auto it = recorder.nanoseconds.find(name);
    return it == recorder.nanoseconds.end() ? NAN : it->second;
  };
  std::printf("\n%d polygons, %zu vertices (%.1f per polygon); fastest of %d rounds\n", kFeatures,
              vertices, static_cast<double>(vertices) / kFeatures, kRounds);
  const double ours = time("CalculateGeometry"), floor = time("Plain_OGR_floor");
  std::printf(
      "(a) Calculate Geometry %8.0f ns per feature, plain OGR I/O floor %8.0f ns per feature, "
      "ratio ours / floor %6.3f (target <= 1.3)\n",
      ours / kFeatures, floor / kFeatures, ours / floor);
  const double oneThread = time("CalculateGeometry_one_thread");
  std::printf(
      "    one measuring thread %8.0f ns per feature, ratio ours one thread / floor %6.3f "
      "(target <= 4.5)\n",
      oneThread / kFeatures, oneThread / floor);
  const double existingFields = time("CalculateGeometry_existing_fields"),
               newFields = time("CalculateGeometry_new_fields");
  std::printf(
      "    eight result fields: a first run into new fields %8.0f ns per feature, into existing "
      "fields %8.0f ns per feature, ratio ours new fields / existing fields %6.3f (target <= "
      "1.3)\n",
      newFields / kFeatures, existingFields / kFeatures, newFields / existingFields);
  auto cpu = [&](const char* name) {
    const auto it = leastCpuNanoseconds.find(name);
    return it == leastCpuNanoseconds.end() ? NAN : it->second;
  };
  const double oursCpu = cpu("CalculateGeometry"), floorCpu = cpu("Plain_OGR_floor");
  std::printf(
      "    process CPU time, all threads: ours %8.0f ns per feature, floor %8.0f ns per "
      "feature, ratio ours CPU / floor %6.3f (target <= 5)\n",
      oursCpu / kFeatures, floorCpu / kFeatures, oursCpu / floorCpu);
  const double measures = time("Ours_area_perimeter"),
               geographicLib = time("GeographicLib_area_perimeter");
  std::printf(
      "(b) spherical area + spheroidal perimeter %8.0f ns per feature, GeographicLib area + "
      "perimeter %8.0f ns per feature, ratio ours / GeographicLib %6.3f (target <= 1)\n",
      measures / kFeatures, geographicLib / kFeatures, measures / geographicLib);
  return 0;
}
