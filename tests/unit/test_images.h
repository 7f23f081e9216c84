#pragma once
// Images for the picture tests whose every pixel is different.
#include <cstdint>

#include "platform/graphics/surface.h"

namespace test_images {

// Pixel (x, y) is x + 4096 * y (as 0x00RRGGBB), distinct up to 4096 x 4096.
inline platform::Surface Numbered(int32_t width, int32_t height) {
  platform::Surface s(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) s.setPixel(x, y, static_cast<uint32_t>(x + 4096 * y));
  return s;
}

}  // namespace test_images
