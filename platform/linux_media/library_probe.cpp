#include "platform/linux_media/library_probe.h"

#include <dlfcn.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace platform::media {

bool LoadingEnds(std::initializer_list<const char*> names, const std::function<bool()>& stop) {
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) return true;
  if (child == 0) {
    // Gone with the thread that waits for it, also when the program ends at once.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    for (const char* name : names) {
      if (dlopen(name, RTLD_NOW | RTLD_LOCAL) == nullptr) _exit(1);
    }
    _exit(0);
  }
  while (waitpid(child, nullptr, WNOHANG) == 0) {
    if (stop()) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace platform::media
