#include "platform/x11/x11_backend.h"

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_os_services.h"
#include "platform/x11/x11_windowing.h"

namespace platform::x11 {

std::unique_ptr<platform::Windowing> OpenWindowing() {
  return std::make_unique<X11Windowing>(OpenConnection());
}

std::unique_ptr<platform::OsServices> MakeOsServices(int argc, char** argv) {
  return std::make_unique<LinuxOsServices>(argc, argv);
}

}  // namespace platform::x11
