#pragma once
// Transforms with which the X server's RENDER (pixman) reproduces a nearest-
// neighbour stretch exactly. With a 16.16 fixed-point scale `scale` and
// translation `offset`, destination step i samples source step
// (offset + h + i * scale - 1) >> 16, where h = (scale * 0x8000 + 0x8000) >> 16
// is the rounded scale of the pixel centre. One scale cannot always give
// floor(i * srcLen / dstLen) along the whole destination, so for an exact
// stretch the destination is split into strips that each have a transform of
// their own.
#include <cstdint>
#include <vector>

#include "platform/graphics/surface.h"

namespace platform::x11 {

struct NearestStrip {
  int32_t begin = 0;  // destination steps [begin, end)
  int32_t end = 0;
  int32_t scale = 0;
  int32_t offset = 0;
};

// Strips covering destination steps [0, dstLen) so that step i samples
// srcPos + floor(i * srcLen / dstLen); within one step, a single strip whose
// step i samples that step or the one before it (so never outside the source).
// Empty for a non-positive length.
std::vector<NearestStrip> NearestStrips(int32_t srcPos, int32_t srcLen, int32_t dstLen,
                                        StretchPrecision precision);

// The source step the server samples for destination step i of `strip`.
int64_t SampledStep(const NearestStrip& strip, int64_t i);

}  // namespace platform::x11
