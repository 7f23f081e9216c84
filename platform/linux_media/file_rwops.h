#pragma once
// SDL reads a music file through the descriptor it was opened and checked
// with, never through its name again.
#include "platform/linux_media/sdl_mixer_library.h"
#include "platform/posix/posix_open_for_reading.h"

namespace platform::media {

// A read-only SDL_RWops that owns `file`'s descriptor and closes it with
// SDL_RWclose; null when SDL cannot make one (the descriptor is closed then).
SDL_RWops* RWopsOver(ReadableFile file, const SdlMixer& sdl);

}  // namespace platform::media
