#include "platform/win32/win32_saver_messages.h"

namespace platform::win32 {

SaverAnswer AnswerSaverMessage(UINT message, WPARAM wParam, bool visible) {
  if (message == WM_ACTIVATEAPP) return !wParam && visible ? SaverAnswer::End : SaverAnswer::Default;
  if (message != WM_SYSCOMMAND) return SaverAnswer::Default;
  // The low four bits of a system command are the system's own.
  switch (wParam & 0xFFF0) {
    case SC_CLOSE:
      return SaverAnswer::End;
    case SC_SCREENSAVE:
      return SaverAnswer::Ignore;  // this is the screen saver already
    default:
      return SaverAnswer::Default;  // SC_MONITORPOWER too: the display may go off
  }
}

}  // namespace platform::win32
