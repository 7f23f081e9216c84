// The cache size the streaming stores go by, against what the kernel reads
// from the same processor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/graphics/streaming_store.h"

namespace {

// The largest cache of cpu0 in /sys, 0 when the kernel lists none.
int64_t LargestKernelCache() {
  int64_t largest = 0;
  const std::filesystem::path caches = "/sys/devices/system/cpu/cpu0/cache";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(caches, error)) {
    if (entry.path().filename().string().rfind("index", 0) != 0) continue;
    // "32768K", or "1M"
    std::ifstream in(entry.path() / "size");
    int64_t size = 0;
    char unit = 0;
    if (!(in >> size >> unit)) continue;
    largest = std::max(largest, unit == 'M' ? size << 20 : unit == 'K' ? size << 10 : size);
  }
  return largest;
}

TEST(CacheSize, IsTheLargestCacheTheKernelSeesOrSixteenMegabytesWithoutOne) {
  const int64_t kernel = LargestKernelCache();
#if defined(__x86_64__) && defined(__GNUC__)
  if (kernel == 0) GTEST_SKIP() << "the kernel lists no caches";
  EXPECT_EQ(platform::CacheExceedingBytes(), kernel);
#else
  EXPECT_EQ(platform::CacheExceedingBytes(), int64_t{16} << 20);
#endif
}

}  // namespace
