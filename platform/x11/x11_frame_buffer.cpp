#include "platform/x11/x11_frame_buffer.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/x11/x11_error_trap.h"

namespace platform::x11 {

FrameBuffer::FrameBuffer(const Connection& connection, int width, int height, uint32_t fill)
    : display_(connection.display) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (!connection.hasShm || !AttachShared(connection, width, height))
    CreatePlain(connection, width, height);
  FillImage(*image_, fill);
}

FrameBuffer::~FrameBuffer() {
  if (shared_) {
    XShmDetach(display_, &segment_);
    XSync(display_, False);
    image_->data = nullptr;
    XDestroyImage(image_);
    shmdt(segment_.shmaddr);
    return;
  }
  XDestroyImage(image_);  // frees the data too
}

// A segment the server attaches too; false (and nothing left behind) when the
// server cannot reach it, as for a server on another machine.
bool FrameBuffer::AttachShared(const Connection& connection, int width, int height) {
  XImage* image = XShmCreateImage(display_, connection.visual, static_cast<unsigned>(connection.depth),
                                  ZPixmap, nullptr, &segment_, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height));
  if (!image) return false;
  const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * image->height;
  segment_.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment_.shmid < 0) {
    XDestroyImage(image);
    return false;
  }
  segment_.shmaddr = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
  if (segment_.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(segment_.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return false;
  }
  image->data = segment_.shmaddr;
  segment_.readOnly = False;
  bool attached = false;
  {
    ErrorTrap trap(display_);
    attached = XShmAttach(display_, &segment_) && !trap.Failed();
  }
  // Marked for removal now: the segment goes away with the last detach, even
  // if the program ends abruptly.
  shmctl(segment_.shmid, IPC_RMID, nullptr);
  if (!attached) {
    image->data = nullptr;
    XDestroyImage(image);
    shmdt(segment_.shmaddr);
    return false;
  }
  image_ = image;
  shared_ = true;
  return true;
}

void FrameBuffer::CreatePlain(const Connection& connection, int width, int height) {
  // XCreateImage with no data tells the row length; the data is then ours,
  // allocated with malloc because XDestroyImage frees it.
  XImage* image = XCreateImage(display_, connection.visual, static_cast<unsigned>(connection.depth),
                               ZPixmap, 0, nullptr, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), 32, 0);
  if (!image) throw std::bad_alloc();
  const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * image->height;
  image->data = static_cast<char*>(std::calloc(bytes, 1));
  if (!image->data) {
    XDestroyImage(image);
    throw std::bad_alloc();
  }
  image_ = image;
}

void FrameBuffer::WaitUntilTaken() {
  if (!putPending_) return;
  XSync(display_, False);
  putPending_ = false;
}

PixelRect FrameBuffer::Store(const Surface& image, int32_t x, int32_t y) {
  WaitUntilTaken();
  return CopySurfaceToImage(image, *image_, x, y);
}

void FrameBuffer::CopyFrom(const FrameBuffer& other) {
  WaitUntilTaken();
  const int rows = std::min(height(), other.height());
  const int columns = std::min(width(), other.width());
  const XImage& from = *other.image_;
  const std::size_t bytes = static_cast<std::size_t>(columns) * from.bits_per_pixel / 8;
  for (int r = 0; r < rows; ++r)
    std::memcpy(image_->data + static_cast<std::size_t>(r) * image_->bytes_per_line,
                from.data + static_cast<std::size_t>(r) * from.bytes_per_line, bytes);
}

void FrameBuffer::Put(Window window, GC gc, const PixelRect& rect) {
  if (rect.empty()) return;
  const auto w = static_cast<unsigned>(rect.width);
  const auto h = static_cast<unsigned>(rect.height);
  if (shared_) {
    XShmPutImage(display_, window, gc, image_, rect.x, rect.y, rect.x, rect.y, w, h, False);
    putPending_ = true;
  } else {
    XPutImage(display_, window, gc, image_, rect.x, rect.y, rect.x, rect.y, w, h);
  }
  XFlush(display_);
}

}  // namespace platform::x11
