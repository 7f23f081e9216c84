#pragma once
// Copies between surfaces (0x00RRGGBB) and X images of any TrueColor layout.
#include <X11/Xlib.h>

#include <cstdint>

#include "platform/graphics/surface.h"

namespace platform::x11 {

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};
// The pixels of `src` whose destination (dx + i, dy + j) lies inside `dst`.
// Returns the part of `dst` that changed (empty when none).
PixelRect CopySurfaceToImage(const Surface& src, XImage& dst, int32_t dx, int32_t dy);

// The whole of `src` into `dst`, resized to the image.
void CopyImageToSurface(XImage& src, Surface& dst);

// Fills every pixel of `dst` with the surface pixel `fill`.
void FillImage(XImage& dst, uint32_t fill);

// True when the image's pixels are laid out as a surface's (0x00RRGGBB words).
bool IsNativeXrgb(const XImage& image);

// The X pixel value of a surface pixel in a TrueColor visual.
unsigned long VisualPixel(const Visual& visual, uint32_t pixel);

}  // namespace platform::x11
