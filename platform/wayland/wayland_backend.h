#pragma once
// The saver's backend on a Wayland compositor, for the entry point: overlays
// of the layer shell or fullscreen toplevels, the POSIX services, the Linux multimedia. Nothing of
// Wayland shows through this header.
#include <memory>
#include <string>

#include "platform/backend.h"

namespace platform::wayland {

class Connection;

// The compositor of WAYLAND_DISPLAY; null when none answers.
std::shared_ptr<Connection> Connect();
// Every service on `connection`, for the argument text `command` (UTF-8). The
// saver opens no dialog: the settings dialog and the preview run on X11.
// Throws Failure where the compositor offers no way to cover its outputs.
Backend OpenBackend(const std::string& command, std::shared_ptr<Connection> connection);

}  // namespace platform::wayland
