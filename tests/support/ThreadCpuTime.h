// The CPU time the calling thread has used, in seconds (CLOCK_THREAD_CPUTIME_ID).
//
// Tests that guard against a slow algorithm (quadratic where it should be linear) bound this
// rather than the wall clock: other processes on a busy machine stretch the wall time of a
// fast run, but not the CPU time its thread spends. Only for work that runs on the calling
// thread.
#pragma once

#include <time.h>

namespace quillon::test {

inline double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace quillon::test
