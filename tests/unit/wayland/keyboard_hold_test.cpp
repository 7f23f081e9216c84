// A saver shown as fullscreen windows ends when another program has the
// keyboard: no focus within a second of its first frame, or the focus gone
// from its windows without coming back to one of them at once.
#include "platform/wayland/wayland_keyboard_hold.h"

#include <gtest/gtest.h>

namespace {

using platform::wayland::KeyboardHold;

constexpr uint64_t kFirstFrame = 5000;
const int kKeyboard = 0;
const int kOtherSeatKeyboard = 0;
const void* const keyboard = &kKeyboard;
const void* const otherSeat = &kOtherSeatKeyboard;

TEST(KeyboardHold, TheFocusMustComeWithinASecondOfTheFirstFrame) {
  struct Case {
    const char* what;
    bool focusBefore;  // the focus came before the first frame
    bool focusAfter;
    uint64_t at;
    bool lost;
  };
  const Case cases[] = {
      {"no focus yet, just before the second is up", false, false, kFirstFrame + 999, false},
      {"no focus when the second is up", false, false, kFirstFrame + 1000, true},
      {"focus in time", false, true, kFirstFrame + 60000, false},
      {"focus before the first frame", true, false, kFirstFrame + 60000, false},
  };
  for (const Case& c : cases) {
    KeyboardHold hold;
    if (c.focusBefore) hold.Entered(keyboard);
    hold.Shown(kFirstFrame);
    if (c.focusAfter) hold.Entered(keyboard);
    EXPECT_EQ(hold.Lost(c.at), c.lost) << c.what;
  }
}

TEST(KeyboardHold, TheFocusLeavingForAnotherProgramLosesIt) {
  KeyboardHold hold;
  hold.Shown(kFirstFrame);
  hold.Entered(keyboard);
  hold.Left(keyboard, 8000);
  EXPECT_EQ(hold.MsUntilDecision(8000), static_cast<int64_t>(KeyboardHold::kRefocusMs));
  EXPECT_FALSE(hold.Lost(8000 + KeyboardHold::kRefocusMs - 1));
  EXPECT_TRUE(hold.Lost(8000 + KeyboardHold::kRefocusMs));
}

TEST(KeyboardHold, TheFocusMovingBetweenItsOwnWindowsKeepsIt) {
  KeyboardHold hold;
  hold.Shown(kFirstFrame);
  hold.Entered(keyboard);
  hold.Left(keyboard, 5100);
  hold.Entered(keyboard);  // the toplevel on the other output
  EXPECT_FALSE(hold.Lost(90000));
  EXPECT_EQ(hold.MsUntilDecision(90000), -1);
}

TEST(KeyboardHold, AKeyboardOfAnotherSeatStillOnItsWindowsKeepsIt) {
  KeyboardHold hold;
  hold.Shown(kFirstFrame);
  hold.Entered(keyboard);
  hold.Entered(otherSeat);
  hold.Left(keyboard, 6000);
  EXPECT_FALSE(hold.Lost(90000));
  hold.Left(otherSeat, 7000);
  EXPECT_TRUE(hold.Lost(7000 + KeyboardHold::kRefocusMs));
}

TEST(KeyboardHold, AKeyboardUnpluggedTakesNoFocusElsewhere) {
  KeyboardHold hold;
  hold.Shown(kFirstFrame);
  hold.Entered(keyboard);
  hold.Gone(keyboard);
  EXPECT_FALSE(hold.Lost(90000));
}

TEST(KeyboardHold, FocusMovingBeforeTheFirstFrameCountsFromTheFrame) {
  KeyboardHold hold;
  hold.Entered(keyboard);
  hold.Left(keyboard, 4000);
  hold.Shown(kFirstFrame);
  EXPECT_FALSE(hold.Lost(kFirstFrame + 999));
  EXPECT_TRUE(hold.Lost(kFirstFrame + 1000));
}

}  // namespace
