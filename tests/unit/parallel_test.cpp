// Sharing a range of work items among threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "platform/runtime/parallel.h"

namespace {

// The set holds a thread once however many chunks it ran, so its size is the number of different
// threads.
struct Chunks {
  std::vector<std::pair<int32_t, int32_t>> ranges;
  std::set<std::thread::id> threads;
};

// The chunks ParallelFor hands out, sorted by their beginning.
Chunks Split(int32_t count, unsigned threads) {
  Chunks chunks;
  std::mutex lock;
  platform::ParallelFor(count, threads, [&](int32_t begin, int32_t end) {
    // The callback runs on several threads at once, and neither container may be changed by two of
    // them together.
    const std::lock_guard<std::mutex> hold(lock);
    chunks.ranges.emplace_back(begin, end);
    chunks.threads.insert(std::this_thread::get_id());
  });
  // Chunks are recorded in whatever order the threads get to them; the callers walk the ranges
  // from the lowest beginning.
  std::sort(chunks.ranges.begin(), chunks.ranges.end());
  return chunks;
}

TEST(ParallelFor, ChunksCoverTheRangeOnceInOrderOnePerThread) {
  struct Case {
    int32_t count;
    unsigned threads;
    // There are never more chunks than items, so 3 items on 8 threads make 3 chunks, and a thread
    // count of 0 works like 1.
    size_t chunks;
  } cases[] = {{100, 1, 1}, {100, 4, 4}, {7, 3, 3}, {3, 8, 3}, {1, 2, 1}, {1000, 0, 1}};
  for (const Case& c : cases) {
    const Chunks chunks = Split(c.count, c.threads);
    ASSERT_EQ(chunks.ranges.size(), c.chunks) << c.count << " on " << c.threads;
    EXPECT_EQ(chunks.threads.size(), c.chunks);
    // Each chunk must begin where the one before ended, which rules out both gaps and overlaps;
    // the last end must then be the count.
    int32_t next = 0;
    for (const auto& [begin, end] : chunks.ranges) {
      EXPECT_EQ(begin, next);
      EXPECT_LT(begin, end);
      next = end;
    }
    EXPECT_EQ(next, c.count);
  }
}

TEST(ParallelFor, ChunksDifferInSizeByAtMostOne) {
  const Chunks chunks = Split(103, 5);
  for (const auto& [begin, end] : chunks.ranges) {
    // 103 items on 5 threads are 20 each with 3 left over, so three chunks hold 21 and two hold
    // 20.
    EXPECT_GE(end - begin, 20);
    EXPECT_LE(end - begin, 21);
  }
}

TEST(ParallelFor, NothingToDoCallsNothing) {
  EXPECT_TRUE(Split(0, 4).ranges.empty());
  EXPECT_TRUE(Split(-5, 4).ranges.empty());
}

TEST(ParallelFor, AFailingChunkIsRethrownAfterTheOthersFinished) {
  std::atomic<int> finished{0};
  EXPECT_THROW(platform::ParallelFor(8, 4,
                                     [&](int32_t begin, int32_t) {
                                       // Eight items in four chunks begin at 0, 2, 4 and 6, so
                                       // exactly one chunk throws and three reach the counter.
                                       if (begin == 4) throw std::runtime_error("chunk failed");
                                       ++finished;
                                     }),
               std::runtime_error);
  // Exactly 3 can be relied on here because the exception comes out after the other chunks are
  // done, not as soon as it is thrown.
  EXPECT_EQ(finished.load(), 3);
}

TEST(ParallelFor, TheDefaultThreadCountCanBeChosenAndRestored) {
  // The standard library may report 0 when it cannot tell the number of processors; the default is
  // then 1.
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  EXPECT_EQ(platform::DefaultThreadCount(), hardware);
  platform::SetDefaultThreadCount(3);
  EXPECT_EQ(platform::DefaultThreadCount(), 3u);
  std::atomic<int> chunks{0};
  platform::ParallelFor(30, [&](int32_t, int32_t) { ++chunks; });
  EXPECT_EQ(chunks.load(), 3);
  // Zero brings back the hardware default. The setting outlives this test, so leaving it at 3
  // would change later calls that name no thread count.
  platform::SetDefaultThreadCount(0);
  EXPECT_EQ(platform::DefaultThreadCount(), hardware);
}

TEST(ParallelFor, TheSameWorkersServeEveryCall) {
  const std::set<std::thread::id> first = Split(64, 4).threads;
  for (int call = 0; call < 20; ++call) {
    const std::set<std::thread::id> again = Split(64, 4).threads;
    EXPECT_EQ(again, first) << "call " << call;
  }
}

TEST(ParallelFor, MoreChunksThanWorkersAreEachDoneOnce) {
  const Chunks chunks = Split(1000, 500);
  // Two items go to each chunk. The threads are not counted here, since one worker may run several
  // chunks.
  ASSERT_EQ(chunks.ranges.size(), 500u);
  int32_t next = 0;
  for (const auto& [begin, end] : chunks.ranges) {
    EXPECT_EQ(begin, next);
    next = end;
  }
  EXPECT_EQ(next, 1000);
}

TEST(ParallelFor, CallsFromInsideAChunkAndFromAnotherThreadCoverTheirRanges) {
  std::atomic<int64_t> inner{0};
  std::atomic<int64_t> outer{0};
  // This thread competes with the nested calls below, so a call that waited for workers held by
  // another call could hang the test.
  std::thread other([&] {
    for (int i = 0; i < 200; ++i)
      platform::ParallelFor(100, 3, [&](int32_t begin, int32_t end) { outer += end - begin; });
  });
  for (int i = 0; i < 200; ++i)
    platform::ParallelFor(8, 4, [&](int32_t, int32_t) {
      platform::ParallelFor(10, 2, [&](int32_t begin, int32_t end) { inner += end - begin; });
    });
  // The join must come before the totals are read, as the other thread adds to `outer` until it
  // ends.
  other.join();
  EXPECT_EQ(inner.load(), 200 * 4 * 10);
  EXPECT_EQ(outer.load(), 200 * 100);
}

}  // namespace
