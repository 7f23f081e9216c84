/*
 * Converts getpid's pid_t to long, so callers need no POSIX type.
 */
#include "platform/process.h"

#include <unistd.h>

namespace platform {

long CurrentProcessId() { return static_cast<long>(::getpid()); }

}  // namespace platform
