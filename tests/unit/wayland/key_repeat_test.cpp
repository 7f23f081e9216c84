// A held key on Wayland comes again after the compositor's delay, at its
// rate, until it is let go: as X11 and Windows repeat the arrows of CD mode.
#include "platform/wayland/wayland_key_repeat.h"

#include <gtest/gtest.h>

namespace {

using platform::wayland::KeyRepeat;

constexpr uint32_t kLeft = 105;
constexpr uint32_t kRight = 106;

TEST(KeyRepeat, AHeldKeyComesAgainAfterTheDelayAtTheRate) {
  KeyRepeat repeat;
  repeat.SetRate(25, 600);  // every 40 ms after 600 ms
  repeat.Press(kLeft, 1000);
  EXPECT_EQ(repeat.MsUntilDue(1000), 600);
  EXPECT_EQ(repeat.Due(1599), std::nullopt);
  EXPECT_EQ(repeat.Due(1600), kLeft);
  EXPECT_EQ(repeat.Due(1639), std::nullopt);
  EXPECT_EQ(repeat.Due(1640), kLeft);
  repeat.Release(kLeft);
  EXPECT_EQ(repeat.Due(5000), std::nullopt);
  EXPECT_EQ(repeat.MsUntilDue(5000), -1);
}

TEST(KeyRepeat, ABusyProgramGetsOneRepeatNotAllItMissed) {
  KeyRepeat repeat;
  repeat.SetRate(25, 600);
  repeat.Press(kLeft, 0);
  EXPECT_EQ(repeat.Due(3000), kLeft);
  EXPECT_EQ(repeat.Due(3000), std::nullopt);
  EXPECT_EQ(repeat.MsUntilDue(3000), 40);
}

TEST(KeyRepeat, TheLastKeyPressedRepeatsAndOnlyItsReleaseStopsIt) {
  KeyRepeat repeat;
  repeat.SetRate(10, 100);
  repeat.Press(kLeft, 0);
  repeat.Press(kRight, 50);
  repeat.Release(kLeft);
  EXPECT_EQ(repeat.Due(150), kRight);
  repeat.Release(kRight);
  EXPECT_EQ(repeat.Due(1000), std::nullopt);
}

TEST(KeyRepeat, ARateOfNoneRepeatsNothing) {
  KeyRepeat repeat;
  repeat.Press(kLeft, 0);  // before the compositor told its rate
  EXPECT_EQ(repeat.Due(10000), std::nullopt);
  repeat.SetRate(25, 600);
  repeat.Press(kLeft, 0);
  repeat.SetRate(0, 600);  // switched off while held
  EXPECT_EQ(repeat.Due(10000), std::nullopt);
}

}  // namespace
