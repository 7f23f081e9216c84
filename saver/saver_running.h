#pragma once
#include "platform/system.h"
#include "platform/types.h"

namespace saver {

// Tells the system whether a screen saver is running: the flag it passes is the
// bitwise complement of `running`, so True passes 0 and False passes -1.
void SetSaverRunning(platform::System& sys, platform::Boolean running);

}  // namespace saver
