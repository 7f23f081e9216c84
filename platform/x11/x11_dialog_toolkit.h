#pragma once
// The dialog toolkit on FLTK, on FLTK's X connection. `ui` owns the event
// processing: the modal show waits through it.
#include <memory>

#include "platform/dialog_toolkit.h"
#include "platform/windowing.h"

namespace platform::x11 {

std::unique_ptr<DialogToolkit> MakeDialogToolkit(Windowing& ui);

}  // namespace platform::x11
