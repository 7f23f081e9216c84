/*
 * Reads the steady clock in whole milliseconds, fractions dropped.
 */
#include "platform/runtime/monotonic_clock.h"

#include <chrono>

namespace platform {

uint64_t MonotonicMs() {
  using namespace std::chrono;
  // The clock's epoch is unspecified, so only differences between readings carry meaning.
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace platform
