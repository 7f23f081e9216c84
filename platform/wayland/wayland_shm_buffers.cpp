/*
 * Makes two wl_buffers over one shared mapping, the second right behind the first, and tracks
 * which of them the compositor holds. Create builds everything or returns null; the release event
 * clears `busy`, which Free reads.
 */
#include "platform/wayland/wayland_shm_buffers.h"

#include <sys/mman.h>
#include <unistd.h>

#include "platform/posix/posix_file_descriptor.h"

namespace platform::wayland {

std::unique_ptr<ShmBuffers> ShmBuffers::Create(wl_shm* shm, int32_t width, int32_t height,
                                               uint32_t format) {
  if (!shm || width <= 0 || height <= 0) return nullptr;
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  const std::size_t each = stride * static_cast<std::size_t>(height);
  // The pool size and offsets are int32 in the protocol. At 1920x1080 a row takes 7680 bytes, a
  // buffer 8294400 and both 16588800.
  if (each * 2 > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  std::unique_ptr<ShmBuffers> buffers(new ShmBuffers(width, height));
  FileDescriptor fd(memfd_create("zolen-frame", MFD_CLOEXEC));
  if (!fd.valid() || ftruncate(fd.get(), static_cast<off_t>(each * 2)) != 0) return nullptr;
  void* memory = mmap(nullptr, each * 2, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0);
  if (memory == MAP_FAILED) return nullptr;
  buffers->memory_ = memory;
  buffers->bytes_ = each * 2;
  static const wl_buffer_listener kListener = {Released};
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd.get(), static_cast<int32_t>(each * 2));
  for (std::size_t i = 0; i < buffers->buffers_.size(); ++i) {
    Buffer& b = buffers->buffers_[i];
    b.buffer = wl_shm_pool_create_buffer(pool, static_cast<int32_t>(each * i), width, height,
                                         static_cast<int32_t>(stride), format);
    b.pixels = reinterpret_cast<uint32_t*>(static_cast<char*>(memory) + each * i);
    // The listener keeps the address of the array element, so the object must stay where it is: it
    // lives on the heap and cannot be copied.
    wl_buffer_add_listener(b.buffer, &kListener, &b);
  }
  // The buffers keep the pool's memory.
  wl_shm_pool_destroy(pool);
  return buffers;
}

ShmBuffers::~ShmBuffers() {
  // A buffer the compositor still shows keeps its contents: the memory is
  // not written again, only unmapped here.
  for (Buffer& b : buffers_)
    if (b.buffer) wl_buffer_destroy(b.buffer);
  if (memory_) munmap(memory_, bytes_);
}

ShmBuffers::Buffer* ShmBuffers::Free() {
  // The buffer is not marked busy here; that is left to whoever attaches it.
  for (Buffer& b : buffers_)
    if (!b.busy) return &b;
  return nullptr;
}

void ShmBuffers::Released(void* buffer, wl_buffer*) { static_cast<Buffer*>(buffer)->busy = false; }

}  // namespace platform::wayland
