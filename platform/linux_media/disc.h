#pragma once
// An audio disc read through libcdio: the system's default drive, or a BIN/CUE
// image. Digital audio comes through libcdio-paranoia where the source allows it,
// otherwise as plain audio-sector reads.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/linux_media/cd_layout.h"

namespace platform::media {

class Disc {
 public:
  // `source` empty: the default drive. nullptr when there is no such drive or image.
  static std::unique_ptr<Disc> Open(const std::string& source);
  ~Disc();
  Disc(const Disc&) = delete;
  Disc& operator=(const Disc&) = delete;

  // Empty when no readable audio disc is in the drive.
  const CdLayout& Layout() const { return layout_; }

  // Sequential reading for playback; one thread at a time.
  void Seek(int32_t lsn);
  // Reads the next sector (kSectorBytes of 16-bit stereo in host order).
  bool ReadNext(uint8_t* sector);

 private:
  struct Handles;
  explicit Disc(std::unique_ptr<Handles> handles);

  std::unique_ptr<Handles> handles_;
  CdLayout layout_;
  int32_t next_ = 0;
};

}  // namespace platform::media
