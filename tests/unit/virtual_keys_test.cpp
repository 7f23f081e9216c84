// Key symbols (the numbering X11 and xkbcommon share) as the virtual-key codes
// the saver's key handler sees on both Linux window systems.
#include "platform/input/keysym_virtual_keys.h"

#include <gtest/gtest.h>

namespace {

TEST(VirtualKeys, KeysymsBecomeWindowsVirtualKeyCodes) {
  struct Case {
    const char* what;
    uint32_t keysym;
    int16_t virtualKey;
  };
  const Case cases[] = {
      {"a", 0x61, 'A'},          {"Z", 0x5a, 'Z'},         {"7", 0x37, '7'},
      {"Left", 0xff51, 37},      {"Right", 0xff53, 39},    {"KP_Left", 0xff96, 37},
      {"Return", 0xff0d, 13},    {"Escape", 0xff1b, 27},   {"space", 0x20, 32},
      {"F1", 0xffbe, 112},       {"F24", 0xffd5, 135},     {"KP_5", 0xffb5, 101},
      {"Shift_L", 0xffe1, 16},   {"Muhenkan", 0xff22, 29}, {"AudioPlay", 0x1008ff14, 179},
      {"semicolon", 0x3b, 186},  {"nothing", 0, 0},        {"eacute", 0xe9, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::VirtualKeyFromKeysym(c.keysym), c.virtualKey) << c.what;
}

TEST(VirtualKeys, TheKeypadIsTold) {
  EXPECT_TRUE(platform::IsKeypadKeysym(0xff96));   // KP_Left
  EXPECT_TRUE(platform::IsKeypadKeysym(0xffb0));   // KP_0
  EXPECT_FALSE(platform::IsKeypadKeysym(0xff51));  // Left
  EXPECT_FALSE(platform::IsKeypadKeysym(0x30));    // 0
}

}  // namespace
