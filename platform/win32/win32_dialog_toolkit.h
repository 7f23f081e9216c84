#pragma once
// The dialog toolkit on Win32. `ui` owns the message loop: the modal show
// waits through it.
#include <memory>

#include "platform/dialog_toolkit.h"
#include "platform/windowing.h"

namespace platform::win32 {

std::unique_ptr<DialogToolkit> MakeDialogToolkit(Windowing& ui);

}  // namespace platform::win32
