#include "platform/linux_media/library_probe.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace platform::media {
namespace {

constexpr std::string_view kPreload = "LD_PRELOAD=";
// Any program will do: it only has to start, which runs the preloaded constructors.
constexpr const char* kProgram = "/bin/true";

}  // namespace

bool LoadingEnds(std::initializer_list<const char*> names, const std::function<bool()>& stop) {
  // Everything the child needs is made here: after fork it makes system calls only.
  std::string preload(kPreload);
  for (const char* name : names) {
    if (preload.size() > kPreload.size()) preload += ':';
    preload += name;
  }
  std::vector<char*> environment{preload.data()};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, kPreload.data(), kPreload.size()) != 0) environment.push_back(*entry);
  }
  environment.push_back(nullptr);
  std::string program(kProgram);
  char* arguments[] = {program.data(), nullptr};

  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) return true;
  if (child == 0) {
    // Gone with the thread that waits for it, also when the program ends at once.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    // The loader's complaints are the caller's own load to make.
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    execve(arguments[0], arguments, environment.data());
    _exit(127);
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
