#pragma once
// Whether anybody can see the saver window, as the system tells the window: the
// console display is off (a dimmed one still shows it), or the session is
// locked or disconnected.
#include "platform/win32/windows_api.h"

namespace platform::win32 {

// GUID_CONSOLE_DISPLAY_STATE; its data is a DWORD: 0 off, 1 on, 2 dimmed.
inline constexpr GUID kConsoleDisplayState = {0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};

class SaverVisibility {
 public:
  SaverVisibility() = default;
  ~SaverVisibility();
  SaverVisibility(const SaverVisibility&) = delete;
  SaverVisibility& operator=(const SaverVisibility&) = delete;

  // Asks the system to tell `hwnd` of the display's power and of the session;
  // until the window goes (Unwatch).
  void Watch(HWND hwnd);
  void Unwatch();
  // Takes note of a message to the window; true when it was one of those.
  bool Note(UINT message, WPARAM wParam, LPARAM lParam);
  bool Seen() const { return displayOn_ && !locked_ && !disconnected_; }

 private:
  HPOWERNOTIFY power_ = nullptr;
  HWND sessionWindow_ = nullptr;
  bool displayOn_ = true;
  bool locked_ = false;
  bool disconnected_ = false;
};

}  // namespace platform::win32
