#pragma once
// The real backend of the Linux desktop, for the entry point. Nothing of X11 or
// the toolkit shows through this header.
#include <memory>

#include "platform/os_services.h"
#include "platform/windowing.h"

namespace platform::x11 {

// Opens the X display named by DISPLAY, shared with the toolkit; throws
// platform::Failure with a message for a person when it cannot.
std::unique_ptr<platform::Windowing> OpenWindowing();

std::unique_ptr<platform::OsServices> MakeOsServices(int argc, char** argv);

}  // namespace platform::x11
