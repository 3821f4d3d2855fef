// A console reporter that also keeps, for each benchmark, the fastest per-iteration real time
// over its rounds (benchmarks registered as "<name>/round:<n>" share the key <name>), so that
// load from other processes during one round does not decide a ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace quillon::bench {

class FastestRoundRecorder : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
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

}  // namespace quillon::bench
