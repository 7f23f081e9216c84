// Which window system a run on Linux uses: the saver natively on the Wayland
// compositor of its session, whether or not it has the layer shell, and X11
// for everything else.
#include "app/window_system_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowSystemChoice, TheSaverGoesNativeOnEveryCompositor) {
  struct Case {
    const char* what;
    SessionFacts facts;
    WindowSystem expected;
  };
  const auto saver = [](bool wayland, bool answers) {
    SessionFacts f;
    f.saverMode = true;
    f.waylandSession = wayland;
    f.compositorAnswers = answers;
    return f;
  };
  SessionFacts forced = saver(true, true);
  forced.forcedX11 = true;
  SessionFacts hosted = saver(true, true);
  hosted.hosted = true;
  SessionFacts dialog = saver(true, true);
  dialog.saverMode = false;
  const Case cases[] = {
      {"an X11 session", saver(false, false), WindowSystem::X11},
      {"a Wayland session: sway, KDE Plasma, GNOME, weston", saver(true, true), WindowSystem::Wayland},
      {"forced to X11", forced, WindowSystem::X11},
      {"inside XScreenSaver's window", hosted, WindowSystem::X11},
      {"the dialog and the preview", dialog, WindowSystem::X11},
      {"WAYLAND_DISPLAY left over, nobody answers", saver(true, false), WindowSystem::X11},
  };
  for (const Case& c : cases) EXPECT_EQ(ChooseWindowSystem(c.facts), c.expected) << c.what;
}

TEST(WindowSystemChoice, OnlyTheSaverInAWaylandSessionAsksTheCompositor) {
  SessionFacts facts;
  facts.saverMode = true;
  facts.waylandSession = true;
  // Neither compositorAnswers nor layerShell is filled in, since this decides whether to go and
  // find them out.
  EXPECT_TRUE(NeedsCompositor(facts));
  facts.forcedX11 = true;
  EXPECT_FALSE(NeedsCompositor(facts));
  // Put back so that the next check depends on saverMode alone.
  facts.forcedX11 = false;
  facts.saverMode = false;
  EXPECT_FALSE(NeedsCompositor(facts));
}

}  // namespace
