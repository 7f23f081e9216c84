#pragma once
// The sound output: SDL2_mixer on the system's default audio device. It is
// loaded and opened on a thread of its own when sound is first wanted, so a
// library or a sound server that never answers cannot hold up the program;
// an output not open within kOpenTimeout is given up (said once on standard
// error). A failed open is remembered, and the callers answer with silence.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/linux_media/opener_state.h"
#include "platform/linux_media/sdl_mixer_library.h"

namespace platform::media {

// Output format of the mixer: that of audio CDs.
inline constexpr int kOutputRate = 44100;
inline constexpr int kOutputChannels = 2;

inline constexpr std::chrono::seconds kOpenTimeout{5};

// A stream added to the mix on the audio thread.
class PcmSource {
 public:
  virtual ~PcmSource() = default;
  // Adds `frames` stereo frames of 16-bit samples into `mix`.
  virtual void MixInto(int16_t* mix, std::size_t frames) = 0;
};

class SoundOutput {
 public:
  SoundOutput();
  ~SoundOutput();
  SoundOutput(const SoundOutput&) = delete;
  SoundOutput& operator=(const SoundOutput&) = delete;

  // Starts opening the output if it was never tried; never waits for it.
  Readiness Request();
  // Requests the output and runs `work` with it open: at once when it is, on
  // the opener (under Hold) as soon as it opens, never when it fails. False
  // when it will never run. Work on the opener must not take Hold.
  bool WhenOpen(const void* owner, OpenerState::Work work);
  // Drops the owner's work that has not run; returns once none of it runs.
  void Forget(const void* owner);
  // While held, the readiness does not change and no waiting work runs.
  std::unique_lock<std::mutex> Hold();
  Readiness HeldReadiness() const;
  Readiness CurrentReadiness();

  // The library's functions: once open, on the thread that asks for sound, or
  // in work run by WhenOpen.
  const SdlMixer& sdl() const { return LoadedSdlMixer(); }

  // Streams mixed in. RemoveStream returns once the audio thread no longer uses it.
  void AddStream(PcmSource* source);
  void RemoveStream(PcmSource* source);

  // The device whose music the mixer's one music slot holds, if any.
  const void* musicOwner = nullptr;

  struct Shared;

 private:
  // Shared with the opener and the watchdog, which may outlive this object.
  std::shared_ptr<Shared> shared_;
};

}  // namespace platform::media
