/*
 * Gathers facts from the invocation and the environment, connects to a compositor only when they
 * call for one, and opens the backend that the choice falls on.
 */
#include "app/linux_backend.h"

#include <cstdlib>
#include <memory>
#include <string_view>

#include "app/window_system_choice.h"
#include "platform/text/ansi_text.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/x11/x11_backend.h"
#include "startup/command_line.h"

namespace {

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  // A variable set to the empty string counts as unset.
  return value && *value;
}

}  // namespace

platform::Backend OpenLinuxBackend(const platform::x11::Invocation& invocation) {
  const std::u16string command = platform::FromUtf8(invocation.command);
  SessionFacts facts;
  facts.saverMode = command.empty() || Zolen_B::ModeLetter(command) == u"S";
  facts.hosted = invocation.hosted;
  facts.waylandSession = IsSet("WAYLAND_DISPLAY");
  const char* backend = std::getenv(kBackendVariable);
  // The match is exact: "X11" in capitals does not force it.
  facts.forcedX11 = backend && std::string_view(backend) == kForcedX11Value;
  std::shared_ptr<platform::wayland::Connection> compositor;
  if (NeedsCompositor(facts)) {
    compositor = platform::wayland::Connect();
    // A null connection is no error here: the fact stays false and the choice falls on X11.
    facts.compositorAnswers = compositor != nullptr;
  }
  switch (ChooseWindowSystem(facts)) {
    case WindowSystem::Wayland:
      return platform::wayland::OpenBackend(invocation.command, std::move(compositor));
    case WindowSystem::X11:
      break;
  }
  compositor.reset();
  return platform::x11::OpenBackend(invocation);
}
