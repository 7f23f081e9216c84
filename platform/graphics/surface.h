#pragma once
// A persistent image: a buffer of 32-bit pixels 0x00RRGGBB, rows top to bottom.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <span>

namespace platform {

// Colour value of the logic: R + 256*G + 65536*B.
using ColorRef = int32_t;
constexpr ColorRef RGB(int r, int g, int b) { return r + 256 * g + 65536 * b; }
constexpr uint32_t ToPixel(ColorRef c) {
  return (static_cast<uint32_t>(c & 0xFF) << 16) | (static_cast<uint32_t>(c) & 0xFF00) |
         ((static_cast<uint32_t>(c) >> 16) & 0xFF);
}
constexpr ColorRef ToColorRef(uint32_t pixel) {
  return RGB(static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF),
             static_cast<int>(pixel & 0xFF));
}

// A view of a surface's pixels that compares by content.
template <class T>
class PixelSpan : public std::span<T> {
 public:
  using std::span<T>::span;
  using const_iterator = typename std::span<T>::iterator;
  PixelSpan(std::span<T> s) : std::span<T>(s) {}  // NOLINT: a span is a view too
};
template <class T, class Range>
bool operator==(const PixelSpan<T>& a, const Range& b) {
  return std::equal(a.begin(), a.end(), std::begin(b), std::end(b));
}

// A rectangle of pixels.
struct PixelArea {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const PixelArea&) const = default;
};

class Surface {
 public:
  Surface() = default;
  Surface(int32_t width, int32_t height, uint32_t fill = 0);
  ~Surface();
  // A copy owns its pixels, also when the original's live elsewhere.
  Surface(const Surface& other);
  Surface& operator=(const Surface& other);
  Surface(Surface&& other) noexcept;
  Surface& operator=(Surface&& other) noexcept;

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }

  // New size (a negative size counts as 0); every pixel becomes `fill`.
  void resize(int32_t width, int32_t height, uint32_t fill = 0);
  // New size with pixels left as they come, for a caller that writes them all.
  void resizeForOverwrite(int32_t width, int32_t height);
  // Draws into `pixels` (width x height, rows packed), memory that lives
  // elsewhere, as it is; `release` runs when the surface lets go of it.
  void adopt(uint32_t* pixels, int32_t width, int32_t height,
             std::function<void()> release = nullptr);
  // Memory of its own from now on, with the same pixels.
  void detach();
  bool ownsPixels() const { return owned_; }

  uint32_t* row(int32_t y) { return data_ + static_cast<std::size_t>(y) * width_; }
  const uint32_t* row(int32_t y) const { return data_ + static_cast<std::size_t>(y) * width_; }
  uint32_t pixel(int32_t x, int32_t y) const { return row(y)[x]; }
  void setPixel(int32_t x, int32_t y, uint32_t p) { row(y)[x] = p; }
  PixelSpan<const uint32_t> pixels() const { return {data_, PixelCount()}; }
  PixelSpan<uint32_t> pixels() { return {data_, PixelCount()}; }

  void clear(uint32_t fill);
  // Filled box over the pixels x1 <= x < x2, y1 <= y < y2; the corners are
  // rounded half to even, taken in either order, and the box is clipped to the
  // surface. A NaN corner draws nothing.
  void box(float x1, float y1, float x2, float y2, ColorRef color);

 private:
  std::size_t PixelCount() const {
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  }
  void Release();
  // Own memory for `width` x `height`, all zeros.
  void Allocate(int32_t width, int32_t height);

  int32_t width_ = 0;
  int32_t height_ = 0;
  uint32_t* data_ = nullptr;
  bool owned_ = false;
  std::function<void()> release_;
};

// Block transfer (SRCCOPY), clipped to both surfaces. `dst` and `src` may be
// the same surface, with overlapping rectangles.
void BlockTransfer(Surface& dst, int32_t dx, int32_t dy, int32_t w, int32_t h, const Surface& src,
                   int32_t sx, int32_t sy);
// Stretch transfer with COLORONCOLOR: nearest neighbour, rows and columns that
// the stretch eliminates are dropped. Destination pixel (dx + i, dy + j), for
// 0 <= i < dw and 0 <= j < dh, takes source pixel
// (sx + floor(i * sw / dw), sy + floor(j * sh / dh)), computed exactly in
// integers. A destination pixel outside `dst`, or whose source pixel lies
// outside `src`, is left as it is. Non-positive sizes (mirroring) copy nothing.
void StretchTransfer(Surface& dst, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
                     const Surface& src, int32_t sx, int32_t sy, int32_t sw, int32_t sh);

// How near a stretch drawn by other means comes to StretchTransfer's.
enum class StretchPrecision {
  WithinOneStep,  // every pixel within one source column or row of it
  Exact,          // every pixel as it
};

}  // namespace platform
