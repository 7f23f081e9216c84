#pragma once
// The MPEGVideo device: one music file (MP3 and whatever else SDL2_mixer
// decodes) in the mixer's music slot. Positions are milliseconds.
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "platform/linux_media/mci_device.h"
#include "platform/linux_media/sound_output.h"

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
  MpegVideoDevice(_Mix_Music* music, SoundOutput& output) : music_(music), output_(output) {}
  bool Owns() const { return output_.musicOwner == this; }
  uint32_t Play(const PlayArgs& args);
  void Stop();

  _Mix_Music* music_;
  SoundOutput& output_;
};

}  // namespace platform::media
