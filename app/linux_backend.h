#pragma once
// The backend of a run on Linux: Wayland's surfaces for the saver in a
// Wayland session, X11 for everything else.
#include "platform/backend.h"
#include "platform/x11/x11_invocation.h"

// Throws platform::Failure with a message for a person when the saver must
// not start (a Wayland compositor with no surface to cover the screen) or no
// display can be opened.
platform::Backend OpenLinuxBackend(const platform::x11::Invocation& invocation);
