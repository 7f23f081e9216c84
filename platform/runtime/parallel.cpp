#include "platform/runtime/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/process.h"

namespace platform {
namespace {

std::atomic<unsigned> chosenThreadCount{0};

unsigned HardwareThreadCount() { return std::max(1u, std::thread::hardware_concurrency()); }

// More threads than the hardware runs only take turns; a few more than that
// still let every chunk of a small split have a thread of its own.
size_t MaxWorkers() { return std::max(HardwareThreadCount(), 16u) - 1; }

// One call's chunks, taken one at a time by the calling thread and the workers
// that join it.
struct Job {
  int32_t count = 0;
  int64_t chunks = 0;
  const std::function<void(int32_t, int32_t)>* body = nullptr;
  std::atomic<int64_t> next{0};
  std::exception_ptr firstFailure;
  std::mutex failureLock;

  int32_t ChunkBegin(int64_t k) const { return static_cast<int32_t>(count * k / chunks); }

  void RunChunk(int64_t k) {
    try {
      (*body)(ChunkBegin(k), ChunkBegin(k + 1));
    } catch (...) {
      const std::lock_guard<std::mutex> hold(failureLock);
      if (!firstFailure) firstFailure = std::current_exception();
    }
  }

  // Chunk `seat` first, one per thread; the chunks beyond the threads go to
  // whoever is free.
  void Run(int64_t seat) {
    if (seat < chunks) RunChunk(seat);
    for (int64_t k = next.fetch_add(1); k < chunks; k = next.fetch_add(1)) RunChunk(k);
  }
};

// Workers started once and kept for the life of the process: a frame's work is
// handed to threads that are already waiting. One job runs at a time; a call
// that finds the pool busy, or comes from a worker, runs its chunks itself.
class WorkerPool {
 public:
  static WorkerPool& Instance() {
    static WorkerPool pool;
    return pool;
  }

  ~WorkerPool() {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  void Run(Job& job) {
    // A forked child has none of its parent's workers.
    std::unique_lock<std::mutex> busy(busy_, std::try_to_lock);
    if (!busy.owns_lock() || onWorker || CurrentProcessId() != owner_) {
      job.Run(job.chunks);
      return;
    }
    const size_t helpers = static_cast<size_t>(job.chunks - 1);
    Grow(std::min<size_t>(helpers, MaxWorkers()));
    const size_t joining = std::min(helpers, workers_.size());
    job.next = static_cast<int64_t>(joining) + 1;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      job_ = &job;
      seats_ = joining;
      active_ = joining;
      ++generation_;
    }
    wake_.notify_all();
    job.Run(0);
    std::unique_lock<std::mutex> hold(lock_);
    done_.wait(hold, [&] { return active_ == 0; });
    job_ = nullptr;
  }

 private:
  WorkerPool() : owner_(CurrentProcessId()) {}

  void Grow(size_t wanted) {
    while (workers_.size() < wanted) {
      try {
        workers_.emplace_back([this, index = workers_.size()] { Work(index); });
      } catch (const std::system_error&) {
        return;  // no thread to spare: the ones there are share the chunks
      }
    }
  }

  // Worker `index` takes seat index + 1 of every job with more seats than
  // that, so the same threads serve every call whatever order they wake in.
  void Work(size_t index) {
    onWorker = true;
    uint64_t seen = 0;
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      wake_.wait(hold, [&] { return stopping_ || (generation_ != seen && index < seats_); });
      if (stopping_) return;
      seen = generation_;
      const int64_t seat = static_cast<int64_t>(index) + 1;
      Job* job = job_;
      hold.unlock();
      job->Run(seat);
      hold.lock();
      if (--active_ == 0) done_.notify_one();
    }
  }

  static thread_local bool onWorker;

  const long owner_;
  std::mutex busy_;
  std::mutex lock_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::thread> workers_;
  Job* job_ = nullptr;
  uint64_t generation_ = 0;
  size_t seats_ = 0;
  size_t active_ = 0;
  bool stopping_ = false;
};

thread_local bool WorkerPool::onWorker = false;

}  // namespace

unsigned DefaultThreadCount() {
  const unsigned chosen = chosenThreadCount.load();
  return chosen != 0 ? chosen : HardwareThreadCount();
}

void SetDefaultThreadCount(unsigned threads) { chosenThreadCount.store(threads); }

void ParallelFor(int32_t count, unsigned threads,
                 const std::function<void(int32_t begin, int32_t end)>& body) {
  if (count <= 0) return;
  const int64_t chunks = std::clamp<int64_t>(threads, 1, count);
  if (chunks == 1) {
    body(0, count);
    return;
  }
  Job job;
  job.count = count;
  job.chunks = chunks;
  job.body = &body;
  WorkerPool::Instance().Run(job);
  if (job.firstFailure) std::rethrow_exception(job.firstFailure);
}

void ParallelFor(int32_t count, const std::function<void(int32_t begin, int32_t end)>& body) {
  ParallelFor(count, DefaultThreadCount(), body);
}

}  // namespace platform
