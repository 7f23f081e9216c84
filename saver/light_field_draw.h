#pragma once
// The whole part of a scaled random draw.
#include <cmath>
#include <cstdint>

namespace saver {

// floor(r * range) for a draw 0 <= r < 1: 0..range-1 when range >= 1, 0 when
// range is 0. A single times a 16-bit whole number is exact in double, so this
// is the true floor and never reaches `range`.
inline int32_t WholePartOfDraw(float r, int32_t range) {
  return static_cast<int32_t>(std::floor(static_cast<double>(r) * range));
}

}  // namespace saver
