#pragma once
// The widest vector instructions the processor offers, for the few loops that
// are built in several versions and pick one when they run. Every version
// gives the same result bit for bit: the same operations, each correctly
// rounded, never fused or approximated.
#include <cstdint>

// x86-64 with GCC or Clang (mingw-w64 included): versions for AVX2 and AVX-512.
#if defined(__x86_64__) && defined(__GNUC__)
#define ZOLEN_SIMD_VERSIONS 1
#define ZOLEN_TARGET_AVX2 __attribute__((target("avx2"), flatten))
#if defined(__clang__)
#define ZOLEN_TARGET_AVX512 \
  __attribute__((target("avx512f,avx512vl,avx512dq,avx512bw"), min_vector_width(512), flatten))
#else
#define ZOLEN_TARGET_AVX512 \
  __attribute__((target("avx512f,avx512vl,avx512dq,avx512bw,prefer-vector-width=512"), flatten))
#endif
#endif

namespace platform {

enum class SimdLevel : uint8_t { Baseline, Avx2, Avx512 };

// What this processor runs.
SimdLevel BestSimdLevel();
// What the versioned loops use: the best, unless limited.
SimdLevel ActiveSimdLevel();
// Uses at most `ceiling` from now on (for comparisons of the versions);
// never more than the best.
void LimitSimdLevel(SimdLevel ceiling);

const char* SimdLevelName(SimdLevel level);

}  // namespace platform
