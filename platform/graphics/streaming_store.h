#pragma once
// Stores that go straight to memory past the caches, for images too large to
// stay in them: ordinary stores would first read every line they write.
#include <cstddef>
#include <cstdint>

namespace platform {

// An image that writes more than this goes past the caches: keeping it there
// would only push out what they hold. The processor's largest cache, as it
// describes its caches; 16 MB where it does not.
int64_t CacheExceedingBytes();

// Copies `count` pixels from `in` to `out` with streaming stores where the
// processor has them (ordinary stores otherwise, and for an unaligned head).
void StreamPixels(uint32_t* out, const uint32_t* in, std::size_t count);
// Makes the streamed pixels of this thread visible to other threads and
// processes; call before handing the image on.
void EndStreamedStores();

}  // namespace platform
