#include "quillon/calc_geometry/MeasureWorkers.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

namespace quillon {

namespace {
std::atomic<std::size_t> threadLimit{0};
}  // namespace

MeasureWorkers& MeasureWorkers::Instance() {
  // Never destroyed: the threads run until the process ends.
  static MeasureWorkers* workers = [] {
    const unsigned processors = std::thread::hardware_concurrency();
    return new MeasureWorkers(processors > 2 ? processors - 1 : 1);
  }();
  return *workers;
}

MeasureWorkers::MeasureWorkers(std::size_t threads) : size_(threads) {
  for (std::size_t w = 0; w < threads; ++w) std::thread([this] { Work(); }).detach();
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
  done_.wait(lock, [this] { return finished_ == count_; });
}

void MeasureWorkers::Work() {
  std::size_t seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return batch_ != seen && next_ < count_; });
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

void SetMeasureThreadCount(std::size_t count) { threadLimit = count; }

std::size_t MeasureThreadCount() {
  const std::size_t pool = MeasureWorkers::Instance().Size();
  const std::size_t limit = threadLimit.load();
  return limit == 0 ? pool : std::min(limit, pool);
}

}  // namespace quillon
