#pragma once
// The work area of the monitor under a point: the RandR monitor that holds it
// (else the nearest; the whole screen without RandR), less the panels and docks
// the window manager keeps.
#include "platform/types.h"
#include "platform/x11/x11_connection.h"

namespace platform::x11 {

Rect MonitorWorkAreaAt(const Connection& c, Point point);

}  // namespace platform::x11
