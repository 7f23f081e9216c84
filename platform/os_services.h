#pragma once
// The operating-system services the logic calls, with their Windows meanings.
#include <array>
#include <cstdint>
#include <string>

#include "platform/types.h"

namespace platform {

inline constexpr uint32_t VER_PLATFORM_WIN32_NT = 2;
inline constexpr uint32_t SPI_SETSCREENSAVEACTIVE = 17;
inline constexpr uint32_t SPI_SETSCREENSAVERRUNNING = 97;

// OSVERSIONINFOA, 148 bytes.
struct OSVERSIONINFOA {
  uint32_t dwOSVersionInfoSize = 0;
  uint32_t dwMajorVersion = 0;
  uint32_t dwMinorVersion = 0;
  uint32_t dwBuildNumber = 0;
  uint32_t dwPlatformId = 0;
  std::array<char, 128> szCSDVersion{};
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

class OsServices {
 public:
  virtual ~OsServices() = default;

  // The command line after the program's own name.
  virtual std::u16string Command() const = 0;
  // The folder of the running program.
  virtual std::u16string AppPath() const = 0;
  // The folders of the settings file and of the temporary bitmap: the
  // program's folder, unless a platform keeps them elsewhere for a copy that
  // cannot write its own folder (an installed one).
  virtual std::u16string SettingsFolder() const { return AppPath(); }
  virtual std::u16string TemporaryFolder() const { return AppPath(); }
  // Seconds since midnight, the clock of the random generator's re-seeding.
  virtual double SecondsSinceMidnight() const = 0;

  virtual int32_t GetVersionExA(OSVERSIONINFOA& info) = 0;
  virtual int32_t PwdChangePasswordA(const std::string& registryKey, Handle parent,
                                     int32_t reserved1, int32_t reserved2) = 0;
  // Non-zero when the password was accepted.
  virtual int32_t VerifyScreenSavePwd(Handle hwnd) = 0;
  virtual int32_t SystemParametersInfoA(uint32_t action, int32_t param, void* pv,
                                        uint32_t winIni) = 0;
  // A problem that the person running the program should learn of without
  // being interrupted (standard error, the debugger's output): `text` is UTF-8.
  virtual void ReportProblem(const std::string& text) = 0;
};

}  // namespace platform
