#include "app/window_system_choice.h"

bool NeedsCompositor(const SessionFacts& facts) {
  return facts.saverMode && !facts.hosted && facts.waylandSession && !facts.forcedX11;
}

WindowSystem ChooseWindowSystem(const SessionFacts& facts) {
  // A WAYLAND_DISPLAY that no compositor answers is left over from elsewhere:
  // X11 holds the keyboard of its own session.
  return NeedsCompositor(facts) && facts.compositorAnswers ? WindowSystem::Wayland
                                                            : WindowSystem::X11;
}
