/*
 * Builds the services in the order they depend on each other: the connection with its host, the
 * windowing on it, the dialogs on the windowing.
 */
#include "platform/x11/x11_backend.h"

#include "platform/linux_media/media_backend.h"
#include "platform/posix/posix_os_services.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/dialog/x11_dialog_toolkit.h"
#include "platform/x11/x11_windowing.h"

namespace platform::x11 {

Backend OpenBackend(const Invocation& invocation) {
  Backend backend;
  backend.os = std::make_unique<posix::PosixOsServices>(invocation.command);
  Connection connection = OpenConnection();
  if (invocation.hosted) HostIn(connection, invocation.hostWindow);
  auto windowing = std::make_unique<X11Windowing>(connection);
  // Stays valid after the move below, which hands over the pointer and leaves the object in place.
  X11Windowing& ui = *windowing;
  backend.ui = std::move(windowing);
  backend.media = media::MakeMultimedia();
  backend.dialogs = MakeDialogToolkit(ui);
  return backend;
}

}  // namespace platform::x11
