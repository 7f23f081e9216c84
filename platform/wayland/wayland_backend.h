#pragma once
// The saver's backend on a Wayland compositor, for the entry point. Nothing
// of Wayland shows through this header.
#include <memory>

#include "platform/dialog_toolkit.h"
#include "platform/windowing.h"

namespace platform::wayland {

class Connection;

// The compositor of WAYLAND_DISPLAY; null when none answers.
std::shared_ptr<Connection> Connect();
// The compositor offers the layer shell, whose overlays hold the keyboard.
bool OffersLayerShell(const Connection& connection);

std::unique_ptr<Windowing> OpenWindowing(std::shared_ptr<Connection> connection);
// The saver opens no dialog: the settings dialog and the preview run on X11.
std::unique_ptr<DialogToolkit> MakeDialogToolkit();

}  // namespace platform::wayland
