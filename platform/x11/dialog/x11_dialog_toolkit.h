#pragma once
// The dialog toolkit on FLTK, on FLTK's X connection. `ui` owns the event
// processing: the modal show waits through it.
#include <memory>

#include "platform/dialog_toolkit.h"

namespace platform::x11 {

class X11Windowing;

std::unique_ptr<DialogToolkit> MakeDialogToolkit(X11Windowing& ui);

}  // namespace platform::x11
