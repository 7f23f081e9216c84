#pragma once
// The MPEGVideo device: one music file (MP3 and whatever else SDL2_mixer
// decodes) in the mixer's music slot. Positions are milliseconds. Opened while
// the output is still opening, it loads the file once the output is open and
// then plays what was asked for meanwhile.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/linux_media/mci_device.h"
#include "platform/linux_media/sound_output.h"
#include "platform/posix/posix_open_for_reading.h"

struct _Mix_Music;

namespace platform::media {

class MpegVideoDevice : public MciDevice {
 public:
  // The file at `utf8Path`, or the MCI error code why it cannot be played.
  static std::variant<std::unique_ptr<MpegVideoDevice>, uint32_t> Open(const std::string& utf8Path,
                                                                       SoundOutput& output);
  ~MpegVideoDevice() override;

  uint32_t Execute(const MciCommand& command, std::string& answer) override;

 private:
  explicit MpegVideoDevice(SoundOutput& output) : output_(output) {}
  // With the output open: the music, or the error code why there is none.
  uint32_t Load(ReadableFile file);
  // Without music (not loaded yet, or not loadable); under the output's hold.
  uint32_t ExecuteWithoutMusic(const MciCommand& command, std::string& answer, bool opening);
  // The error code of a play without music: an undecodable file or a failed output.
  uint32_t WhyWithoutMusic() const;
  bool Owns() const { return output_.musicOwner == this; }
  uint32_t Play(int32_t fromMs, bool resume);
  void Stop();

  _Mix_Music* music_ = nullptr;
  uint32_t loadError_ = 0;
  // A play asked for while the output opens: its start.
  std::optional<int32_t> waitingPlayFrom_;
  SoundOutput& output_;
};

}  // namespace platform::media
