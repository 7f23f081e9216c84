#pragma once
// One mciSendStringA call with a fixed-length answer buffer: the buffer goes to
// the system in the ANSI code page and its whole content comes back into it.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/multimedia.h"

namespace Sound_02 {

uint32_t SendWithBuffer(platform::Multimedia& media, std::u16string_view command,
                        std::u16string& fixedBuffer, uint32_t length);

// The same round trip for mciGetErrorStringA.
int32_t ErrorTextInto(platform::Multimedia& media, uint32_t code, std::u16string& fixedBuffer,
                      uint32_t length);

}  // namespace Sound_02
