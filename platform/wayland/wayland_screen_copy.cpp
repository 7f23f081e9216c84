/*
 * Takes a picture of one output through wlr-screencopy and returns it as a Surface, blocking for a
 * limited time. CopyOutput requests a frame and pumps the connection; the callbacks record their
 * findings in a Copy on its stack. Buffer answers the description of the frame with a buffer to
 * copy into, and Ready or Failed ends the wait. The pixels are then copied out row by row, top row
 * first.
 */
#include "platform/wayland/wayland_screen_copy.h"

#include <algorithm>
#include <memory>

#include "platform/runtime/monotonic_clock.h"
#include "platform/wayland/wayland_shm_buffers.h"
#include "wlr-screencopy-unstable-v1-client.h"

namespace platform::wayland {

namespace {

// Keeps the three colour bytes and clears the top one: 0xff336699 becomes 0x00336699.
constexpr uint32_t kOpaque = 0x00ffffff;

struct Copy {
  wl_shm* shm = nullptr;
  zwlr_screencopy_frame_v1* frame = nullptr;
  std::unique_ptr<ShmBuffers> buffers;
  bool yInverted = false;
  bool done = false;
  bool ready = false;
};

void Buffer(void* data, zwlr_screencopy_frame_v1* frame, uint32_t format, uint32_t width,
            uint32_t height, uint32_t stride) {
  auto* copy = static_cast<Copy*>(data);
  // Later versions may describe more buffers: the first one that serves is taken.
  if (copy->buffers || (format != WL_SHM_FORMAT_XRGB8888 && format != WL_SHM_FORMAT_ARGB8888) ||
      stride != width * 4)
    return;
  // Only 32-bit pixels in rows without padding get here, for example a stride of 7680 for a width
  // of 1920, so the copy below can step by width alone.
  copy->buffers = ShmBuffers::Create(copy->shm, static_cast<int32_t>(width),
                                     static_cast<int32_t>(height), format);
  if (copy->buffers) zwlr_screencopy_frame_v1_copy(frame, copy->buffers->Free()->buffer);
}

void Flags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
  static_cast<Copy*>(data)->yInverted = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}

void Ready(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
  auto* copy = static_cast<Copy*>(data);
  // Both flags are set, as done alone means the wait ended without a picture.
  copy->ready = copy->done = true;
}

void Failed(void* data, zwlr_screencopy_frame_v1*) { static_cast<Copy*>(data)->done = true; }

template <class... Args>
void Ignore(void*, zwlr_screencopy_frame_v1*, Args...) {}

}  // namespace

std::optional<Surface> CopyOutput(Connection& connection, Output& output, int timeoutMs) {
  if (!connection.screencopy() || !connection.shm()) return std::nullopt;
  Copy copy;
  copy.shm = connection.shm();
  // The 0 leaves the mouse pointer out of the picture.
  copy.frame = zwlr_screencopy_manager_v1_capture_output(connection.screencopy(), 0, output.proxy);
  // Damage, DMA buffers and the end of the buffers' list come with later versions.
  static const zwlr_screencopy_frame_v1_listener kListener = {
      Buffer, Flags, Ready, Failed, Ignore<uint32_t, uint32_t, uint32_t, uint32_t>,
      Ignore<uint32_t, uint32_t, uint32_t>, Ignore<>};
  zwlr_screencopy_frame_v1_add_listener(copy.frame, &kListener, &copy);
  // A negative timeout counts as 0, and the loop then never pumps.
  const uint64_t deadline = MonotonicMs() + static_cast<uint64_t>(std::max(timeoutMs, 0));
  // Pump also returns for unrelated events, so the remaining time is worked out anew: of 500 ms,
  // 380 are left after an event at 120. The test of now against the deadline keeps the unsigned
  // subtraction from wrapping.
  for (uint64_t now = MonotonicMs(); !copy.done && now < deadline; now = MonotonicMs())
    if (!connection.Pump(static_cast<int>(deadline - now))) break;
  // Destroyed on every path before the Copy goes out of scope, since its listener points at it.
  zwlr_screencopy_frame_v1_destroy(copy.frame);
  if (!copy.ready || !copy.buffers) return std::nullopt;
  const int32_t width = copy.buffers->width();
  const int32_t height = copy.buffers->height();
  const uint32_t* pixels = copy.buffers->Free()->pixels;
  Surface desktop;
  desktop.resizeForOverwrite(width, height);
  for (int32_t y = 0; y < height; ++y) {
    // An inverted frame has its bottom row first: with a height of 1080, row 0 is read from row
    // 1079.
    const uint32_t* from = pixels + static_cast<std::size_t>(copy.yInverted ? height - 1 - y : y) * width;
    std::transform(from, from + width, desktop.row(y), [](uint32_t p) { return p & kOpaque; });
  }
  return desktop;
}

}  // namespace platform::wayland
