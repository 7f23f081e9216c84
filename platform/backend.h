#pragma once
// What a real backend builds for its entry point: every service of the system
// that the logic is handed. Members are destroyed in reverse order, so the
// dialogs and the multimedia go before the windowing they rely on.
#include <memory>

#include "platform/dialog_toolkit.h"
#include "platform/multimedia.h"
#include "platform/os_services.h"
#include "platform/windowing.h"

namespace platform {

struct Backend {
  std::unique_ptr<OsServices> os;
  std::unique_ptr<Windowing> ui;
  std::unique_ptr<Multimedia> media;
  std::unique_ptr<DialogToolkit> dialogs;
};

}  // namespace platform
