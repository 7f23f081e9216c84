#pragma once
// An XImage whose pixels sit in a shared-memory segment that the server
// attaches too, so that pixels move between client and server without passing
// through the socket.
#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

#include <memory>

namespace platform::x11 {

class SharedImage {
 public:
  // nullptr when the server cannot reach such a segment (a server on another
  // machine) or none can be made; nothing is left behind then.
  static std::unique_ptr<SharedImage> Create(Display* display, Visual* visual, int depth,
                                             int width, int height);
  ~SharedImage();
  SharedImage(const SharedImage&) = delete;
  SharedImage& operator=(const SharedImage&) = delete;

  XImage& image() { return *image_; }
  const XImage& image() const { return *image_; }

 private:
  explicit SharedImage(Display* display) : display_(display) {}

  Display* display_;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
};

}  // namespace platform::x11
