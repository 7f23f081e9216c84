#include "platform/graphics/streaming_store.h"

#include <algorithm>
#include <cstring>

#include "platform/graphics/simd_level.h"

#ifdef ZOLEN_SIMD_VERSIONS
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace platform {

#ifdef ZOLEN_SIMD_VERSIONS
namespace {

// Pixels before the first `bytes`-aligned address of `out`, at most `count`.
std::size_t HeadPixels(const uint32_t* out, std::size_t count, std::size_t bytes) {
  const std::size_t head = (bytes - reinterpret_cast<uintptr_t>(out) % bytes) % bytes / 4;
  return head < count ? head : count;
}

// Whole cache lines per store.
ZOLEN_TARGET_AVX512 void StreamPixels64(uint32_t* out, const uint32_t* in, std::size_t count) {
  std::size_t k = HeadPixels(out, count, 64);
  for (std::size_t h = 0; h < k; ++h) out[h] = in[h];
  for (; k + 16 <= count; k += 16) _mm512_stream_si512(reinterpret_cast<__m512i*>(out + k), _mm512_loadu_si512(in + k));
  for (; k < count; ++k) out[k] = in[k];
}

// SSE2, which every x86-64 processor has: 16 bytes per store.
void StreamPixels16(uint32_t* out, const uint32_t* in, std::size_t count) {
  std::size_t k = HeadPixels(out, count, 16);
  for (std::size_t h = 0; h < k; ++h) out[h] = in[h];
  for (; k + 4 <= count; k += 4)
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + k),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k)));
  for (; k < count; ++k) out[k] = in[k];
}

// The largest cache of those the processor lists in CPUID leaf 4 (Intel) or
// 0x8000001D (AMD and Hygon, the same layout); 0 when it lists none.
int64_t LargestListedCache() {
  unsigned a = 0, b = 0, c = 0, d = 0;
  if (!__get_cpuid(0, &a, &b, &c, &d)) return 0;
  constexpr unsigned kAuth = 0x68747541, kHygo = 0x6f677948;  // "AuthenticAMD", "HygonGenuine"
  const bool amdLayout = b == kAuth || b == kHygo;
  const unsigned leaf = amdLayout ? 0x8000001Du : 4u;
  // GCC and Clang declare the maximum leaf with different signedness.
  const auto extendedMax = static_cast<unsigned>(__get_cpuid_max(0x80000000u, nullptr));
  if (amdLayout ? extendedMax < leaf : a < leaf) return 0;
  int64_t largest = 0;
  for (unsigned index = 0; index < 16; ++index) {
    __cpuid_count(leaf, index, a, b, c, d);
    if ((a & 0x1F) == 0) break;  // no more caches
    const int64_t ways = (b >> 22) + 1, partitions = ((b >> 12) & 0x3FF) + 1;
    const int64_t lineBytes = (b & 0xFFF) + 1, sets = int64_t{c} + 1;
    largest = std::max(largest, ways * partitions * lineBytes * sets);
  }
  return largest;
}

}  // namespace
#endif

int64_t CacheExceedingBytes() {
  constexpr int64_t kUnknown = 16 << 20;
#ifdef ZOLEN_SIMD_VERSIONS
  static const int64_t bytes = [] {
    const int64_t listed = LargestListedCache();
    return listed > 0 ? listed : kUnknown;
  }();
  return bytes;
#else
  return kUnknown;
#endif
}

void StreamPixels(uint32_t* out, const uint32_t* in, std::size_t count) {
#ifdef ZOLEN_SIMD_VERSIONS
  if (ActiveSimdLevel() == SimdLevel::Avx512)
    StreamPixels64(out, in, count);
  else
    StreamPixels16(out, in, count);
#else
  std::memcpy(out, in, count * sizeof(uint32_t));
#endif
}

void EndStreamedStores() {
#ifdef ZOLEN_SIMD_VERSIONS
  _mm_sfence();
#endif
}

}  // namespace platform
