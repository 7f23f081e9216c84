#pragma once
// The Multimedia interface over the command interpreter and the devices: open
// devices by alias, answers written into the caller's buffer.
#include <map>
#include <memory>
#include <string>

#include "platform/linux_media/media_backend.h"
#include "platform/linux_media/mci_command.h"
#include "platform/linux_media/mci_device.h"
#include "platform/linux_media/sound_output.h"
#include "platform/linux_media/wave_sound.h"

namespace platform::media {

class MediaMultimedia : public Multimedia {
 public:
  explicit MediaMultimedia(MediaOptions options) : options_(std::move(options)) {}
  ~MediaMultimedia() override;

  uint32_t mciSendStringA(const char* command, char* returnBuffer, uint32_t returnLength,
                          Handle callback) override;
  int32_t mciGetErrorStringA(uint32_t code, char* buffer, uint32_t length) override;
  int32_t PlaySoundA(const char* name, Handle module, uint32_t flags) override;
  uint32_t waveOutGetNumDevs() override;

 private:
  uint32_t Execute(const MciCommand& command, std::string& answer);
  uint32_t Open(const MciCommand& command);

  MediaOptions options_;
  // Declared first: the devices and the wave sound use it until they are gone.
  SoundOutput output_;
  WaveSound wave_{output_};
  std::map<std::string, std::unique_ptr<MciDevice>> devices_;  // by lower-case alias
};

}  // namespace platform::media
