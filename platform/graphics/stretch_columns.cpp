#include "platform/graphics/stretch_columns.h"

#include <cstdint>
#include <cstring>

#include "platform/graphics/simd_level.h"

#ifdef ZOLEN_SIMD_VERSIONS
#include <immintrin.h>
#endif

namespace platform {

namespace {

#ifdef ZOLEN_SIMD_VERSIONS
// Per block: the source pixels from the block's first column on, permuted by
// each column's distance from it (less than the block's width when the
// stretch enlarges).
ZOLEN_TARGET_AVX2 void PermuteBlocks8(const uint32_t* in, uint32_t* out, const int32_t* column,
                                      size_t blocks) {
  for (size_t b = 0; b < blocks; ++b, column += 8, out += 8) {
    const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + column[0]));
    const __m256i columns = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(column));
    const __m256i offsets = _mm256_sub_epi32(columns, _mm256_set1_epi32(column[0]));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_permutevar8x32_epi32(source, offsets));
  }
}

// `Streaming` stores go straight to memory past the caches (`out` 64-byte
// aligned), for frames too large to stay in them.
template <bool Streaming>
ZOLEN_TARGET_AVX512 void PermuteBlocks16(const uint32_t* in, uint32_t* out, const int32_t* column,
                                         size_t blocks) {
  for (size_t b = 0; b < blocks; ++b, column += 16, out += 16) {
    const __m512i source = _mm512_loadu_si512(in + column[0]);
    const __m512i columns = _mm512_loadu_si512(column);
    const __m512i offsets = _mm512_sub_epi32(columns, _mm512_set1_epi32(column[0]));
    // The zero-masking form: the plain one trips a false uninitialised-use warning.
    const __m512i pixels = _mm512_maskz_permutexvar_epi32(0xFFFF, offsets, source);
    if constexpr (Streaming)
      _mm512_stream_si512(reinterpret_cast<__m512i*>(out), pixels);
    else
      _mm512_storeu_si512(out, pixels);
  }
}

ZOLEN_TARGET_AVX512 void StreamCopy(const uint32_t* in, uint32_t* out, size_t blocks) {
  for (size_t b = 0; b < blocks; ++b, in += 16, out += 16)
    _mm512_stream_si512(reinterpret_cast<__m512i*>(out), _mm512_loadu_si512(in));
}

ZOLEN_TARGET_AVX512 void StreamFence() { _mm_sfence(); }
#endif

size_t BlockWidth(SimdLevel level) {
  switch (level) {
    case SimdLevel::Avx512: return 16;
    case SimdLevel::Avx2: return 8;
    case SimdLevel::Baseline: break;
  }
  return 0;
}

}  // namespace

StretchColumns::StretchColumns(int64_t first, int64_t last, int32_t sx, int32_t sw, int32_t dw,
                               int32_t srcWidth)
    : column_(static_cast<size_t>(last - first)) {
  for (size_t k = 0; k < column_.size(); ++k)
    column_[k] = static_cast<int32_t>(sx + (first + static_cast<int64_t>(k)) * sw / dw);
  contiguous_ = sw == dw;
  // An enlarging stretch moves at most one source column per destination
  // column, so a block's columns lie within a block's width of source pixels.
  if (sw < dw) blockWidth_ = BlockWidth(ActiveSimdLevel());
  if (blockWidth_ == 0) return;
  while ((vectorBlocks_ + 1) * blockWidth_ <= column_.size() &&
         column_[vectorBlocks_ * blockWidth_] + static_cast<int64_t>(blockWidth_) <= srcWidth)
    ++vectorBlocks_;
}

void StretchColumns::CopyRow(const uint32_t* in, uint32_t* out) const {
  if (contiguous_) {
    std::memcpy(out, in + column_.front(), column_.size() * sizeof(uint32_t));
    return;
  }
#ifdef ZOLEN_SIMD_VERSIONS
  if (blockWidth_ == 16) PermuteBlocks16<false>(in, out, column_.data(), vectorBlocks_);
  if (blockWidth_ == 8) PermuteBlocks8(in, out, column_.data(), vectorBlocks_);
#endif
  for (size_t k = vectorBlocks_ * blockWidth_; k < column_.size(); ++k) out[k] = in[column_[k]];
}

bool StretchColumns::CanStream(const uint32_t* out) {
  return ActiveSimdLevel() == SimdLevel::Avx512 && reinterpret_cast<uintptr_t>(out) % 64 == 0;
}

void StretchColumns::StreamRow(const uint32_t* in, uint32_t* out) const {
#ifdef ZOLEN_SIMD_VERSIONS
  if (contiguous_) {
    const size_t blocks = column_.size() / 16;
    StreamCopy(in + column_.front(), out, blocks);
    std::memcpy(out + blocks * 16, in + column_.front() + blocks * 16,
                (column_.size() - blocks * 16) * sizeof(uint32_t));
    return;
  }
  if (blockWidth_ == 16) {
    PermuteBlocks16<true>(in, out, column_.data(), vectorBlocks_);
    for (size_t k = vectorBlocks_ * 16; k < column_.size(); ++k) out[k] = in[column_[k]];
    return;
  }
#endif
  CopyRow(in, out);
}

void StretchColumns::EndStreaming() {
#ifdef ZOLEN_SIMD_VERSIONS
  if (ActiveSimdLevel() == SimdLevel::Avx512) StreamFence();
#endif
}

}  // namespace platform
