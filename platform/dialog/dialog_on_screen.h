#pragma once
// Keeping a dialog's window on one monitor: the monitor it belongs to, and
// where the window goes so that the whole of it lies in that monitor's work
// area (the monitor less the desktop's panels and task bars).
#include <optional>
#include <span>

#include "platform/types.h"

namespace platform {

// The part two rectangles share; empty (right <= left or bottom <= top) when none.
Rect Intersection(const Rect& a, const Rect& b);

// The area that holds `point`; else the one nearest to it; none without areas.
std::optional<Rect> AreaAt(Point point, std::span<const Rect> areas);

// `window` moved, at its size, the least that puts it inside `area`. A window
// wider or taller than the area keeps its left or top edge on the area's, so
// that its caption and its first controls stay reachable.
Rect KeptInside(const Rect& window, const Rect& area);

}  // namespace platform
