#pragma once
// Basic value types shared by the logic and every backend.
#include <cstdint>

namespace platform {

// Window, device-context and bitmap handles are 32-bit values. On X11 a window
// handle is the X window id.
using Handle = int32_t;

// Booleans of the logic are 16-bit: true is -1, false is 0.
using Boolean = int16_t;
inline constexpr Boolean kTrue = -1;
inline constexpr Boolean kFalse = 0;
inline constexpr Boolean ToBoolean(bool b) { return b ? kTrue : kFalse; }

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const Rect&) const = default;
};

struct Point {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const Point&) const = default;
};

}  // namespace platform
