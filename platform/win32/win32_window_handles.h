#pragma once
// The logic's 32-bit window handles and Win32's HWND. User handles are 32-bit
// values on 64-bit Windows too, sign-extended.
#include <cstdint>

#include "platform/types.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {

inline HWND ToHwnd(Handle handle) { return reinterpret_cast<HWND>(static_cast<intptr_t>(handle)); }
inline Handle ToHandle(HWND hwnd) {
  return static_cast<Handle>(static_cast<int32_t>(reinterpret_cast<intptr_t>(hwnd)));
}

inline RECT ToRECT(const Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// Shift, Ctrl and Alt as the logic's shift state: 1, 2, 4.
inline int16_t ShiftState() {
  int16_t state = 0;
  if (GetKeyState(VK_SHIFT) < 0) state |= 1;
  if (GetKeyState(VK_CONTROL) < 0) state |= 2;
  if (GetKeyState(VK_MENU) < 0) state |= 4;
  return state;
}

}  // namespace platform::win32
