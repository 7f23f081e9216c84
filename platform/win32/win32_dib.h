#pragma once
// The description of a 32-bit device-independent bitmap whose rows run from
// the top, as the rows of our surfaces do.
#include <cstdint>

#include "platform/win32/windows_api.h"

namespace platform::win32 {

inline BITMAPINFO TopDownDibInfo(int32_t width, int32_t height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace platform::win32
