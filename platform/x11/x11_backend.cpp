#include "platform/x11/x11_backend.h"

#include "platform/x11/x11_connection.h"
#include "platform/posix/posix_os_services.h"
#include "platform/x11/x11_windowing.h"

namespace platform::x11 {

std::unique_ptr<platform::Windowing> OpenWindowing(const Invocation& invocation) {
  Connection connection = OpenConnection();
  if (invocation.hosted) HostIn(connection, invocation.hostWindow);
  return std::make_unique<X11Windowing>(connection);
}

std::unique_ptr<platform::OsServices> MakeOsServices(const Invocation& invocation) {
  return std::make_unique<posix::PosixOsServices>(invocation.command);
}

}  // namespace platform::x11
