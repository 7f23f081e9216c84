#pragma once
// The real backend of Windows, for the entry point. Nothing of <windows.h>
// shows through this header.
#include <memory>

#include "platform/dialog_toolkit.h"
#include "platform/multimedia.h"
#include "platform/os_services.h"
#include "platform/windowing.h"

namespace platform::win32 {

std::unique_ptr<platform::Windowing> OpenWindowing();
std::unique_ptr<platform::OsServices> MakeOsServices();
// winmm's MCI, wave sounds and wave devices.
std::unique_ptr<platform::Multimedia> MakeMultimedia();
std::unique_ptr<platform::DialogToolkit> MakeDialogToolkit(platform::Windowing& windowing);

}  // namespace platform::win32
