#pragma once
// One open MCI device: the commands after `open`, already parsed.
#include <cstdint>
#include <string>

#include "platform/linux_media/mci_command.h"

namespace platform::media {

class MciDevice {
 public:
  virtual ~MciDevice() = default;
  // Returns 0 or an MCI error code; `answer` receives the text of a status.
  virtual uint32_t Execute(const MciCommand& command, std::string& answer) = 0;
};

}  // namespace platform::media
