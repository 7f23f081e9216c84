#pragma once
// The content a window shows: an image of the window's size kept on the client
// side, in a shared-memory segment when the server offers MIT-SHM, so that a
// frame reaches the screen without passing through the socket.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <cstdint>
#include <memory>

#include "platform/graphics/surface.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_pixel_format.h"
#include "platform/x11/x11_shared_image.h"

namespace platform::x11 {

class FrameBuffer {
 public:
  // An image of width x height (at least 1 x 1) showing `fill` until something
  // else is stored (filled only when it is first shown).
  FrameBuffer(const Connection& connection, int width, int height, uint32_t fill);
  ~FrameBuffer();
  FrameBuffer(const FrameBuffer&) = delete;
  FrameBuffer& operator=(const FrameBuffer&) = delete;

  int width() const { return image_->width; }
  int height() const { return image_->height; }
  bool shared() const { return shared_ != nullptr; }

  // Copies `image` in at (x, y); returns the part that changed.
  PixelRect Store(const Surface& image, int32_t x, int32_t y);
  // The pixels themselves, all set to `fill`, for a surface to draw into
  // (nullptr when their layout is not a surface's). While lent, every put
  // waits until the server has taken the pixels, so that the next drawing
  // cannot tear the frame on show.
  uint32_t* Lend(uint32_t fill);
  void EndLoan() { lent_ = false; }
  // The overlapping top-left part of `other`.
  void CopyFrom(const FrameBuffer& other);
  // Sends `rect` of the content to `window` at once. The server copies a
  // shared segment while the program goes on; the next change waits for it.
  void Put(Window window, GC gc, const PixelRect& rect);
  // Gives the memory of the pixels back to the system; they read as zeros
  // afterwards. For a frame whose content nobody reads before all of it is
  // written again.
  void Discard();

 private:
  void CreatePlain(const Connection& connection, int width, int height);
  void WaitUntilTaken();
  // A frame nothing was stored in yet takes its fill colour now.
  void EnsureFilled();

  Display* display_;
  std::unique_ptr<SharedImage> shared_;
  XImage* image_ = nullptr;
  uint32_t fill_;
  bool fresh_ = true;  // all zeros, standing for fill_
  bool putPending_ = false;
  bool lent_ = false;
};

}  // namespace platform::x11
