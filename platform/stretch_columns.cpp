#include "platform/stretch_columns.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZOLEN_STRETCH_AVX2 1
#endif

namespace platform {

namespace {

constexpr size_t kBlock = 8;

#ifdef ZOLEN_STRETCH_AVX2
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// Per block: the eight source pixels from the block's first column, permuted
// by each column's distance from it (at most 7 when the stretch enlarges).
__attribute__((target("avx2"))) void PermuteBlocks(const uint32_t* in, uint32_t* out,
                                                   const int32_t* column, size_t blocks) {
  for (size_t b = 0; b < blocks; ++b, column += kBlock, out += kBlock) {
    const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + column[0]));
    const __m256i columns = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(column));
    const __m256i offsets = _mm256_sub_epi32(columns, _mm256_set1_epi32(column[0]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_permutevar8x32_epi32(source, offsets));
  }
}
#endif

}  // namespace

StretchColumns::StretchColumns(int64_t first, int64_t last, int32_t sx, int32_t sw, int32_t dw,
                               int32_t srcWidth)
    : column_(static_cast<size_t>(last - first)) {
  for (size_t k = 0; k < column_.size(); ++k)
    column_[k] = static_cast<int32_t>(sx + (first + static_cast<int64_t>(k)) * sw / dw);
  contiguous_ = sw == dw;
#ifdef ZOLEN_STRETCH_AVX2
  // An enlarging stretch moves at most one source column per destination
  // column, so a block's columns lie within eight source pixels.
  if (sw < dw && HasAvx2()) {
    while ((vectorBlocks_ + 1) * kBlock <= column_.size() &&
           column_[vectorBlocks_ * kBlock] + static_cast<int64_t>(kBlock) <= srcWidth)
      ++vectorBlocks_;
  }
#else
  (void)srcWidth;
#endif
}

void StretchColumns::CopyRow(const uint32_t* in, uint32_t* out) const {
  if (contiguous_) {
    std::memcpy(out, in + column_.front(), column_.size() * sizeof(uint32_t));
    return;
  }
  size_t k = 0;
#ifdef ZOLEN_STRETCH_AVX2
  PermuteBlocks(in, out, column_.data(), vectorBlocks_);
  k = vectorBlocks_ * kBlock;
#endif
  for (; k < column_.size(); ++k) out[k] = in[column_[k]];
}

}  // namespace platform
