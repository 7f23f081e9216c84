#pragma once
// The real backend of the Linux desktop, for the entry point. Nothing of X11 or
// the toolkit shows through this header.
#include <memory>

#include "platform/os_services.h"
#include "platform/windowing.h"
#include "platform/x11/x11_invocation.h"

namespace platform::x11 {

// Opens the X display named by DISPLAY, shared with the toolkit; throws
// platform::Failure with a message for a person when it cannot (or when the
// window XScreenSaver named does not exist).
std::unique_ptr<platform::Windowing> OpenWindowing(const Invocation& invocation);

std::unique_ptr<platform::OsServices> MakeOsServices(const Invocation& invocation);

}  // namespace platform::x11
