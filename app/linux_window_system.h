#pragma once
// The window system of a run on Linux: Wayland's overlays for the saver on a
// compositor with the layer shell, X11 for everything else.
#include <memory>

#include "platform/dialog_toolkit.h"
#include "platform/windowing.h"
#include "platform/x11/x11_invocation.h"

struct LinuxWindowSystem {
  std::unique_ptr<platform::Windowing> ui;
  std::unique_ptr<platform::DialogToolkit> dialogs;
};

// Throws platform::Failure with a message for a person when the saver must
// not start (a Wayland compositor without the layer shell) or no display
// can be opened.
LinuxWindowSystem OpenWindowSystem(const platform::x11::Invocation& invocation);
