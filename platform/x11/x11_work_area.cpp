#include "platform/x11/x11_work_area.h"

#include <vector>

#include "platform/dialog/dialog_on_screen.h"
#include "platform/x11/x11_window_manager.h"

namespace platform::x11 {

Rect MonitorWorkAreaAt(const Connection& c, Point point) {
  std::vector<Rect> monitors;
  for (const Monitor& monitor : Monitors(c)) monitors.push_back(monitor.rect);
  const Rect monitor = AreaAt(point, monitors).value_or(Rect{0, 0, c.widthPx, c.heightPx});
  // A desktop's work area spans every monitor; a panel on one monitor
  // shortens it for all, so it counts only where it leaves some of the monitor.
  if (const auto desktop = DesktopWorkArea(c)) {
    const Rect shared = Intersection(monitor, *desktop);
    if (shared.right > shared.left && shared.bottom > shared.top) return shared;
  }
  return monitor;
}

}  // namespace platform::x11
