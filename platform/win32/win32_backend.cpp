#include "platform/win32/win32_backend.h"

#include "platform/win32/win32_os_services.h"
#include "platform/win32/win32_windowing.h"

namespace platform::win32 {

std::unique_ptr<platform::Windowing> OpenWindowing() { return std::make_unique<Win32Windowing>(); }

std::unique_ptr<platform::OsServices> MakeOsServices() { return std::make_unique<Win32OsServices>(); }

}  // namespace platform::win32
