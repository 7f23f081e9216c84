// Which window system a run on Linux uses: the saver natively on a Wayland
// compositor that can give it the keyboard, a refusal on one that cannot, and
// X11 for everything else.
#include "app/window_system_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowSystemChoice, TheSaverGoesNativeOnlyWhereItCanHoldTheKeyboard) {
  struct Case {
    const char* what;
    SessionFacts facts;
    WindowSystem expected;
  };
  // Sets the three facts that vary between the rows and leaves hosted and forcedX11 at their
  // defaults.
  const auto saver = [](bool wayland, bool answers, bool layerShell) {
    SessionFacts f;
    f.saverMode = true;
    f.waylandSession = wayland;
    f.compositorAnswers = answers;
    f.layerShell = layerShell;
    return f;
  };
  // Each of these three changes one fact in a set that would otherwise give another answer: forced
  // and dialog start from a refusal, hosted from Wayland. The X11 they expect can therefore come
  // only from the changed fact.
  SessionFacts forced = saver(true, true, false);
  forced.forcedX11 = true;
  SessionFacts hosted = saver(true, true, true);
  hosted.hosted = true;
  SessionFacts dialog = saver(true, true, false);
  dialog.saverMode = false;
  // The rows for a refusal and for a leftover display differ only in compositorAnswers: without an
  // answer there is no compositor to refuse, and X11 is used.
  const Case cases[] = {
      {"an X11 session", saver(false, false, false), WindowSystem::X11},
      {"sway, Hyprland, KDE Plasma", saver(true, true, true), WindowSystem::Wayland},
      {"GNOME, weston", saver(true, true, false), WindowSystem::Refused},
      {"forced to X11", forced, WindowSystem::X11},
      {"inside XScreenSaver's window", hosted, WindowSystem::X11},
      {"the dialog and the preview", dialog, WindowSystem::X11},
      {"WAYLAND_DISPLAY left over, nobody answers", saver(true, false, false), WindowSystem::X11},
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

TEST(WindowSystemChoice, TheRefusalSaysWhyAndHowToForceX11) {
  const std::string message = RefusalMessage();
  // Looks for fragments only, so the text around them may change freely.
  EXPECT_NE(message.find("keys typed while it covers the screen would reach the hidden windows"),
            std::string::npos);
  EXPECT_NE(message.find("ZOLEN_BACKEND=x11"), std::string::npos);
}

}  // namespace
