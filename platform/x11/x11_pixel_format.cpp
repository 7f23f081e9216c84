/*
 * Converts between surface pixels (0xRRGGBB in 32 bits) and whatever TrueColor layout an XImage
 * has. Each operation first asks IsNativeXrgb: if the layouts agree, whole rows are handled
 * directly in memory, otherwise each pixel goes through the channel masks and Xlib's pixel access.
 * Encoding for a visual and for an image shares one routine, so both give the same value for a
 * colour.
 */
#include "platform/x11/x11_pixel_format.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/runtime/parallel.h"

namespace platform::x11 {

namespace {

constexpr int64_t kParallelPixels = 1 << 20;
constexpr unsigned kCopyThreads = 4;

// One colour channel of a TrueColor pixel: where it sits and how wide it is.
struct Channel {
  int shift = 0;
  int bits = 0;
  unsigned long mask = 0;

  // Mask 0xF800 gives shift 11 and 5 bits. An empty mask leaves both at 0, and Encode and Decode
  // then return 0, which also avoids a division by zero. The bits of a mask must be adjacent.
  explicit Channel(unsigned long m) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    bits = std::popcount(m);
  }
  unsigned long Encode(uint32_t value8) const {
    if (bits == 0) return 0;
    unsigned long max = (1UL << bits) - 1;
    // Adding 127 rounds to the nearest step: 128 in 5 bits is (128 * 31 + 127) / 255 = 16, where
    // plain division would give 15.
    return ((value8 * max + 127) / 255) << shift;
  }
  uint32_t Decode(unsigned long pixel) const {
    if (bits == 0) return 0;
    unsigned long max = (1UL << bits) - 1;
    // The reverse scaling, rounded too: 16 of 31 becomes (16 * 255 + 15) / 31 = 132, and 31
    // becomes exactly 255.
    return static_cast<uint32_t>((((pixel & mask) >> shift) * 255 + max / 2) / max);
  }
};

unsigned long EncodePixel(unsigned long redMask, unsigned long greenMask, unsigned long blueMask,
                          uint32_t pixel) {
  return Channel(redMask).Encode((pixel >> 16) & 0xFF) |
         Channel(greenMask).Encode((pixel >> 8) & 0xFF) | Channel(blueMask).Encode(pixel & 0xFF);
}

unsigned long ImagePixel(const XImage& image, uint32_t pixel) {
  return EncodePixel(image.red_mask, image.green_mask, image.blue_mask, pixel);
}

}  // namespace

bool IsNativeXrgb(const XImage& image) {
  const bool littleEndian = std::endian::native == std::endian::little;
  // Besides the masks, the image's byte order must be the processor's own; only then can a row be
  // used as an array of uint32_t.
  return image.bits_per_pixel == 32 && image.red_mask == 0xFF0000 &&
         image.green_mask == 0xFF00 && image.blue_mask == 0xFF &&
         (image.byte_order == LSBFirst) == littleEndian;
}

unsigned long VisualPixel(const Visual& visual, uint32_t pixel) {
  return EncodePixel(visual.red_mask, visual.green_mask, visual.blue_mask, pixel);
}

PixelRect CopySurfaceToImage(const Surface& src, XImage& dst, int32_t dx, int32_t dy) {
  // Clipping is done in 64 bits so that position plus size cannot overflow. A surface 100 wide at
  // dx = -10 in an image 50 wide gives left 0 and right 50, and reading starts at source column
  // 10.
  const int64_t left = std::max<int64_t>(dx, 0);
  const int64_t top = std::max<int64_t>(dy, 0);
  const int64_t right = std::min<int64_t>(int64_t{dx} + src.width(), dst.width);
  const int64_t bottom = std::min<int64_t>(int64_t{dy} + src.height(), dst.height);
  if (right <= left || bottom <= top) return {};
  PixelRect changed{static_cast<int>(left), static_cast<int>(top),
                    static_cast<int>(right - left), static_cast<int>(bottom - top)};
  const bool native = IsNativeXrgb(dst);
  // Rows are counted from the top of the clipped part. Each range writes rows of its own, so the
  // threads need no lock.
  const auto copyRows = [&](int32_t first, int32_t end) {
    for (int y = changed.y + first; y < changed.y + end; ++y) {
      const uint32_t* from = src.row(y - dy) + (changed.x - dx);
      if (native) {
        std::memcpy(dst.data + static_cast<std::size_t>(y) * dst.bytes_per_line + changed.x * 4u,
                    from, static_cast<std::size_t>(changed.width) * 4);
        continue;
      }
      for (int i = 0; i < changed.width; ++i)
        XPutPixel(&dst, changed.x + i, y, ImagePixel(dst, from[i]));
    }
  };
  // A full-screen frame is copied by a few threads: one alone cannot fill the
  // memory bandwidth.
  const int64_t pixels = int64_t{changed.width} * changed.height;
  // A 1920 x 1080 frame has 2073600 pixels and gets up to four threads; 1024 x 768 has 786432 and
  // stays on one.
  const unsigned threads = pixels >= kParallelPixels ? std::min(DefaultThreadCount(), kCopyThreads) : 1;
  ParallelFor(changed.height, threads, copyRows);
  return changed;
}

void CopyImageToSurface(XImage& src, Surface& dst) {
  dst.resizeForOverwrite(src.width, src.height);
  if (IsNativeXrgb(src)) {
    for (int y = 0; y < src.height; ++y) {
      const auto* from = reinterpret_cast<const uint32_t*>(
          src.data + static_cast<std::size_t>(y) * src.bytes_per_line);
      uint32_t* to = dst.row(y);
      // The top byte is no part of the colour and may hold anything, so it is cleared.
      for (int x = 0; x < src.width; ++x) to[x] = from[x] & 0xFFFFFF;
    }
    return;
  }
  const Channel red(src.red_mask);
  const Channel green(src.green_mask);
  const Channel blue(src.blue_mask);
  for (int y = 0; y < src.height; ++y) {
    uint32_t* to = dst.row(y);
    for (int x = 0; x < src.width; ++x) {
      unsigned long p = XGetPixel(&src, x, y);
      to[x] = (red.Decode(p) << 16) | (green.Decode(p) << 8) | blue.Decode(p);
    }
  }
}

void FillImage(XImage& dst, uint32_t fill) {
  if (IsNativeXrgb(dst)) {
    for (int y = 0; y < dst.height; ++y) {
      // Rows are found through bytes_per_line, since they may end in padding.
      auto* row = reinterpret_cast<uint32_t*>(dst.data + static_cast<std::size_t>(y) * dst.bytes_per_line);
      std::fill(row, row + dst.width, fill);
    }
    return;
  }
  // One colour fills the whole image, so it is encoded once, outside the loops.
  const unsigned long value = ImagePixel(dst, fill);
  for (int y = 0; y < dst.height; ++y)
    for (int x = 0; x < dst.width; ++x) XPutPixel(&dst, x, y, value);
}

}  // namespace platform::x11
