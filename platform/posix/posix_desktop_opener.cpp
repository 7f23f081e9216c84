#include "platform/posix/posix_desktop_opener.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

extern char** environ;

namespace platform::posix {
namespace {

// The opener of the system's own folders, looked up once. PATH is not used:
// an empty or relative entry in it would run a program of the current folder.
const std::string& OpenerPath() {
  static const std::string path = [] {
    for (const char* folder : {"/usr/local/bin", "/usr/bin", "/bin"}) {
      const std::string candidate = std::string(folder) + "/xdg-open";
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::string();
  }();
  return path;
}

}  // namespace

DesktopOpener::~DesktopOpener() { Reap(); }

bool DesktopOpener::Open(const std::string& target) {
  Reap();
  if (OpenerPath().empty()) return false;
  std::string program = OpenerPath();
  std::string argument = target;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  running_.push_back(pid);
  return true;
}

void DesktopOpener::Reap() {
  std::erase_if(running_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace platform::posix
