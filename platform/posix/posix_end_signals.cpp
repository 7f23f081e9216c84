/*
 * Turns ending signals into bytes in a non-blocking pipe: the constructor makes the pipe before it
 * installs the handler, Take drains it, and the destructor undoes both.
 */
#include "platform/posix/posix_end_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace platform::posix {

namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

// One pipe per process: signal dispositions are process-wide.
volatile sig_atomic_t writeEnd = -1;

void OnEndSignal(int) {
  // The write may change errno, which the interrupted code may be about to read.
  const int saved = errno;
  const char byte = 1;
  // A full pipe already tells the loop; nothing more to do.
  [[maybe_unused]] ssize_t written = write(writeEnd, &byte, 1);
  errno = saved;
}

}  // namespace

EndSignals::EndSignals() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;
  readEnd_ = ends[0];
  writeEnd = ends[1];
  struct sigaction action {};
  action.sa_handler = OnEndSignal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int signal : kEndSignals) sigaction(signal, &action, nullptr);
}

EndSignals::~EndSignals() {
  if (readEnd_ < 0) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  // The default actions come back before the pipe closes, so that a late signal does not make the
  // handler write to a closed descriptor.
  for (int signal : kEndSignals) sigaction(signal, &action, nullptr);
  close(writeEnd);
  writeEnd = -1;
  close(readEnd_);
}

bool EndSignals::Take() {
  if (readEnd_ < 0) return false;
  bool arrived = false;
  char bytes[64];
  while (read(readEnd_, bytes, sizeof bytes) > 0) arrived = true;
  return arrived;
}

}  // namespace platform::posix
