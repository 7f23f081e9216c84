// How the saver window on Windows answers the messages that end a screen saver.
#include <gtest/gtest.h>

#include "platform/win32/win32_saver_messages.h"

namespace platform::win32 {
namespace {

// Windows uses the low four bits of a WM_SYSCOMMAND code itself, so they must be masked off before
// comparing: SC_CLOSE | 0x3 is 0xF063 and still counts as 0xF060. WM_ACTIVATEAPP carries FALSE
// when the application loses activation, which ends the saver only once its window is visible.
TEST(Win32SaverMessages, EndOnlyWhenAnotherProgramTakesTheFrontOrOnAClose) {
  struct Case {
    const char* what;
    UINT message;
    WPARAM wParam;
    bool visible;
    SaverAnswer answer;
  };
  const Case cases[] = {
      {"another program came to the front", WM_ACTIVATEAPP, FALSE, true, SaverAnswer::End},
      {"a deactivation before the window shows", WM_ACTIVATEAPP, FALSE, false, SaverAnswer::Default},
      {"the saver came to the front", WM_ACTIVATEAPP, TRUE, true, SaverAnswer::Default},
      {"close", WM_SYSCOMMAND, SC_CLOSE, true, SaverAnswer::End},
      {"close with the system's low bits", WM_SYSCOMMAND, SC_CLOSE | 0x3, true, SaverAnswer::End},
      {"start the screen saver", WM_SYSCOMMAND, SC_SCREENSAVE, true, SaverAnswer::Ignore},
      {"turn the display off", WM_SYSCOMMAND, SC_MONITORPOWER, true, SaverAnswer::Default},
      {"another system command", WM_SYSCOMMAND, SC_KEYMENU, true, SaverAnswer::Default},
      {"another message", WM_MOUSEMOVE, 0, true, SaverAnswer::Default},
  };
  // The description is printed with a mismatch, as the numbers alone would not tell which case
  // failed.
  for (const Case& c : cases)
    EXPECT_EQ(AnswerSaverMessage(c.message, c.wParam, c.visible), c.answer) << c.what;
}

}  // namespace
}  // namespace platform::win32
