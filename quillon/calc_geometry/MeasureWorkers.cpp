/*
 * Implements the shared pool. Workers and callers meet on one mutex that guards the batch state:
 * task, count, next index, finished count and batch number. Start waits out the previous batch and
 * publishes a new one. Each worker claims the next index under the lock and runs it unlocked, and
 * the worker that finishes the last index wakes Wait. The destructor drains the running batch
 * before it sets stopping_.
 */
#include "quillon/calc_geometry/MeasureWorkers.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace quillon {

MeasureWorkers& MeasureWorkers::Instance() {
  static MeasureWorkers workers([] {
    const unsigned processors = std::thread::hardware_concurrency();
    // hardware_concurrency gives 0 when the count is unknown. So 8 processors give 7 threads,
    // while 2, 1 or 0 give 1.
    return processors > 2 ? std::size_t{processors - 1} : std::size_t{1};
  }());
  return workers;
}

MeasureWorkers::MeasureWorkers(std::size_t threads) : size_(threads) {
  threads_.reserve(threads);
  for (std::size_t w = 0; w < threads; ++w) threads_.emplace_back([this] { Work(); });
}

MeasureWorkers::~MeasureWorkers() {
  Wait();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void MeasureWorkers::Start(std::size_t count, Task task) {
  Wait();
  std::lock_guard lock(mutex_);
  task_ = std::move(task);
  count_ = count;
  next_ = 0;
  finished_ = 0;
  ++batch_;
  wake_.notify_all();
}

void MeasureWorkers::Wait() {
  std::unique_lock lock(mutex_);
  // Before any Start, and after Start(0, ...), finished_ and count_ are both 0, so Wait returns at
  // once.
  done_.wait(lock, [this] { return finished_ == count_; });
}

void MeasureWorkers::Work() {
  std::size_t seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stopping_ || (batch_ != seen && next_ < count_); });
    if (stopping_) return;
    while (next_ < count_) {
      const std::size_t index = next_++;
      const Task* task = &task_;  // replaced only by a Start, which waits for this index
      lock.unlock();
      (*task)(index);
      lock.lock();
      if (++finished_ == count_) {
        seen = batch_;
        done_.notify_all();
      }
    }
    seen = batch_;
  }
}

std::size_t MeasureThreadCount(std::size_t requested) {
  if (requested == 1) return 1;  // the loop thread alone: the pool need not exist
  const std::size_t pool = MeasureWorkers::Instance().Size();
  return requested == 0 ? pool : std::min(requested, pool);
}

}  // namespace quillon
