/*
 * Detects the processor's vector level once and keeps a separate active level, which starts at
 * that best and can be lowered.
 */
#include "platform/graphics/simd_level.h"

#include <algorithm>
#include <atomic>

namespace platform {
namespace {

SimdLevel Detect() {
#ifdef ZOLEN_SIMD_VERSIONS
  __builtin_cpu_init();
  // The AVX-512 loops are compiled for all four extensions, so one missing drops the choice to
  // AVX2 or baseline.
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
      __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw"))
    return SimdLevel::Avx512;
  if (__builtin_cpu_supports("avx2")) return SimdLevel::Avx2;
#endif
  return SimdLevel::Baseline;
}

std::atomic<SimdLevel>& Active() {
  static std::atomic<SimdLevel> active{BestSimdLevel()};
  return active;
}

}  // namespace

SimdLevel BestSimdLevel() {
  static const SimdLevel best = Detect();
  return best;
}

SimdLevel ActiveSimdLevel() { return Active().load(std::memory_order_relaxed); }

// Relies on the enumerators' ascending order: a ceiling of Avx512 on an AVX2 processor stores
// Avx2.
void LimitSimdLevel(SimdLevel ceiling) { Active().store(std::min(ceiling, BestSimdLevel())); }

const char* SimdLevelName(SimdLevel level) {
  switch (level) {
    case SimdLevel::Avx512: return "AVX-512";
    case SimdLevel::Avx2: return "AVX2";
    case SimdLevel::Baseline: break;
  }
  return "baseline";
}

}  // namespace platform
