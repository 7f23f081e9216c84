#pragma once
// Painting of one light field: every cell of a square grid takes, per colour
// channel, the sum of the contributions of that channel's lights, each falling
// off inversely with the light's distance from the cell's corner, clipped at 255.
#include <cstdint>
#include <span>

#include "platform/graphics/surface.h"

namespace saver {

struct LightSource {
  float x = 0;
  float y = 0;
  int16_t channel = 0;  // 1 red, 2 green, 3 blue; any other value lights nothing
};

// Cell corners are (1 + i * step, 1 + j * step) for every corner with
// x <= width and y <= height; each cell covers step x step pixels.
struct LightFieldGrid {
  int32_t width = 0;
  int32_t height = 0;
  int32_t step = 1;  // at least 1
};

// A light at `distance` adds `brightness`; in general it adds
// brightness * (1 / (dist / distance) ^ exponent).
struct Falloff {
  double distance = 0;  // positive
  int16_t exponent = 1;
  double brightness = 0;  // not negative
};

// Paints every cell as a box from (x, y) to (x + step, y + step) on `image`;
// boxes past the image are clipped. A light sitting exactly on a cell's corner
// saturates its channel there. The rows of cells are shared among `threads` threads;
// the image is the same for every thread count. Throws platform::Failure when
// there are cells to paint and the falloff distance is not positive.
void PaintLightField(platform::Surface& image, const LightFieldGrid& grid,
                     std::span<const LightSource> lights, const Falloff& falloff,
                     unsigned threads);

// Clears the pixels that belong to no cell, row 0 and column 0, to `background`:
// with the cells painted, the image is as if it had been cleared whole first.
void ClearGridMargins(platform::Surface& image, uint32_t background);

}  // namespace saver
