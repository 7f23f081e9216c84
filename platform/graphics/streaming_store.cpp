#include "platform/graphics/streaming_store.h"

#include <cstring>

#include "platform/graphics/simd_level.h"

#ifdef ZOLEN_SIMD_VERSIONS
#include <immintrin.h>
#endif

namespace platform {

void StreamPixels(uint32_t* out, const uint32_t* in, std::size_t count) {
#ifdef ZOLEN_SIMD_VERSIONS
  // SSE2, which every x86-64 processor has: 16-byte streaming stores.
  std::size_t head = (16 - reinterpret_cast<uintptr_t>(out) % 16) % 16 / sizeof(uint32_t);
  if (head > count) head = count;
  for (std::size_t k = 0; k < head; ++k) out[k] = in[k];
  std::size_t k = head;
  for (; k + 4 <= count; k += 4)
    _mm_stream_si128(reinterpret_cast<__m128i*>(out + k),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k)));
  for (; k < count; ++k) out[k] = in[k];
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
