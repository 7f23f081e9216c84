#pragma once
// Splits a range of independent work items among threads.
#include <cstdint>
#include <functional>

namespace platform {

// The thread count ParallelFor uses when none is given: the hardware's thread
// count unless SetDefaultThreadCount chose another. 0 restores the hardware's.
unsigned DefaultThreadCount();
void SetDefaultThreadCount(unsigned threads);

// Calls body(begin, end) on `threads` contiguous, disjoint chunks (at most
// `count`) that together cover [0, count), one chunk per thread, the calling
// thread among them, and returns when every chunk is done. The threads are
// workers kept from one call to the next; beyond a pool of at least 15 workers
// the chunks share the threads there are. A call made while another one runs
// (from a second thread, or from inside a chunk) runs its chunks itself. The
// first exception a chunk throws is rethrown here after all chunks are done.
void ParallelFor(int32_t count, unsigned threads,
                 const std::function<void(int32_t begin, int32_t end)>& body);
void ParallelFor(int32_t count, const std::function<void(int32_t begin, int32_t end)>& body);

}  // namespace platform
