#include "app/serve_program.h"

#include "platform/forms.h"
#include "platform/graphics/gdi.h"
#include "platform/runtime/random.h"
#include "platform/system.h"
#include "startup/main.h"

namespace {

constexpr int kEventWaitMs = 1000;

}  // namespace

int ServeProgram(platform::Windowing& ui, platform::OsServices& os, platform::Multimedia& media,
                 platform::DialogToolkit& dialogs) {
  platform::Gdi gdi;
  platform::Random random([&os] { return os.SecondsSinceMidnight(); });
  platform::System sys{ui, os, media, gdi, random, dialogs};

  platform::Forms forms;
  Zolen_B::Main(sys, forms);
  while (!forms.DropUnloaded()) ui.WaitEvents(kEventWaitMs);
  return 0;
}
