#pragma once
// The dialog toolkit on Win32: each form a top-level window whose windowless
// controls are painted from the shared model, with a real combo box and scroll
// bar; the common open-file dialog, the shell's open verb and message boxes.
// `ui` owns the message loop: the modal show waits through it.
#include <memory>

#include "platform/dialog_toolkit.h"
#include "platform/windowing.h"

namespace platform::win32 {

std::unique_ptr<DialogToolkit> MakeDialogToolkit(Windowing& ui);

}  // namespace platform::win32
