// MeasureWorkers: the threads that compute Calculate Geometry measures ahead of the update
// loop, which reads and stores the features on the calling (user-interface) thread.
//
// The pool is made on first use with one thread fewer than the machine has processors (at least
// one) and lives as long as the process; its threads never end, so what they keep per thread
// (coordinate transformations, scratch buffers) is never torn down under them. Start hands out
// the indices 0 to count - 1 to the workers, each index to one worker once, in rising order,
// and returns at once; Wait returns when every index has been run. A caller that splits its
// work into count slices can give each slice state of its own, since no two threads ever run
// one index. One batch runs at a time; Start while a batch runs waits for it first. A task must
// not raise: it catches what it must carry back itself.
//
// SetMeasureThreadCount limits how many workers a run uses (0: all; 1: none, the caller measures
// on its own thread), for tests and comparisons.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

namespace quillon {

class MeasureWorkers {
 public:
  using Task = std::function<void(std::size_t index)>;

  static MeasureWorkers& Instance();

  std::size_t Size() const { return size_; }
  void Start(std::size_t count, Task task);
  void Wait();

 private:
  explicit MeasureWorkers(std::size_t threads);
  void Work();

  std::size_t size_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  Task task_;
  std::size_t count_ = 0;
  std::size_t next_ = 0;
  std::size_t finished_ = 0;
  std::size_t batch_ = 0;  // raised by every Start
};

// How many worker threads a Calculate Geometry run uses: 0 (the default) every worker of the
// pool, 1 none (the loop thread measures), n at most n.
void SetMeasureThreadCount(std::size_t count);
std::size_t MeasureThreadCount();

}  // namespace quillon
