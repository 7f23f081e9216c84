#pragma once
// The desktop as an output shows it, copied through the compositor's screen
// copy (zwlr_screencopy_manager_v1), without the cursor.
#include <cstdint>
#include <optional>

#include "platform/graphics/surface.h"
#include "platform/wayland/wayland_connection.h"

namespace platform::wayland {

// The output's pixels; none where the compositor offers no screen copy,
// refuses, offers only a format other than XRGB8888 / ARGB8888, or does not
// answer within `timeoutMs`.
std::optional<Surface> CopyOutput(Connection& connection, Output& output, int timeoutMs);

}  // namespace platform::wayland
