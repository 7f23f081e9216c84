#pragma once
// The multimedia services: MCI command strings, their error texts, wave sounds.
// All texts are in the ANSI code page.
#include <cstdint>
#include <string>

#include "platform/types.h"

namespace platform {

inline constexpr uint32_t SND_ASYNC = 0x1;
inline constexpr uint32_t SND_LOOP = 0x8;

class Multimedia {
 public:
  virtual ~Multimedia() = default;
  // `returnBuffer` may be null with `returnLength` 0. Returns 0 or an MCI error code.
  virtual uint32_t mciSendStringA(const char* command, char* returnBuffer,
                                  uint32_t returnLength, Handle callback) = 0;
  // Non-zero when a text was written.
  virtual int32_t mciGetErrorStringA(uint32_t code, char* buffer, uint32_t length) = 0;
  // A null `name` stops the sound that plays.
  virtual int32_t PlaySoundA(const char* name, Handle module, uint32_t flags) = 0;
  virtual uint32_t waveOutGetNumDevs() = 0;
};

}  // namespace platform
