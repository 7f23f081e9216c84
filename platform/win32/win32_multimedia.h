#pragma once
// winmm's MCI, wave sounds and wave devices.
#include <memory>

#include "platform/multimedia.h"

namespace platform::win32 {

std::unique_ptr<Multimedia> MakeMultimedia();

}  // namespace platform::win32
