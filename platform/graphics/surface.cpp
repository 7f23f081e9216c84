#include "platform/graphics/surface.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "platform/graphics/stretch_columns.h"
#include "platform/graphics/streaming_store.h"

namespace platform {

namespace {

int32_t NonNegative(int32_t v) { return v < 0 ? 0 : v; }

// A box corner rounded half to even and clamped to [0, limit]; nullopt for NaN.
std::optional<int32_t> RoundedEdge(float v, int32_t limit) {
  if (std::isnan(v)) return std::nullopt;
  const double r = std::nearbyint(static_cast<double>(v));
  return static_cast<int32_t>(std::clamp(r, 0.0, static_cast<double>(limit)));
}

// The part of a one-dimensional transfer of `length` pixels from `srcPos` to
// `dstPos` that lies inside both [0, srcLimit) and [0, dstLimit).
struct Span {
  int32_t src;
  int32_t dst;
  int32_t length;
};
Span ClipSpan(int32_t dstPos, int32_t dstLimit, int32_t srcPos, int32_t srcLimit, int32_t length) {
  int64_t d = dstPos, s = srcPos, n = length;
  const int64_t skip = std::max<int64_t>({0, -d, -s});
  d += skip;
  s += skip;
  n -= skip;
  n = std::min({n, dstLimit - d, srcLimit - s});
  if (n <= 0) return {0, 0, 0};
  return {static_cast<int32_t>(s), static_cast<int32_t>(d), static_cast<int32_t>(n)};
}

// Nearest-neighbour index of destination step i: floor(i * srcLen / dstLen).
int64_t ScaledIndex(int64_t i, int64_t srcLen, int64_t dstLen) { return i * srcLen / dstLen; }

// The destination steps [first, last) of a stretch along one axis that land
// inside both surfaces. Source positions grow with i, so the valid steps form
// one run.
struct StepRange {
  int64_t first;
  int64_t last;
};
StepRange ClipStretch(int32_t dstPos, int32_t dstLen, int32_t dstLimit, int32_t srcPos,
                      int32_t srcLen, int32_t srcLimit) {
  int64_t first = std::max<int64_t>(0, -static_cast<int64_t>(dstPos));
  int64_t last = std::min<int64_t>(dstLen, static_cast<int64_t>(dstLimit) - dstPos);
  // Smallest i with srcPos + floor(i * srcLen / dstLen) >= 0.
  // (Bounds of srcLen or more leave no step or every step, so the products
  // below stay far from overflow.)
  if (srcPos < 0) {
    const int64_t need = -static_cast<int64_t>(srcPos);
    if (need >= srcLen) return {0, 0};
    first = std::max(first, (need * dstLen + srcLen - 1) / srcLen);
  }
  // Smallest i with srcPos + floor(i * srcLen / dstLen) >= srcLimit ends the run.
  const int64_t room = static_cast<int64_t>(srcLimit) - srcPos;
  if (room <= 0) return {0, 0};
  if (room < srcLen) last = std::min(last, (room * dstLen + srcLen - 1) / srcLen);
  if (first >= last) return {0, 0};
  return {first, last};
}

}  // namespace

Surface::Surface(int32_t width, int32_t height, uint32_t fill) { resize(width, height, fill); }

Surface::~Surface() { Release(); }

Surface::Surface(const Surface& other) { *this = other; }

Surface& Surface::operator=(const Surface& other) {
  if (this == &other) return *this;
  Release();
  Allocate(other.width_, other.height_);
  std::copy_n(other.data_, PixelCount(), data_);
  return *this;
}

Surface::Surface(Surface&& other) noexcept { *this = std::move(other); }

Surface& Surface::operator=(Surface&& other) noexcept {
  if (this == &other) return *this;
  Release();
  width_ = std::exchange(other.width_, 0);
  height_ = std::exchange(other.height_, 0);
  data_ = std::exchange(other.data_, nullptr);
  owned_ = std::exchange(other.owned_, false);
  release_ = std::exchange(other.release_, nullptr);
  return *this;
}

void Surface::Release() {
  if (owned_) std::free(data_);
  if (release_) std::exchange(release_, nullptr)();
  data_ = nullptr;
  owned_ = false;
  width_ = height_ = 0;
}

void Surface::Allocate(int32_t width, int32_t height) {
  Release();
  const size_t count = static_cast<size_t>(NonNegative(width)) * static_cast<size_t>(NonNegative(height));
  if (count > 0) {
    // calloc hands out fresh pages without writing them. The memory goes back
    // to the system with its surface: a screen-sized block kept for the next
    // picture would stay resident beside the picture that still waits to be shown.
    data_ = static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t)));
    if (!data_) throw std::bad_alloc();
    owned_ = true;
  }
  width_ = NonNegative(width);
  height_ = NonNegative(height);
}

void Surface::resize(int32_t width, int32_t height, uint32_t fill) {
  if (owned_ && width_ == NonNegative(width) && height_ == NonNegative(height)) {
    clear(fill);
    return;
  }
  // Fresh memory holds zeros already: a black surface costs no pass over it.
  Allocate(width, height);
  if (fill != 0) clear(fill);
}

void Surface::resizeForOverwrite(int32_t width, int32_t height) {
  if (width_ == NonNegative(width) && height_ == NonNegative(height) && owned_) return;
  Allocate(width, height);
}

void Surface::adopt(uint32_t* pixels, int32_t width, int32_t height, std::function<void()> release) {
  Release();
  data_ = pixels;
  width_ = NonNegative(width);
  height_ = NonNegative(height);
  release_ = std::move(release);
}

void Surface::detach() {
  if (owned_ || data_ == nullptr) return;
  Surface copy(*this);
  *this = std::move(copy);
}

void Surface::clear(uint32_t fill) { std::fill_n(data_, PixelCount(), fill); }

void Surface::box(float x1, float y1, float x2, float y2, ColorRef color) {
  auto left = RoundedEdge(x1, width_), right = RoundedEdge(x2, width_);
  auto top = RoundedEdge(y1, height_), bottom = RoundedEdge(y2, height_);
  if (!left || !right || !top || !bottom) return;
  if (*left > *right) std::swap(left, right);
  if (*top > *bottom) std::swap(top, bottom);
  const uint32_t p = ToPixel(color);
  for (int32_t y = *top; y < *bottom; ++y) std::fill(row(y) + *left, row(y) + *right, p);
}

void BlockTransfer(Surface& dst, int32_t dx, int32_t dy, int32_t w, int32_t h, const Surface& src,
                   int32_t sx, int32_t sy) {
  const Span cols = ClipSpan(dx, dst.width(), sx, src.width(), w);
  const Span rows = ClipSpan(dy, dst.height(), sy, src.height(), h);
  if (cols.length == 0 || rows.length == 0) return;
  const size_t bytes = static_cast<size_t>(cols.length) * sizeof(uint32_t);
  // Within one surface, walk the rows so that a row is read before it is overwritten.
  const bool upward = &dst == &src && rows.dst > rows.src;
  for (int32_t k = 0; k < rows.length; ++k) {
    const int32_t r = upward ? rows.length - 1 - k : k;
    std::memmove(dst.row(rows.dst + r) + cols.dst, src.row(rows.src + r) + cols.src, bytes);
  }
}

void StretchTransfer(Surface& dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                     const Surface& src, int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  if (&dst == &src) {
    const Surface copy = src;
    StretchTransfer(dst, dx, dy, dw, dh, copy, sx, sy, sw, sh);
    return;
  }
  const StepRange cols = ClipStretch(dx, dw, dst.width(), sx, sw, src.width());
  const StepRange rows = ClipStretch(dy, dh, dst.height(), sy, sh, src.height());
  if (cols.first == cols.last || rows.first == rows.last) return;

  const StretchColumns columns(cols.first, cols.last, sx, sw, dw, src.width());
  const int32_t dstX = static_cast<int32_t>(dx + cols.first);
  const int64_t rowBytes = static_cast<int64_t>(columns.Count()) * sizeof(uint32_t);
  if ((rows.last - rows.first) * rowBytes > CacheExceedingBytes() && rowBytes % 64 == 0 &&
      dst.width() % 16 == 0 &&
      StretchColumns::CanStream(dst.row(static_cast<int32_t>(dy + rows.first)) + dstX)) {
    // Every row from its source row: the row written before is no longer in the caches.
    for (int64_t j = rows.first; j < rows.last; ++j)
      columns.StreamRow(src.row(static_cast<int32_t>(sy + ScaledIndex(j, sh, dh))),
                        dst.row(static_cast<int32_t>(dy + j)) + dstX);
    StretchColumns::EndStreaming();
    return;
  }
  const uint32_t* previous = nullptr;
  int64_t previousSrcRow = -1;
  for (int64_t j = rows.first; j < rows.last; ++j) {
    const int64_t srcRow = sy + ScaledIndex(j, sh, dh);
    uint32_t* out = dst.row(static_cast<int32_t>(dy + j)) + dstX;
    if (srcRow == previousSrcRow)
      std::memcpy(out, previous, columns.Count() * sizeof(uint32_t));
    else
      columns.CopyRow(src.row(static_cast<int32_t>(srcRow)), out);
    previous = out;
    previousSrcRow = srcRow;
  }
}

}  // namespace platform
