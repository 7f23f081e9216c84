#pragma once
// The pixels of a window on screen (the desktop, for the saver's frozen
// picture), through a shared-memory segment where the server offers one.
#include "platform/graphics/surface.h"
#include "platform/x11/x11_connection.h"

namespace platform::x11 {

// False when the window is not viewable or its pixels cannot be read.
bool CaptureWindowPixels(const Connection& connection, Window window, Surface& image);

}  // namespace platform::x11
