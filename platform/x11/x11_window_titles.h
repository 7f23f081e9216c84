#pragma once
// Window titles: set in both the UTF-8 and the classic property, read from
// whichever a window has, and top-level windows found by them.
#include <X11/Xlib.h>

#include <optional>
#include <string>

#include "platform/x11/x11_connection.h"

namespace platform::x11 {

void SetWindowTitle(const Connection& connection, Window window, const std::string& utf8);

// The title as UTF-8: _NET_WM_NAME, else WM_NAME (Latin-1, compound text or
// UTF-8); nullopt when the window has neither.
std::optional<std::string> WindowTitle(const Connection& connection, Window window);

// The topmost top-level window titled `utf8`: a child of the root, or the
// client window a window manager's frame holds. 0 when there is none.
Window FindTopLevelWindow(const Connection& connection, const std::string& utf8);

}  // namespace platform::x11
