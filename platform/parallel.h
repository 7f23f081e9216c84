#pragma once
// Splits a range of independent work items among threads.
#include <cstdint>
#include <functional>

namespace platform {

// The thread count ParallelFor uses when none is given: the hardware's thread
// count unless SetDefaultThreadCount chose another. 0 restores the hardware's.
unsigned DefaultThreadCount();
void SetDefaultThreadCount(unsigned threads);

// Calls body(begin, end) on contiguous, disjoint chunks that together cover
// [0, count), at most one chunk per thread, on up to `threads` threads (the
// calling thread among them), and returns when every chunk is done. The first
// exception a chunk throws is rethrown here after all threads have finished.
void ParallelFor(int32_t count, unsigned threads,
                 const std::function<void(int32_t begin, int32_t end)>& body);
void ParallelFor(int32_t count, const std::function<void(int32_t begin, int32_t end)>& body);

}  // namespace platform
