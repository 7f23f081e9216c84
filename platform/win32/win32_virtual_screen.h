#pragma once
// The virtual screen: the rectangle round every monitor, in screen pixels. The
// primary monitor's top-left corner is (0, 0), so a monitor left of or above it
// gives the rectangle a negative origin. The saver covers all of it, and its
// own coordinates start at the rectangle's top-left corner.
#include <cstdint>
#include <functional>

#include "platform/types.h"

namespace platform::win32 {

struct VirtualScreen {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;

  // The point (x, y) of the saver's coordinates in screen pixels.
  Point OnScreen(int32_t x, int32_t y) const { return {left + x, top + y}; }
  bool operator==(const VirtualScreen&) const = default;
};

// A source of system metrics: GetSystemMetrics, or a test's table.
using SystemMetrics = std::function<int(int index)>;

// The virtual screen from `metrics`; the primary monitor at (0, 0) where they
// give no virtual screen.
VirtualScreen ReadVirtualScreen(const SystemMetrics& metrics);

}  // namespace platform::win32
