// Vincenty inverse (DistanceVincentyNumbers, WGS 1984) against PROJ's geodesic inverse
// (geod_inverse, Karney) on the same 100,000 seeded random point pairs, in one run.
//
// Pairs: longitudes uniform in -180..180, latitudes uniform in -90..90, drawn once. Times are
// reported per pair on all pairs and on the pairs whose Vincenty iteration converges. A pair
// that needed the fallback is recognised by its result: it is then PROJ's own solution for the
// same a and f, bit for bit, which a converged Vincenty distance never is (they differ by up to
// 0.1 mm). The fallback pairs are counted and left out of the "converged" set.
//
// The last lines printed give the ratio PROJ time / our time for both sets.
#include <benchmark/benchmark.h>
#include <geodesic.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "quillon/geodesy/Vincenty.h"

namespace {

using quillon::MyGeometricOperations::DistanceVincentyNumbers;

struct Pair {
  double lon1, lat1, lon2, lat2;
};

constexpr std::size_t kPairCount = 100000;
constexpr double kA = 6378137;
constexpr double kF = 1 / 298.257223563;

struct Data {
  std::vector<Pair> all;
  std::vector<Pair> converged;
  std::size_t fallbackCount = 0;
};

const geod_geodesic& Wgs84() {
  static const geod_geodesic geodesic = [] {
    geod_geodesic g;
    geod_init(&g, kA, kF);
    return g;
  }();
  return geodesic;
}

const Data& Pairs() {
  static const Data data = [] {
    Data d;
    std::mt19937_64 rng(20240607);
    std::uniform_real_distribution<double> lon(-180, 180), lat(-90, 90);
    d.all.reserve(kPairCount);
    for (std::size_t i = 0; i < kPairCount; ++i) {
      const double lon1 = lon(rng), lat1 = lat(rng), lon2 = lon(rng), lat2 = lat(rng);
      d.all.push_back({lon1, lat1, lon2, lat2});
    }
    for (const Pair& p : d.all) {
      double startAzimuth, endAzimuth, s12, azi1, azi2;
      const double ours =
          DistanceVincentyNumbers(p.lon1, p.lat1, p.lon2, p.lat2, startAzimuth, endAzimuth);
      geod_inverse(&Wgs84(), p.lat1, p.lon1, p.lat2, p.lon2, &s12, &azi1, &azi2);
      if (std::memcmp(&ours, &s12, sizeof ours) == 0) {
        ++d.fallbackCount;
      } else {
        d.converged.push_back(p);
      }
    }
    return d;
  }();
  return data;
}

void RunOurs(benchmark::State& state, const std::vector<Pair>& pairs) {
  for (auto _ : state) {
    double sum = 0;
    for (const Pair& p : pairs) {
      double startAzimuth, endAzimuth;
      sum += DistanceVincentyNumbers(p.lon1, p.lat1, p.lon2, p.lat2, startAzimuth, endAzimuth);
      sum += startAzimuth + endAzimuth;
    }
    benchmark::DoNotOptimize(sum);
  }
}

void RunProj(benchmark::State& state, const std::vector<Pair>& pairs) {
  const geod_geodesic& geodesic = Wgs84();
  for (auto _ : state) {
    double sum = 0;
    for (const Pair& p : pairs) {
      double s12, azi1, azi2;
      geod_inverse(&geodesic, p.lat1, p.lon1, p.lat2, p.lon2, &s12, &azi1, &azi2);
      sum += s12 + azi1 + azi2;
    }
    benchmark::DoNotOptimize(sum);
  }
}

void SetCounters(benchmark::State& state, const std::vector<Pair>& pairs) {
  const auto count = static_cast<double>(pairs.size());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(pairs.size()));
  state.counters["pairs"] = count;
  state.counters["fallback_pairs"] = static_cast<double>(Pairs().fallbackCount);
  state.counters["time_per_pair"] =
      benchmark::Counter(count * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Ours_AllPairs(benchmark::State& state) {
  RunOurs(state, Pairs().all);
  SetCounters(state, Pairs().all);
}
void BM_Proj_AllPairs(benchmark::State& state) {
  RunProj(state, Pairs().all);
  SetCounters(state, Pairs().all);
}
void BM_Ours_ConvergedPairs(benchmark::State& state) {
  RunOurs(state, Pairs().converged);
  SetCounters(state, Pairs().converged);
}
void BM_Proj_ConvergedPairs(benchmark::State& state) {
  RunProj(state, Pairs().converged);
  SetCounters(state, Pairs().converged);
}

BENCHMARK(BM_Ours_AllPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Proj_AllPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ours_ConvergedPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Proj_ConvergedPairs)->Unit(benchmark::kMillisecond);

// Prints as the console reporter does and keeps each run's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // PROJ time / our time for one pair of benchmarks; 0 when either did not run.
  double Ratio(const std::string& ours, const std::string& proj) const {
    const auto o = times_.find(ours), p = times_.find(proj);
    if (o == times_.end() || p == times_.end() || o->second <= 0) return 0;
    return p->second / o->second;
  }

 private:
  std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const Data& data = Pairs();
  std::printf("pairs: %zu, converged: %zu, needed the fallback: %zu\n", data.all.size(),
              data.converged.size(), data.fallbackCount);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("ratio PROJ time / our time, all pairs: %.2f\n",
              reporter.Ratio("BM_Ours_AllPairs", "BM_Proj_AllPairs"));
  std::printf("ratio PROJ time / our time, converged pairs: %.2f\n",
              reporter.Ratio("BM_Ours_ConvergedPairs", "BM_Proj_ConvergedPairs"));
  return 0;
}
