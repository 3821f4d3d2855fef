// A console reporter that also keeps, for each benchmark, the fastest per-iteration real time
// over its rounds (benchmarks registered as "<name>/round:<n>" share the key <name>), so that
// load from other processes during one round does not decide a ratio. A round that ended in an
// error (SkipWithError) is not kept: its time measures a failure.
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace quillon::bench {

class FastestRoundRecorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
        const std::string name = run.benchmark_name();
        const std::string base = name.substr(0, name.find('/'));
        const double time = run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
        auto it = nanoseconds.find(base);
        if (it == nanoseconds.end() || time < it->second) nanoseconds[base] = time;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> nanoseconds;  // per iteration, by benchmark name
};

// Benchmarks that run in the same number of rounds.
using BenchmarkFunction = void (*)(benchmark::State&);
struct RoundGroup {
  int rounds;
  std::vector<std::pair<std::string, BenchmarkFunction>> benchmarks;
};

// Registers, group after group, every benchmark of a group once per round as
// "<name>/round:<n>", in the order given within each round (so the sides alternate), with the
// given iterations, in milliseconds; reads the command line (filters apply), runs prepare
// (building the data outside the timings) and the benchmarks, and keeps the fastest round of
// each in recorder. False when the command line has arguments the library does not understand.
inline bool RunInRounds(int& argc, char** argv, const std::vector<RoundGroup>& groups,
                        int iterations, const std::function<void()>& prepare,
                        FastestRoundRecorder& recorder) {
  for (const RoundGroup& group : groups) {
    for (int round = 1; round <= group.rounds; ++round) {
      const std::string suffix = "/round:" + std::to_string(round);
      for (const auto& [name, function] : group.benchmarks) {
        benchmark::RegisterBenchmark((name + suffix).c_str(), function)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  prepare();
  benchmark::RunSpecifiedBenchmarks(&recorder);
  benchmark::Shutdown();
  return true;
}

// The same for one group: every benchmark in `rounds` rounds.
inline bool RunInRounds(int& argc, char** argv, int rounds, int iterations,
                        const std::vector<std::pair<std::string, BenchmarkFunction>>& benchmarks,
                        const std::function<void()>& prepare, FastestRoundRecorder& recorder) {
  return RunInRounds(argc, argv, {RoundGroup{rounds, benchmarks}}, iterations, prepare, recorder);
}

}  // namespace quillon::bench
