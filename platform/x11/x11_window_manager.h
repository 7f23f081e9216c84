#pragma once
// What the desktop's window manager tells and does for a top-level window
// (the freedesktop.org window-manager hints), and the monitors of the screen.
#include <X11/Xlib.h>

#include <optional>
#include <vector>

#include "platform/types.h"
#include "platform/x11/x11_connection.h"

namespace platform::x11 {

// The frame the window manager draws around a window, in pixels per side.
struct FrameExtents {
  int left = 0, right = 0, top = 0, bottom = 0;
};

bool WindowManagerRunning(const Connection& c);
// The frame of a managed window, or the one it will get once mapped after
// RequestFrameExtents; none when no window manager has told it.
std::optional<FrameExtents> ReadFrameExtents(const Connection& c, Window window);
// Asks the window manager for the frame an unmapped window will get and waits
// for the answer at most `timeoutMs`.
std::optional<FrameExtents> RequestFrameExtents(const Connection& c, Window window, int timeoutMs);

// Who asks for a window to be activated.
enum class ActivationSource { Application = 1, User = 2 };
// Brings a top-level window to the front with the input focus, restoring it
// when it is minimized.
void ActivateWindow(const Connection& c, Window window, ActivationSource source);

// What the window manager leaves to windows on the current desktop, panels
// and docks excepted (_NET_WORKAREA); none when it tells nothing.
std::optional<Rect> DesktopWorkArea(const Connection& c);

// A monitor of the screen, in screen pixels.
struct Monitor {
  Rect rect;
  bool primary = false;
};
// The monitors RandR (1.5) lists; none without it.
std::vector<Monitor> Monitors(const Connection& c);
// The primary monitor in screen pixels: RandR's primary one, else the one at
// the screen's origin, else the whole screen.
Rect PrimaryMonitor(const Connection& c);

}  // namespace platform::x11
