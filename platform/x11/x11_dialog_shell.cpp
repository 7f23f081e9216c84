/*
 * Starts xdg-open on a target without waiting for it, and collects finished children at each Open
 * and on destruction.
 */
#include "platform/x11/x11_dialog_shell.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

extern char** environ;

namespace platform::x11 {

DesktopOpener::~DesktopOpener() { Reap(); }

bool DesktopOpener::Open(const std::string& target) {
  Reap();
  std::string program = "xdg-open";
  std::string argument = target;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  running_.push_back(pid);
  return true;
}

void DesktopOpener::Reap() {
  // waitpid returns 0 while the child runs; a finished child or an error removes the entry.
  std::erase_if(running_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace platform::x11
