#pragma once
// The real backend of Windows, for the entry point: windows, dialogs, the OS
// services and winmm's multimedia. Nothing of <windows.h> shows through this
// header.
#include "platform/backend.h"

namespace platform::win32 {

Backend OpenBackend();

}  // namespace platform::win32
