/*
 * Compares the platform id of the system's version record with NT's; a failed query reads as
 * false.
 */
#include "startup/is_win_nt.h"

namespace Zolen_B {

platform::Boolean IsWinNT(platform::System& sys) {
  platform::OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof(platform::OSVERSIONINFOA);
  if (sys.os.GetVersionExA(info) != 1) return platform::kFalse;
  return platform::ToBoolean(info.dwPlatformId == platform::VER_PLATFORM_WIN32_NT);
}

}  // namespace Zolen_B
