#include "platform/dialog/dialog_on_screen.h"

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

// How far a point lies outside an area, squared; 0 inside.
int64_t DistanceSquared(Point point, const Rect& area) {
  const int64_t dx = point.x < area.left ? area.left - point.x : point.x >= area.right ? point.x - area.right + 1 : 0;
  const int64_t dy = point.y < area.top ? area.top - point.y : point.y >= area.bottom ? point.y - area.bottom + 1 : 0;
  return dx * dx + dy * dy;
}

// The start of a span of `length` moved the least into [low, high); its start
// at `low` when it is longer than that.
int32_t KeptStart(int32_t start, int32_t length, int32_t low, int32_t high) {
  return std::max(low, std::min(start, high - length));
}

}  // namespace

Rect Intersection(const Rect& a, const Rect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

std::optional<Rect> AreaAt(Point point, std::span<const Rect> areas) {
  const auto nearest = std::min_element(areas.begin(), areas.end(), [point](const Rect& a, const Rect& b) {
    return DistanceSquared(point, a) < DistanceSquared(point, b);
  });
  if (nearest == areas.end()) return std::nullopt;
  return *nearest;
}

Rect KeptInside(const Rect& window, const Rect& area) {
  const int32_t width = window.right - window.left, height = window.bottom - window.top;
  const int32_t left = KeptStart(window.left, width, area.left, area.right);
  const int32_t top = KeptStart(window.top, height, area.top, area.bottom);
  return {left, top, left + width, top + height};
}

}  // namespace platform
