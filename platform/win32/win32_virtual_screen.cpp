/*
 * Reads the bounds of the whole desktop through the given metrics source, falling back to the
 * primary monitor when width or height is not positive.
 */
#include "platform/win32/win32_virtual_screen.h"

#include "platform/win32/windows_api.h"

namespace platform::win32 {

VirtualScreen ReadVirtualScreen(const SystemMetrics& metrics) {
  const int width = metrics(SM_CXVIRTUALSCREEN);
  const int height = metrics(SM_CYVIRTUALSCREEN);
  if (width <= 0 || height <= 0) return {0, 0, metrics(SM_CXSCREEN), metrics(SM_CYSCREEN)};
  return {metrics(SM_XVIRTUALSCREEN), metrics(SM_YVIRTUALSCREEN), width, height};
}

}  // namespace platform::win32
