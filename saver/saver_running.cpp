/*
 * Reports the saver's running state to Windows through one system-parameter call.
 */
#include "saver/saver_running.h"

#include "startup/zolen_b.h"

namespace saver {

void SetSaverRunning(platform::System& sys, platform::Boolean running) {
  // Only the complement's low 16 bits count, sign-extended: 0 gives -1.
  const int32_t flag = static_cast<int16_t>(~running);
  Zolen_B::ScratchResult =
      sys.os.SystemParametersInfoA(platform::SPI_SETSCREENSAVERRUNNING, flag, nullptr, 0);
}

}  // namespace saver
