// MeasureWorkers: the threads that compute Calculate Geometry measures ahead of the update
// loop, which reads and stores the features on the calling (user-interface) thread.
//
// The pool is made on first use with one thread fewer than the machine has processors (at least
// one) and lives until the process exits, when its destructor wakes and joins every thread;
// what the threads keep per thread (coordinate transformations, scratch buffers) therefore
// lives across runs and is never torn down under a running task. Start hands out
// the indices 0 to count - 1 to the workers, each index to one worker once, in rising order,
// and returns at once; Wait returns when every index has been run. A caller that splits its
// work into count slices can give each slice state of its own, since no two threads ever run
// one index. One batch runs at a time; Start while a batch runs waits for it first. A task must
// not raise: it catches what it must carry back itself.
//
// How many workers a run uses is the run's own choice (MeasureThreadCount).
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quillon {

class MeasureWorkers {
 public:
  using Task = std::function<void(std::size_t index)>;

  static MeasureWorkers& Instance();
  ~MeasureWorkers();
  MeasureWorkers(const MeasureWorkers&) = delete;
  MeasureWorkers& operator=(const MeasureWorkers&) = delete;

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
  bool stopping_ = false;  // set by the destructor
  std::vector<std::thread> threads_;
};

// How many threads measure a run that asks for `requested` (GeometryOptions::MeasureThreads):
// 0 every worker of the pool, 1 the loop thread alone, n at most n.
std::size_t MeasureThreadCount(std::size_t requested);

}  // namespace quillon
