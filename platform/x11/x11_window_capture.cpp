/*
 * Copies what a window shows into a Surface by one of two routes. CaptureWindowPixels checks that
 * the window is viewable, tries CaptureShared where the connection has shared memory, and turns to
 * a plain XGetImage when that attempt returns false. Error traps around the requests turn an X
 * error, such as a window destroyed meanwhile, into a false result.
 */
#include "platform/x11/x11_window_capture.h"

#include <X11/Xutil.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/x11/x11_error_trap.h"
#include "platform/x11/x11_pixel_format.h"
#include "platform/x11/x11_shared_image.h"

namespace platform::x11 {

namespace {

// The window's pixels through a shared segment; where their layout is a
// surface's, the surface keeps the segment itself and nothing is copied.
bool CaptureShared(const Connection& connection, Window window,
                   const XWindowAttributes& attributes, Surface& image) {
  std::shared_ptr<SharedImage> shared(SharedImage::Create(
      connection.display, attributes.visual, attributes.depth, attributes.width,
      attributes.height));
  if (!shared) return false;
  XImage& pixels = shared->image();
  {
    ErrorTrap trap(connection.display);
    if (!XShmGetImage(connection.display, window, &pixels, 0, 0, AllPlanes) || trap.Failed())
      return false;
  }
  // The surface takes rows that lie end to end at 4 bytes a pixel: a 100-pixel row must fill
  // exactly 400 bytes. Any other layout is converted and copied.
  if (!IsNativeXrgb(pixels) || pixels.bytes_per_line != pixels.width * 4) {
    CopyImageToSurface(pixels, image);
    return true;
  }
  auto* data = reinterpret_cast<uint32_t*>(pixels.data);
  const std::size_t count = static_cast<std::size_t>(pixels.width) * pixels.height;
  for (std::size_t i = 0; i < count; ++i) data[i] &= 0xFFFFFF;  // the padding byte is undefined
  // The lambda does nothing when run; the shared_ptr it captures keeps the segment alive for as
  // long as the lambda itself is held.
  image.adopt(data, pixels.width, pixels.height, [shared] {});
  return true;
}

}  // namespace

bool CaptureWindowPixels(const Connection& connection, Window window, Surface& image) {
  ErrorTrap trap(connection.display);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(connection.display, window, &attributes) || trap.Failed() ||
      attributes.map_state != IsViewable)
    return false;
  if (connection.hasShm && CaptureShared(connection, window, attributes, image)) return true;
  XImage* pixels = XGetImage(connection.display, window, 0, 0,
                             static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!pixels || trap.Failed()) {
    if (pixels) XDestroyImage(pixels);
    return false;
  }
  CopyImageToSurface(*pixels, image);
  XDestroyImage(pixels);
  return true;
}

}  // namespace platform::x11
