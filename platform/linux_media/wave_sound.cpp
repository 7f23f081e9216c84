/*
 * Plays one wave file at a time: each call first ends the previous sound, then loads the file and
 * starts it on a fixed channel.
 */
#include "platform/linux_media/wave_sound.h"

#include "platform/linux_media/file_rwops.h"
#include "platform/multimedia.h"

namespace platform::media {
namespace {

constexpr int kWaveChannel = 0;

}  // namespace

WaveSound::~WaveSound() { Stop(); }

int32_t WaveSound::Play(const char* utf8Path, uint32_t flags) {
  Stop();
  if (utf8Path == nullptr) return 1;
  if ((flags & SND_ASYNC) == 0 || !output_.Open()) return 0;
  // Loaded whole: a file beyond the cap is refused like an unreadable one.
  SDL_RWops* source =
      RWopsOver(OpenForReading(utf8Path, Links::Follow, kMaxWaveFileBytes), output_.sdl());
  if (source == nullptr) return 0;
  // The 1 hands `source` over: the loader closes it, even when loading fails.
  chunk_ = output_.sdl().LoadWAV_RW(source, 1);
  if (chunk_ == nullptr) return 0;
  const int loops = (flags & SND_LOOP) != 0 ? -1 : 0;
  if (output_.sdl().PlayChannel(kWaveChannel, chunk_, loops) < 0) {
    Stop();
    return 0;
  }
  return 1;
}

void WaveSound::Stop() {
  if (chunk_ == nullptr) return;
  // The channel reads the chunk's samples, so it halts before they are freed.
  output_.sdl().HaltChannel(kWaveChannel);
  output_.sdl().FreeChunk(chunk_);
  chunk_ = nullptr;
}

}  // namespace platform::media
