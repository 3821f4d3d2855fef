// MeasureWorkers: the threads that work on copies of shapes ahead of a loop that reads and stores
// features on the calling (user-interface) thread: Calculate Geometry's measures, the feature
// conversions' shapes, the graphics' conversions and Build Polygons' rings. PreparedAhead below
// is the read-ahead such a loop uses.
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

#include <algorithm>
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

// Records per batch for loops that read records ahead (Calculate Geometry, the conversions).
// Every batch wakes the workers once and each prepares its slice of it, so large batches keep
// the workers busy for long stretches rather than waking them for a few dozen records each; the
// records of a batch have also mostly left the reading core's own cache by the time a worker
// reaches them. The first batch is small and each next one twice the size up to the largest, so
// that the loop's first record comes soon. Measured on the Calculate Geometry benchmark (seven
// workers), batches of 4096 spend about 5% less CPU time in all than batches of 512, and on the
// centroid conversion smaller or larger batches took more time; the cost is the records of two
// batches held at once (tens of megabytes at most).
inline constexpr std::size_t kFirstReadAheadBatch = 512;
inline constexpr std::size_t kReadAheadBatch = 4096;

// Items read one by one on the calling thread and prepared ahead of their turn on the workers.
// Items come in batches: while the caller takes the items of one batch in reading order (Next),
// the workers prepare the batch after it. Each item's place is reused for an item of the batch
// after that, read as soon as the item's turn is over (at the next call of Next), so that what
// an item held is released just before memory for a new one is taken. The first batch holds
// firstBatch items and each next one twice as many, up to batch items, so that the caller's
// first item comes soon.
//
// `read` fills a default-made item (false at the end: the item is dropped and nothing more is
// read); it runs on the calling thread only. `prepare` gets the item and its slice: each batch
// is cut into `slices` runs of neighbouring items, no two of which run at once, so that state
// kept per slice is never shared between threads. It may run on any thread, must touch nothing
// but the item and its slice's state, and must not raise (an item carries its own failure back
// to its turn). With one slice nothing runs on the workers: the calling thread prepares each
// batch itself, where the workers would start on it. A failure of `read` is raised from the
// constructor or Next; workers still busy with a batch are waited for before the items go away
// (destructor, or a failure in the constructor).
template <class Item>
class PreparedAhead {
 public:
  using Read = std::function<bool(Item& item)>;
  using Prepare = std::function<void(std::size_t slice, Item& item)>;

  PreparedAhead(std::size_t slices, std::size_t firstBatch, std::size_t batch, Read read,
                Prepare prepare)
      : slices_(std::max<std::size_t>(1, slices)),
        batchSize_(std::max<std::size_t>(1, firstBatch)),
        largestBatch_(std::max(batchSize_, batch)),
        read_(std::move(read)),
        prepare_(std::move(prepare)),
        workers_(slices_ > 1 ? &MeasureWorkers::Instance() : nullptr) {
    try {
      TopUp(current_);
      StartPreparing(current_);
      TopUp(next_);
      WaitForWorkers();
      StartPreparing(next_);
    } catch (...) {
      WaitForWorkers();
      throw;
    }
  }
  ~PreparedAhead() { WaitForWorkers(); }
  PreparedAhead(const PreparedAhead&) = delete;
  PreparedAhead& operator=(const PreparedAhead&) = delete;

  // The next item in reading order, prepared; nullptr after the last. It stays valid until the
  // next call.
  Item* Next() {
    if (position_ > 0) {
      // The item handed out last has had its turn: its place takes the next item read.
      Item& done = current_[position_ - 1];
      done = Item{};
      if (!ended_) {
        if (read_(done))
          ++refilled_;
        else
          ended_ = true;
      }
    }
    if (position_ == current_.size()) {
      // The batch in hand is used up: its places hold the batch after the next one, which the
      // workers start on once they are done with the next one.
      current_.resize(refilled_);
      TopUp(current_);
      std::swap(current_, next_);
      position_ = 0;
      refilled_ = 0;
      if (current_.empty()) return nullptr;
      WaitForWorkers();
      StartPreparing(next_);
    }
    return &current_[position_++];
  }

 private:
  // Reads items onto the end of batch until it holds the batch size (or the items end); the
  // next batch may then be larger.
  void TopUp(std::vector<Item>& batch) {
    while (!ended_ && batch.size() < batchSize_) {
      batch.emplace_back();
      if (!read_(batch.back())) {
        batch.pop_back();
        ended_ = true;
      }
    }
    batchSize_ = std::min(2 * batchSize_, largestBatch_);
  }

  void StartPreparing(std::vector<Item>& batch) {
    if (batch.empty()) return;
    if (workers_ == nullptr) {
      for (Item& item : batch) prepare_(0, item);
      return;
    }
    // The batch's elements, not the vector: the two vectors are swapped (their buffers change
    // owner, the elements stay where they are) while the workers prepare.
    Item* const items = batch.data();
    const std::size_t size = batch.size(), slices = slices_;
    const Prepare* const prepare = &prepare_;
    workers_->Start(slices, [prepare, items, size, slices](std::size_t slice) {
      for (std::size_t i = size * slice / slices; i < size * (slice + 1) / slices; ++i)
        (*prepare)(slice, items[i]);
    });
  }

  void WaitForWorkers() {
    if (workers_ != nullptr) workers_->Wait();
  }

  std::size_t slices_;
  std::size_t batchSize_;
  std::size_t largestBatch_;
  Read read_;
  Prepare prepare_;
  MeasureWorkers* workers_;
  std::vector<Item> current_, next_;  // the batch in hand; the one the workers prepare
  std::size_t position_ = 0;          // items of current_ handed out
  std::size_t refilled_ = 0;          // places of current_ (from the first) holding new items
  bool ended_ = false;                // read_ found the end
};

}  // namespace quillon
