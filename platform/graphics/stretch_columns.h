#pragma once
// The column mapping of one nearest-neighbour stretch, worked out once per
// transfer and applied to every row it copies.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

class StretchColumns {
 public:
  // Destination columns `first` <= i < `last` of a stretch of `sw` source
  // columns from `sx` over `dw` destination columns take source column
  // sx + floor(i * sw / dw); each of them lies in [0, srcWidth).
  StretchColumns(int64_t first, int64_t last, int32_t sx, int32_t sw, int32_t dw,
                 int32_t srcWidth);

  std::size_t Count() const { return column_.size(); }
  // Writes Count() pixels to `out` from the source row `in`.
  void CopyRow(const uint32_t* in, uint32_t* out) const;
  // The same with stores that bypass the caches, for a frame too large to
  // stay in them, where CanStream(out); EndStreaming() after the last row
  // makes the pixels visible to other threads and processes.
  static bool CanStream(const uint32_t* out);
  void StreamRow(const uint32_t* in, uint32_t* out) const;
  static void EndStreaming();

 private:
  std::vector<int32_t> column_;
  // Columns map one to one: the row is a plain copy.
  bool contiguous_ = false;
  // Leading blocks of columns copied by vector permutes (16 columns with
  // AVX-512, 8 with AVX2): each reads as many source pixels from its first
  // column on, all inside the source row.
  std::size_t blockWidth_ = 0;
  std::size_t vectorBlocks_ = 0;
};

}  // namespace platform
