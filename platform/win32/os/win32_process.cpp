/*
 * Returns the Windows id of the running process as a long.
 */
#include "platform/process.h"

#include "platform/win32/windows_api.h"

namespace platform {

long CurrentProcessId() { return static_cast<long>(GetCurrentProcessId()); }

}  // namespace platform
