/*
 * Keeps a window's pixels in one XImage, backed by a shared segment or, failing that, by plain
 * heap memory, and sends rectangles of it to the server. Three flags order the work. `fresh_` puts
 * off the initial fill until the pixels are needed, `putPending_` says that the server may still
 * be reading the segment, so writers wait first, and `lent_` makes each put wait at once because a
 * borrower writes without asking.
 */
#include "platform/x11/x11_frame_buffer.h"

#include <X11/Xutil.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <new>

namespace platform::x11 {

FrameBuffer::FrameBuffer(const Connection& connection, int width, int height, uint32_t fill)
    : display_(connection.display), fill_(fill) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (connection.hasShm)
    shared_ = SharedImage::Create(display_, connection.visual, connection.depth, width, height);
  if (shared_)
    image_ = &shared_->image();
  else
    CreatePlain(connection, width, height);
}

void FrameBuffer::EnsureFilled() {
  if (!fresh_) return;
  fresh_ = false;
  if (fill_ != 0) FillImage(*image_, fill_);
}

FrameBuffer::~FrameBuffer() {
  // A shared image belongs to `shared_`, which outlives this body and releases it; only the plain
  // one is destroyed here.
  if (!shared_) XDestroyImage(image_);  // frees the data too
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
    // The data pointer is still null here, so this frees just the XImage structure.
    XDestroyImage(image);
    throw std::bad_alloc();
  }
  image_ = image;
}

void FrameBuffer::WaitUntilTaken() {
  if (!putPending_) return;
  // XSync returns once the server has processed every earlier request, the pending put among them.
  XSync(display_, False);
  putPending_ = false;
}

PixelRect FrameBuffer::Store(const Surface& image, int32_t x, int32_t y) {
  WaitUntilTaken();
  // A surface that hides the whole frame makes the fill pointless. An 800 x 600 surface at (0, 0)
  // in a frame of that size skips it; at (1, 0) column 0 stays visible, so the fill comes first.
  const bool coversAll = x <= 0 && y <= 0 && x + image.width() >= width() &&
                         y + image.height() >= height();
  if (coversAll)
    fresh_ = false;
  else
    EnsureFilled();
  return CopySurfaceToImage(image, *image_, x, y);
}

uint32_t* FrameBuffer::Lend(uint32_t fill) {
  // The borrower gets a bare pointer without a row length, so rows must follow each other without
  // padding.
  if (!IsNativeXrgb(*image_) || image_->bytes_per_line != image_->width * 4) return nullptr;
  WaitUntilTaken();
  // Fresh pages already hold zeros: black needs no pass over them.
  if (!fresh_ || fill != 0) FillImage(*image_, fill);
  fresh_ = false;
  lent_ = true;
  return reinterpret_cast<uint32_t*>(image_->data);
}

void FrameBuffer::CopyFrom(const FrameBuffer& other) {
  if (other.fresh_) return;  // nothing stored there yet: this one shows its fill too
  EnsureFilled();
  WaitUntilTaken();
  const int rows = std::min(height(), other.height());
  const int columns = std::min(width(), other.width());
  const XImage& from = *other.image_;
  // Rows are copied as raw bytes, so both images need the same pixel format; their row lengths may
  // differ. `other` needs no wait, since it is only read.
  const std::size_t bytes = static_cast<std::size_t>(columns) * from.bits_per_pixel / 8;
  for (int r = 0; r < rows; ++r)
    std::memcpy(image_->data + static_cast<std::size_t>(r) * image_->bytes_per_line,
                from.data + static_cast<std::size_t>(r) * from.bytes_per_line, bytes);
}

void FrameBuffer::Put(Window window, GC gc, const PixelRect& rect) {
  if (rect.empty()) return;
  const auto w = static_cast<unsigned>(rect.width);
  const auto h = static_cast<unsigned>(rect.height);
  // No wait is needed before this fill: a put clears `fresh_` before it can set `putPending_`.
  EnsureFilled();
  if (shared_) {
    // The last argument declines a completion event, which is why WaitUntilTaken uses a round trip
    // instead.
    XShmPutImage(display_, window, gc, image_, rect.x, rect.y, rect.x, rect.y, w, h, False);
    putPending_ = true;
  } else {
    XPutImage(display_, window, gc, image_, rect.x, rect.y, rect.x, rect.y, w, h);
  }
  if (lent_)
    WaitUntilTaken();
  else
    XFlush(display_);
}

void FrameBuffer::Discard() {
  WaitUntilTaken();
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = reinterpret_cast<std::uintptr_t>(image_->data);
  const auto end = begin + static_cast<std::uintptr_t>(image_->bytes_per_line) * image_->height;
  // Whole pages only: a plain image's first and last page may hold the allocator's records.
  const std::uintptr_t first = (begin + page - 1) / page * page, last = end / page * page;
  if (last <= first) return;
  void* const pages = reinterpret_cast<void*>(first);
  // A shared segment's pages are freed only by punching them out of the segment.
  if (!shared_ || madvise(pages, last - first, MADV_REMOVE) != 0)
    madvise(pages, last - first, MADV_DONTNEED);
}

}  // namespace platform::x11
