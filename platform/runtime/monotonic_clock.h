#pragma once
// Milliseconds of a clock that never goes back, for timers and pacing.
#include <cstdint>

namespace platform {

uint64_t MonotonicMs();

}  // namespace platform
