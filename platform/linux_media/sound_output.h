#pragma once
// The sound output: SDL2_mixer on the system's default audio device, loaded and
// opened on first use. A failed open is remembered, so a machine without a
// sound server costs one attempt, and the callers answer with silence.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/linux_media/sdl_mixer_library.h"

namespace platform::media {

// Output format of the mixer: that of audio CDs.
inline constexpr int kOutputRate = 44100;
inline constexpr int kOutputChannels = 2;

// A stream added to the mix on the audio thread.
class PcmSource {
 public:
  virtual ~PcmSource() = default;
  // Adds `frames` stereo frames of 16-bit samples into `mix`.
  virtual void MixInto(int16_t* mix, std::size_t frames) = 0;
};

class SoundOutput {
 public:
  SoundOutput() = default;
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // True when the output is open (opening it now if it was never tried).
  bool Open();
  // The library's functions, once Open has succeeded.
  const SdlMixer& sdl() const { return *sdl_; }

  // Streams mixed in. RemoveStream returns once the audio thread no longer uses it.
  void AddStream(PcmSource* source);
  void RemoveStream(PcmSource* source);

  // The device whose music the mixer's one music slot holds, if any.
  const void* musicOwner = nullptr;

 private:
  static void PostMix(void* self, uint8_t* stream, int length);

  enum class State { Untried, Open, Failed };
  State state_ = State::Untried;
  const SdlMixer* sdl_ = nullptr;
  std::mutex streamMutex_;
  std::vector<PcmSource*> streams_;
};

}  // namespace platform::media
