#include "platform/graphics/streaming_store.h"

#include <cstring>

#include "platform/graphics/simd_level.h"

#ifdef ZOLEN_SIMD_VERSIONS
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

}  // namespace
#endif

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
