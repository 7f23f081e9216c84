#pragma once
// The running process.

namespace platform {

// The operating system's id of this process; a forked child has another.
long CurrentProcessId();

}  // namespace platform
