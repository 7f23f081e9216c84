#include "app/window_system_choice.h"

bool NeedsCompositor(const SessionFacts& facts) {
  return facts.saverMode && !facts.hosted && facts.waylandSession && !facts.forcedX11;
}

WindowSystem ChooseWindowSystem(const SessionFacts& facts) {
  // A WAYLAND_DISPLAY that no compositor answers is left over from elsewhere:
  // X11 holds the keyboard of its own session.
  if (!NeedsCompositor(facts) || !facts.compositorAnswers) return WindowSystem::X11;
  return facts.layerShell ? WindowSystem::Wayland : WindowSystem::Refused;
}

std::string RefusalMessage() {
  return std::string(
             "Zolen: this Wayland compositor offers no layer-shell overlay "
             "(zwlr_layer_shell_v1), so the saver cannot hold the keyboard: keys typed while it "
             "covers the screen would reach the hidden windows below it. The saver does not "
             "start. To run it through X11 (Xwayland) anyway, start it with ") +
         kBackendVariable + "=" + kForcedX11Value + ".";
}
