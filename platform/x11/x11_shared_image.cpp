#include "platform/x11/x11_shared_image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>

#include <cstddef>

#include "platform/x11/x11_error_trap.h"

namespace platform::x11 {

std::unique_ptr<SharedImage> SharedImage::Create(Display* display, Visual* visual, int depth,
                                                 int width, int height) {
  // The image keeps the address of its segment record: the record lives in the object.
  std::unique_ptr<SharedImage> shared(new SharedImage(display));
  XShmSegmentInfo& segment = shared->segment_;
  XImage* image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr,
                                  &segment, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height));
  if (!image) return nullptr;
  const std::size_t bytes = static_cast<std::size_t>(image->bytes_per_line) * image->height;
  segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (segment.shmid < 0) {
    XDestroyImage(image);
    return nullptr;
  }
  segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  if (segment.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(segment.shmid, IPC_RMID, nullptr);
    XDestroyImage(image);
    return nullptr;
  }
  // The whole segment is touched soon (the server fills it or we draw all of
  // it): its pages are put in place at once rather than one fault at a time.
#ifdef MADV_POPULATE_WRITE
  madvise(segment.shmaddr, bytes, MADV_POPULATE_WRITE);
#endif
  image->data = segment.shmaddr;
  segment.readOnly = False;
  bool attached = false;
  {
    ErrorTrap trap(display);
    attached = XShmAttach(display, &segment) && !trap.Failed();
  }
  // Marked for removal now: the segment goes away with the last detach, even
  // if the program ends abruptly.
  shmctl(segment.shmid, IPC_RMID, nullptr);
  if (!attached) {
    image->data = nullptr;
    XDestroyImage(image);
    shmdt(segment.shmaddr);
    return nullptr;
  }
  shared->image_ = image;
  return shared;
}

SharedImage::~SharedImage() {
  if (!image_) return;
  XShmDetach(display_, &segment_);
  XSync(display_, False);
  image_->data = nullptr;
  XDestroyImage(image_);
  shmdt(segment_.shmaddr);
}

}  // namespace platform::x11
