// The planetary engines on 100,000 polygons in WGS 1984 degrees (blobs of 40 to 60 vertices,
// 0.05 to 0.3 degrees across, a tenth with a hole; a tenth of all of them centred on the 180
// degree meridian, so that they cross it), read from a shapefile with two attribute fields and
// written to a new shapefile, against what a GDAL user would run:
// - latitude conversion (CalcPlanetoCentricToPlanetoGraphic on WGS 1984, no shift, no wrap)
//   against a plain OGR copy of the same class (every feature read and written with its shape
//   and fields: the I/O floor). Target ours / peer at most 1.5.
// - wrap to -180..180 (WrapToBoundaries, option 1) against GDAL's own antimeridian cutting,
//   GDALVectorTranslate with -wrapdateline (ogr2ogr through its API) into a new shapefile.
//   Target ours / peer at most 1.5.
// Our engines run without Qt (status-bar progress only). The sides alternate in each of 3
// rounds and each keeps its fastest round; every output must hold 100,000 features. The data are
// built in a temporary folder that is removed at the end, unless the environment variable
// QUILLON_BENCH_KEEP_DATA is set: then the folder, with every side's last output, is kept and its
// path printed (to compare outputs between builds with compare_planetary_outputs.sh).
#include <benchmark/benchmark.h>
#include <gdal_priv.h>
#include <gdal_utils.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/carto/Layer.h"
#include "platform/framework/Application.h"
#include "platform/geodatabase/Workspace.h"
#include "quillon/planetary/PlanetaryEngines.h"
#include "quillon/progress/StatusBarProgress.h"

#include "FastestRoundRecorder.h"
#include "ShapefileBenchSupport.h"
#include "SyntheticPolygons.h"

namespace {

constexpr int kFeatures = 100000;
constexpr int kRounds = 3;
using quillon::bench::kIdField;
using quillon::bench::kInput;
using quillon::bench::kNameField;

std::string& Folder() {
  static std::string folder;
  return folder;
}

// The input: blobs in degrees, a tenth across the 180 degree meridian.
void BuildInput() {
  char pattern[] = "/tmp/quillon_planetary_bench_XXXXXX";
  Folder() = mkdtemp(pattern);
  GDALDataset* ds = quillon::bench::CreateShapefile(Folder(), kInput);
  if (ds == nullptr) std::abort();
  OGRSpatialReference wgs;
  wgs.importFromEPSG(4326);
  wgs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
  OGRLayer* layer = ds->CreateLayer(kInput, &wgs, wkbPolygon, nullptr);
  OGRFieldDefn id(kIdField, OFTInteger);
  id.SetWidth(11);
  OGRFieldDefn name(kNameField, OFTString);
  name.SetWidth(24);
  if (layer->CreateField(&id) != OGRERR_NONE || layer->CreateField(&name) != OGRERR_NONE)
    std::abort();
  std::mt19937_64 random(20261215);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  std::uniform_int_distribution<int> vertices(40, 60);
  for (int i = 0; i < kFeatures; ++i) {
    const double radius = 0.05 + 0.25 * unit(random);
    const double lat = -60 + 120 * unit(random);
    const double lon = i % 10 == 5 ? 180 + (unit(random) - 0.5) * radius : -175 + 350 * unit(random);
    std::vector<quillon::bench::Ring> rings{
        quillon::bench::Blob(random, lon, lat, radius, vertices(random), false)};
    if (i % 10 == 3) rings.push_back(quillon::bench::Blob(random, lon, lat, radius * 0.3, 12, true));
    OGRFeature feature(layer->GetLayerDefn());
    feature.SetGeometryDirectly(quillon::bench::NewOgrPolygon(rings));
    feature.SetField(0, i + 1);
    feature.SetField(1, ("parcel " + std::to_string(i + 1)).c_str());
    if (layer->CreateFeature(&feature) != OGRERR_NONE) std::abort();
  }
  GDALClose(ds);
}

// One of our engines on the input into <folder>/<output>.shp.
template <class Run>
void Ours(benchmark::State& state, const char* output, Run&& run) {
  quillon::bench::RemoveShapefile(Folder(), output);
  {
    auto application = std::make_shared<platform::Application>();
    auto featureClass =
        platform::OpenFeatureClassFromPath(Folder(), platform::WorkspaceType::Shapefile, kInput);
    auto layer = std::make_shared<platform::FeatureLayer>(featureClass, kInput);
    const quillon::OutputParameterBlock block = quillon::BuildOutputParameterBlock(
        *featureClass, Folder(), std::string(output) + ".shp", quillon::OutputKind::Shapefile,
        false, {});
    for (auto _ : state) {
      state.PauseTiming();
      quillon::bench::RemoveShapefile(Folder(), output);
      state.ResumeTiming();
      const quillon::PlanetaryResult result = run(application, layer, block);
      if (!result.Output) state.SkipWithError("the engine created no output");
    }
  }
  quillon::bench::Finish(state, Folder(), output, kFeatures, kFeatures);
}

void OursLatitude(benchmark::State& state) {
  Ours(state, "ours_latitude", [](const auto& application, const auto& layer, const auto& block) {
    quillon::frmGeoCentricReturn request;
    request.Layer = layer;
    request.SpheroidName = "WGS 1984";
    request.SemiMajorAxis = 6378137.0;
    request.SemiMinorAxis = 6356752.31424518;
    request.OutputParameters = block;
    return quillon::CalcPlanetoCentricToPlanetoGraphic(
        application, request, quillon::StatusBarProgress::Factory(application), false);
  });
}

void OursWrap(benchmark::State& state) {
  Ours(state, "ours_wrap", [](const auto& application, const auto& layer, const auto& block) {
    quillon::frmBoundaryWrapReturn request;
    request.Layer = layer;
    request.West = -180;
    request.North = 90;
    request.East = 180;
    request.South = -90;
    request.WrapOption = 1;
    request.OutputParameters = block;
    return quillon::WrapToBoundaries(application, request,
                                     quillon::StatusBarProgress::Factory(application), false);
  });
}

// A plain OGR copy of the input: every feature read and written with its shape and fields.
void PeerCopy(benchmark::State& state) {
  const char* output = "peer_copy";
  GDALDataset* input = quillon::bench::OpenInput(state, Folder());
  if (input == nullptr) return;
  OGRLayer* in = input->GetLayer(0);
  for (auto _ : state) {
    state.PauseTiming();
    quillon::bench::RemoveShapefile(Folder(), output);
    state.ResumeTiming();
    GDALDataset* ds = quillon::bench::CreateShapefile(Folder(), output);
    OGRLayer* out = ds->CreateLayer(output, in->GetSpatialRef(), wkbPolygon, nullptr);
    for (int i = 0; i < in->GetLayerDefn()->GetFieldCount(); ++i)
      out->CreateField(in->GetLayerDefn()->GetFieldDefn(i));
    in->ResetReading();
    while (OGRFeature* feature = in->GetNextFeature()) {
      OGRFeature copy(out->GetLayerDefn());
      copy.SetFrom(feature);
      if (out->CreateFeature(&copy) != OGRERR_NONE) state.SkipWithError("CreateFeature failed");
      OGRFeature::DestroyFeature(feature);
    }
    GDALClose(ds);
  }
  GDALClose(input);
  quillon::bench::Finish(state, Folder(), output, kFeatures, kFeatures);
}

// GDAL's antimeridian cutting: GDALVectorTranslate -wrapdateline into a new shapefile.
void PeerWrapDateline(benchmark::State& state) {
  const char* output = "peer_wrap";
  GDALDataset* input = quillon::bench::OpenInput(state, Folder());
  if (input == nullptr) return;
  char* arguments[] = {const_cast<char*>("-f"), const_cast<char*>("ESRI Shapefile"),
                       const_cast<char*>("-wrapdateline"), const_cast<char*>("-nln"),
                       const_cast<char*>(output), nullptr};
  GDALVectorTranslateOptions* options = GDALVectorTranslateOptionsNew(arguments, nullptr);
  const std::string path = Folder() + "/" + output + ".shp";
  for (auto _ : state) {
    state.PauseTiming();
    quillon::bench::RemoveShapefile(Folder(), output);
    state.ResumeTiming();
    GDALDatasetH source = GDALDataset::ToHandle(input);
    int usageError = 0;
    GDALDatasetH result =
        GDALVectorTranslate(path.c_str(), nullptr, 1, &source, options, &usageError);
    if (result == nullptr) state.SkipWithError("GDALVectorTranslate failed");
    else GDALClose(result);
  }
  GDALVectorTranslateOptionsFree(options);
  GDALClose(input);
  quillon::bench::Finish(state, Folder(), output, kFeatures, kFeatures);
}

}  // namespace

int main(int argc, char** argv) {
  GDALAllRegister();
  quillon::bench::FastestRoundRecorder recorder;
  const bool ran = quillon::bench::RunInRounds(
      argc, argv,
      {{kRounds,
        {{"LatitudeOurs", OursLatitude},
         {"LatitudePlainOgrCopy", PeerCopy},
         {"WrapOurs", OursWrap},
         {"WrapGdalWrapDateline", PeerWrapDateline}}}},
      1, BuildInput, recorder);
  if (!ran) return 1;
  const auto ratio = [&](const char* ours, const char* peer, const char* label) {
    const auto a = recorder.nanoseconds.find(ours);
    const auto b = recorder.nanoseconds.find(peer);
    if (a != recorder.nanoseconds.end() && b != recorder.nanoseconds.end())
      std::printf("%s: ratio ours / %s %.3f\n", label, peer, a->second / b->second);
  };
  ratio("LatitudeOurs", "LatitudePlainOgrCopy", "latitude conversion");
  ratio("WrapOurs", "WrapGdalWrapDateline", "wrap to -180..180");
  if (std::getenv("QUILLON_BENCH_KEEP_DATA") != nullptr)
    std::printf("data and outputs kept in %s\n", Folder().c_str());
  else if (!Folder().empty())
    std::filesystem::remove_all(Folder());
  return 0;
}
