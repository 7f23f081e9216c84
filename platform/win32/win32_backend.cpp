/*
 * Puts together the Windows implementations of the services, windowing, multimedia and dialogs.
 */
#include "platform/win32/win32_backend.h"

#include "platform/win32/win32_dialog_toolkit.h"
#include "platform/win32/win32_multimedia.h"
#include "platform/win32/os/win32_os_services.h"
#include "platform/win32/win32_windowing.h"

namespace platform::win32 {

Backend OpenBackend() {
  Backend backend;
  backend.os = std::make_unique<Win32OsServices>();
  backend.ui = std::make_unique<Win32Windowing>();
  backend.media = MakeMultimedia();
  // The toolkit takes the windowing object by reference, so ui is made first.
  backend.dialogs = MakeDialogToolkit(*backend.ui);
  return backend;
}

}  // namespace platform::win32
