#pragma once
// The cdaudio device: plays the digital audio of a disc through the sound
// output. A reader thread keeps a short queue of sectors filled; the audio
// thread takes them from it, and the sector it plays is the device's position.
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/linux_media/disc.h"
#include "platform/linux_media/mci_device.h"
#include "platform/linux_media/sound_output.h"

namespace platform::media {

class CdAudioDevice : public MciDevice, private PcmSource {
 public:
  CdAudioDevice(std::unique_ptr<Disc> disc, SoundOutput& output);
  ~CdAudioDevice() override;

  uint32_t Execute(const MciCommand& command, std::string& answer) override;

 private:
  struct Sector {
    int32_t lsn;
    std::vector<uint8_t> bytes;
  };

  uint32_t Play(const PlayArgs& args);
  uint32_t Status(const StatusArgs& args, std::string& answer);
  // Ends playback: the audio thread plays nothing of it once this returns.
  void Halt();
  void ReadSectors(int32_t from, int32_t to);
  void MixInto(int16_t* mix, std::size_t frames) override;
  // The position and whether the disc still plays; under `mutex_`.
  bool PlayingLocked() const;

  std::unique_ptr<Disc> disc_;
  SoundOutput& output_;
  TimeFormat format_ = TimeFormat::Milliseconds;

  std::mutex mutex_;
  std::condition_variable room_;
  std::deque<Sector> queue_;
  std::size_t frontOffset_ = 0;  // bytes of the front sector already played
  int32_t position_ = 0;
  int32_t end_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  bool readerDone_ = true;
  bool halting_ = false;
  std::thread reader_;
};

}  // namespace platform::media
