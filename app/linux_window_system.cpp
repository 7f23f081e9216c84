/*
 * Opens the windowing and its dialog toolkit as a matching pair, both Wayland or both X11. The
 * facts of the session are collected first, partly by asking the compositor, and
 * ChooseWindowSystem decides from them alone. The caller owns both objects of the result.
 */
#include "app/linux_window_system.h"

#include <cstdlib>
#include <string_view>

#include "app/window_system_choice.h"
#include "platform/failure.h"
#include "platform/text/ansi_text.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/x11/x11_backend.h"
#include "platform/x11/x11_dialog_toolkit.h"
#include "startup/command_line.h"

namespace {

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

}  // namespace

LinuxWindowSystem OpenWindowSystem(const platform::x11::Invocation& invocation) {
  const std::u16string command = platform::FromUtf8(invocation.command);
  SessionFacts facts;
  // The empty command is tested first, so ModeLetter is called only with text to look at.
  facts.saverMode = command.empty() || Zolen_B::ModeLetter(command) == u"S";
  facts.hosted = invocation.hosted;
  facts.waylandSession = IsSet("WAYLAND_DISPLAY");
  const char* backend = std::getenv(kBackendVariable);
  // The match is exact: ZOLEN_BACKEND=X11 in capitals does not force X11.
  facts.forcedX11 = backend && std::string_view(backend) == kForcedX11Value;
  std::shared_ptr<platform::wayland::Connection> compositor;
  if (NeedsCompositor(facts)) {
    compositor = platform::wayland::Connect();
    facts.compositorAnswers = compositor != nullptr;
    facts.layerShell = compositor && platform::wayland::OffersLayerShell(*compositor);
  }
  switch (ChooseWindowSystem(facts)) {
    case WindowSystem::Wayland:
      return {platform::wayland::OpenWindowing(std::move(compositor)),
              platform::wayland::MakeDialogToolkit()};
    case WindowSystem::Refused:
      throw platform::Failure(RefusalMessage());
    case WindowSystem::X11:
      break;
  }
  compositor.reset();
  LinuxWindowSystem system;
  // The windowing must exist before the toolkit, which is built from it.
  system.ui = platform::x11::OpenWindowing(invocation);
  system.dialogs = platform::x11::MakeDialogToolkit(*system.ui);
  return system;
}
