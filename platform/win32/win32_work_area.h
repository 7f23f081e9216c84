#pragma once
// The work area of a monitor: the monitor less the task bar and docked bars.
#include <optional>

#include "platform/types.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {

std::optional<Rect> WorkArea(HMONITOR monitor);

}  // namespace platform::win32
