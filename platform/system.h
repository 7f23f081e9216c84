#pragma once
// Everything the logic calls, handed to Main by the entry point (real backend)
// or by a test (fake backend).
#include "platform/dialog_toolkit.h"
#include "platform/graphics/gdi.h"
#include "platform/multimedia.h"
#include "platform/os_services.h"
#include "platform/runtime/random.h"
#include "platform/windowing.h"

namespace platform {

struct System {
  Windowing& ui;
  OsServices& os;
  Multimedia& media;
  Gdi& gdi;
  Random& random;
  DialogToolkit& dialogs;
};

}  // namespace platform
