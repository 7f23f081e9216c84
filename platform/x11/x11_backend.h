#pragma once
// The real backend of the Linux desktop, for the entry point: X11 windows and
// dialogs, the POSIX services, the Linux multimedia. Nothing of X11 or the
// toolkit shows through this header.
#include "platform/backend.h"
#include "platform/x11/x11_invocation.h"

namespace platform::x11 {

// Opens the X display named by DISPLAY, shared with the toolkit, and builds
// every service on it; throws platform::Failure with a message for a person
// when it cannot (or when the window XScreenSaver named does not exist).
Backend OpenBackend(const Invocation& invocation);

}  // namespace platform::x11
