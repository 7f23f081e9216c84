/*
 * Asks Windows for a monitor's work area; a null handle or a failed query gives nullopt.
 */
#include "platform/win32/win32_work_area.h"

namespace platform::win32 {

std::optional<Rect> WorkArea(HMONITOR monitor) {
  MONITORINFO info{};
  // GetMonitorInfoW fails unless cbSize is set first.
  info.cbSize = sizeof info;
  if (!monitor || !GetMonitorInfoW(monitor, &info)) return std::nullopt;
  return Rect{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

}  // namespace platform::win32
