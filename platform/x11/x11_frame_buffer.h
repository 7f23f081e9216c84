#pragma once
// The content a window shows: an image of the window's size kept on the client
// side, in a shared-memory segment when the server offers MIT-SHM, so that a
// frame reaches the screen without passing through the socket.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>

#include "platform/surface.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_pixel_format.h"

namespace platform::x11 {

class FrameBuffer {
 public:
  // An image of width x height (at least 1 x 1) filled with `fill`.
  FrameBuffer(const Connection& connection, int width, int height, uint32_t fill);
  ~FrameBuffer();
  FrameBuffer(const FrameBuffer&) = delete;
  FrameBuffer& operator=(const FrameBuffer&) = delete;

  int width() const { return image_->width; }
  int height() const { return image_->height; }
  bool shared() const { return shared_; }

  // Copies `image` in at (x, y); returns the part that changed.
  PixelRect Store(const Surface& image, int32_t x, int32_t y);
  // The overlapping top-left part of `other`.
  void CopyFrom(const FrameBuffer& other);
  // Sends `rect` of the content to `window` at once. The server copies a
  // shared segment while the program goes on; the next change waits for it.
  void Put(Window window, GC gc, const PixelRect& rect);

 private:
  bool AttachShared(const Connection& connection, int width, int height);
  void CreatePlain(const Connection& connection, int width, int height);
  void WaitUntilTaken();

  Display* display_;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool shared_ = false;
  bool putPending_ = false;
};

}  // namespace platform::x11
