/*
 * Turns the system's power and session messages into three flags that together say whether anyone
 * can see the window. Watch registers the window with both sources, Note reads the messages the
 * window passes on, and Unwatch gives both registrations up, at the latest in the destructor.
 */
#include "platform/win32/win32_saver_visibility.h"

#include <wtsapi32.h>

#include <cstring>

namespace platform::win32 {
namespace {

constexpr DWORD kDisplayOff = 0;

}  // namespace

SaverVisibility::~SaverVisibility() { Unwatch(); }

void SaverVisibility::Watch(HWND hwnd) {
  Unwatch();
  // Registered, the display's state is sent at once.
  power_ = RegisterPowerSettingNotification(hwnd, &kConsoleDisplayState, DEVICE_NOTIFY_WINDOW_HANDLE);
  // Kept only when the registration succeeds, so Unwatch does not give up one that was never made.
  if (WTSRegisterSessionNotification(hwnd, NOTIFY_FOR_THIS_SESSION)) sessionWindow_ = hwnd;
}

void SaverVisibility::Unwatch() {
  if (power_) UnregisterPowerSettingNotification(power_);
  if (sessionWindow_) WTSUnRegisterSessionNotification(sessionWindow_);
  // Cleared so that a second call does nothing: the window unwatches on WM_DESTROY, and the
  // destructor does it again.
  power_ = nullptr;
  sessionWindow_ = nullptr;
}

bool SaverVisibility::Note(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_POWERBROADCAST) {
    if (wParam != PBT_POWERSETTINGCHANGE || !lParam) return false;
    const auto* setting = reinterpret_cast<const POWERBROADCAST_SETTING*>(lParam);
    if (!IsEqualGUID(setting->PowerSetting, kConsoleDisplayState) || setting->DataLength < sizeof(DWORD))
      return false;
    DWORD state = 0;
    std::memcpy(&state, setting->Data, sizeof state);
    displayOn_ = state != kDisplayOff;
    return true;
  }
  if (message != WM_WTSSESSION_CHANGE) return false;
  switch (wParam) {
    case WTS_SESSION_LOCK:
      locked_ = true;
      return true;
    case WTS_SESSION_UNLOCK:
      locked_ = false;
      return true;
    case WTS_CONSOLE_DISCONNECT:
    case WTS_REMOTE_DISCONNECT:
      disconnected_ = true;
      return true;
    case WTS_CONSOLE_CONNECT:
    case WTS_REMOTE_CONNECT:
      disconnected_ = false;
      return true;
    default:
      return false;
  }
}

}  // namespace platform::win32
