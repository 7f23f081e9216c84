#pragma once
// The wave-sound call: one wave file at a time on a channel of its own,
// asynchronous, once or looping until stopped.
#include <cstdint>

#include "platform/linux_media/sound_output.h"

struct Mix_Chunk;

namespace platform::media {

// The largest wave file played: 128 MiB, over twelve minutes of CD-quality
// sound. The file is decoded into memory whole.
inline constexpr std::uint64_t kMaxWaveFileBytes = std::uint64_t{128} << 20;

class WaveSound {
 public:
  explicit WaveSound(SoundOutput& output) : output_(output) {}
  ~WaveSound();
  WaveSound(const WaveSound&) = delete;
  WaveSound& operator=(const WaveSound&) = delete;

  // The name is a file path in UTF-8; null stops the sound. Non-zero on success.
  // Only asynchronous playback is offered: without SND_ASYNC the call fails.
  int32_t Play(const char* utf8Path, uint32_t flags);

 private:
  void Stop();

  SoundOutput& output_;
  Mix_Chunk* chunk_ = nullptr;
};

}  // namespace platform::media
