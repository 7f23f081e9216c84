/*
 * Cuts a range into nearly equal chunks and runs them on helper threads and the calling thread;
 * the default thread count is one process-wide atomic.
 */
#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace platform {
namespace {

std::atomic<unsigned> chosenThreadCount{0};

unsigned HardwareThreadCount() { return std::max(1u, std::thread::hardware_concurrency()); }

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
  // Neighbours share a bound, so there is no gap or overlap, and the product is 64-bit: count 10
  // in 3 chunks gives 0, 3, 6, 10.
  const auto chunkBegin = [&](int64_t k) { return static_cast<int32_t>(count * k / chunks); };
  if (chunks == 1) {
    body(0, count);
    return;
  }
  std::exception_ptr firstFailure;
  std::mutex failureLock;
  const auto runChunk = [&](int64_t k) {
    // An exception that left a helper's function would end the program, so it is stored for the
    // calling thread.
    try {
      body(chunkBegin(k), chunkBegin(k + 1));
    } catch (...) {
      const std::lock_guard<std::mutex> hold(failureLock);
      if (!firstFailure) firstFailure = std::current_exception();
    }
  };
  {
    // The jthreads join at the closing brace, before firstFailure is read without the lock.
    std::vector<std::jthread> helpers;
    helpers.reserve(static_cast<size_t>(chunks - 1));
    for (int64_t k = 1; k < chunks; ++k) {
      try {
        helpers.emplace_back(runChunk, k);
      } catch (const std::system_error&) {
        runChunk(k);  // no thread to spare: this one does the chunk itself
      }
    }
    runChunk(0);
  }
  if (firstFailure) std::rethrow_exception(firstFailure);
}

void ParallelFor(int32_t count, const std::function<void(int32_t begin, int32_t end)>& body) {
  ParallelFor(count, DefaultThreadCount(), body);
}

}  // namespace platform
