#pragma once
// What the saver window does with the messages by which the system ends a
// screen saver: another program coming to the front, a close command, and the
// commands it must not act on while it runs.
#include "platform/win32/windows_api.h"

namespace platform::win32 {

enum class SaverAnswer {
  End,      // the saver ends as when the system ends it
  Ignore,   // answered without acting
  Default,  // left to DefWindowProc
};

// `visible`: the saver window is on screen (a deactivation while it is being
// set up does not count).
SaverAnswer AnswerSaverMessage(UINT message, WPARAM wParam, bool visible);

}  // namespace platform::win32
