// Spherical polygon area: SphericalPolygonArea2 on WGS 1984 (without the centroid) against
// GeographicLib's PolygonArea on the sphere of the same volume (GeographicLib::Geodesic(R, 0),
// R = (a^2 b)^(1/3)), on the same 1,000 seeded random simple polygons of 50 vertices:
// star-shaped around random centres within +-60 degrees of latitude, radius 0.1 to 5 degrees,
// clockwise as the host stores exterior rings, in the geographic WGS 1984 system.
//
// Prints the time per vertex of both and their ratio (ours / GeographicLib), and the largest
// relative difference of the areas as a check that both measured the same polygons.
#include <benchmark/benchmark.h>
#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/PolygonArea.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/geometry/Geometry.h"
#include "platform/spatialref/SpatialReference.h"
#include "quillon/geodesy/SphericalArea.h"

namespace {

constexpr double kA = 6378137.0;
constexpr double kB = 6356752.31424518;
constexpr int kPolygons = 1000;
constexpr int kVertices = 50;
constexpr double kPi = 3.14159265358979323846;

struct Data {
  std::vector<std::shared_ptr<platform::Polygon>> polygons;
  std::vector<std::vector<platform::Coordinate>> vertices;  // open rings, for GeographicLib
};

const Data& TestData() {
  static const Data data = [] {
    Data d;
    std::mt19937_64 random(20240607);
    std::uniform_real_distribution<double> longitude(-180, 180), latitude(-60, 60);
    std::uniform_real_distribution<double> radius(0.1, 5), jitter(0.5, 1.0);
    const auto wgs84 = platform::SpatialReference::FromEpsg(4326);
    for (int p = 0; p < kPolygons; ++p) {
      const double cx = longitude(random), cy = latitude(random), r = radius(random);
      std::vector<platform::Coordinate> ring;
      for (int i = 0; i < kVertices; ++i) {
        const double angle = -2 * kPi * i / kVertices;  // clockwise
        const double rr = r * jitter(random);
        ring.push_back({cx + rr * std::cos(angle), cy + rr * std::sin(angle)});
      }
      auto polygon = std::make_shared<platform::Polygon>();
      polygon->AddRing(platform::Ring::FromPoints(ring));
      polygon->SetSpatialReference(wgs84);
      // Snapped once here, as the first call would: every timed call then measures the same
      // coordinates.
      polygon->SnapToSpatialReference();
      d.vertices.push_back(polygon->RingAt(0).Vertices());
      d.vertices.back().pop_back();
      d.polygons.push_back(std::move(polygon));
    }
    return d;
  }();
  return data;
}

double SphereRadius() { return std::pow(kA * kA * kB, 1.0 / 3); }

void Ours(benchmark::State& state) {
  const Data& data = TestData();
  for (auto _ : state) {
    double sum = 0;
    for (const auto& polygon : data.polygons) {
      double lon = 0, lat = 0;
      sum += quillon::MyGeometricOperations::SphericalPolygonArea2(polygon.get(), false, lon, lat,
                                                                   kA, kB);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPolygons * kVertices);
}

void GeographicLibSphere(benchmark::State& state) {
  const Data& data = TestData();
  const GeographicLib::Geodesic sphere(SphereRadius(), 0);
  for (auto _ : state) {
    double sum = 0;
    for (const auto& ring : data.vertices) {
      GeographicLib::PolygonArea area(sphere);
      for (const platform::Coordinate& c : ring) area.AddPoint(c.Y, c.X);
      double perimeter = 0, result = 0;
      area.Compute(false, true, perimeter, result);
      sum += result;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPolygons * kVertices);
}

// Keeps the per-iteration real time of every run for the summary.
class Recorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0)
        nanoseconds[run.benchmark_name()] =
            run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> nanoseconds;
};

double LargestRelativeDifference() {
  const Data& data = TestData();
  const GeographicLib::Geodesic sphere(SphereRadius(), 0);
  double worst = 0;
  for (std::size_t p = 0; p < data.polygons.size(); ++p) {
    double lon = 0, lat = 0;
    const double ours = quillon::MyGeometricOperations::SphericalPolygonArea2(
        data.polygons[p].get(), false, lon, lat, kA, kB);
    GeographicLib::PolygonArea area(sphere);
    for (const platform::Coordinate& c : data.vertices[p]) area.AddPoint(c.Y, c.X);
    double perimeter = 0, theirs = 0;
    area.Compute(false, true, perimeter, theirs);
    worst = std::max(worst, std::fabs(ours + theirs) / std::fabs(theirs));  // opposite signs
  }
  return worst;
}

}  // namespace

BENCHMARK(Ours)->Name("SphericalPolygonArea2")->Unit(benchmark::kMillisecond);
BENCHMARK(GeographicLibSphere)
    ->Name("GeographicLib_PolygonArea_sphere")
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  TestData();
  Recorder recorder;
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();

  const double vertices = static_cast<double>(kPolygons) * kVertices;
  const auto ours = recorder.nanoseconds.find("SphericalPolygonArea2");
  const auto theirs = recorder.nanoseconds.find("GeographicLib_PolygonArea_sphere");
  std::printf("\n%d polygons of %d vertices; largest relative area difference %.3g\n", kPolygons,
              kVertices, LargestRelativeDifference());
  if (ours != recorder.nanoseconds.end())
    std::printf("SphericalPolygonArea2 (WGS 1984 sphere): %8.1f ns per vertex\n",
                ours->second / vertices);
  if (theirs != recorder.nanoseconds.end())
    std::printf("GeographicLib PolygonArea (sphere):      %8.1f ns per vertex\n",
                theirs->second / vertices);
  if (ours != recorder.nanoseconds.end() && theirs != recorder.nanoseconds.end())
    std::printf("ratio ours / GeographicLib:              %8.3f\n", ours->second / theirs->second);
  return 0;
}
