#pragma once
// The shell's open verb on this desktop: the desktop's URL and file opener.
#include <sys/types.h>

#include <string>
#include <vector>

namespace platform::posix {

class DesktopOpener {
 public:
  ~DesktopOpener();
  // Starts the opener on `target` (UTF-8) without a shell; false when it
  // cannot be started.
  bool Open(const std::string& target);
  // Collects the openers that have finished.
  void Reap();

 private:
  std::vector<pid_t> running_;
};

}  // namespace platform::posix
