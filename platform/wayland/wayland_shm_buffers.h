#pragma once
// Two shared-memory buffers of one size for a surface: the program draws into
// the one the compositor has released while the compositor shows the other.
#include <wayland-client.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform::wayland {

class ShmBuffers {
 public:
  struct Buffer {
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;  // XRGB8888 (the layout of a surface's pixels) or as asked
    bool busy = false;           // attached, and not yet released by the compositor
  };

  // Null when the memory or the buffers cannot be made. `format`: a 32-bit
  // wl_shm format, rows packed.
  static std::unique_ptr<ShmBuffers> Create(wl_shm* shm, int32_t width, int32_t height,
                                            uint32_t format = WL_SHM_FORMAT_XRGB8888);
  ~ShmBuffers();
  ShmBuffers(const ShmBuffers&) = delete;
  ShmBuffers& operator=(const ShmBuffers&) = delete;

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  // A buffer the compositor does not hold; null while it holds both.
  Buffer* Free();

 private:
  ShmBuffers(int32_t width, int32_t height) : width_(width), height_(height) {}
  static void Released(void* buffer, wl_buffer* proxy);

  int32_t width_;
  int32_t height_;
  void* memory_ = nullptr;
  std::size_t bytes_ = 0;
  std::array<Buffer, 2> buffers_{};
};

}  // namespace platform::wayland
