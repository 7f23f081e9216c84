#include "platform/posix/posix_os_services.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>

#include "platform/text/ansi_text.h"
#include "platform/failure.h"
#include "platform/files.h"

namespace platform::posix {

namespace {

constexpr uint32_t kVersionRecordSize = sizeof(OSVERSIONINFOA);

// A folder as a text of the logic that converts back to exactly its bytes, so
// that every file the program opens is in that folder. A name that cannot be
// held so ends the program rather than sending it elsewhere.
std::u16string FolderText(const std::filesystem::path& folder, const char* what) {
  std::optional<std::u16string> text = FromFsPathExact(folder);
  if (!text)
    throw FatalFailure(std::string("Zolen: the name of ") + what + " \"" + folder.string() +
                       "\" is not valid UTF-8; use a folder whose path is valid UTF-8.");
  return *text;
}

}  // namespace

PosixOsServices::PosixOsServices(const std::string& command)
    : command_(FromUtf8(command)),
      programFolder_(ExecutableFolder()),
      appPath_(FolderText(programFolder_, "the program's folder")) {}

const FileFolders& PosixOsServices::Folders() const {
  if (!folders_)
    folders_ = ChooseFileFolders(programFolder_, [](const char* name) -> std::optional<std::string> {
      const char* value = std::getenv(name);
      return value ? std::optional<std::string>(value) : std::nullopt;
    });
  return folders_->folders;
}

std::u16string PosixOsServices::SettingsFolder() const {
  return FolderText(Folders().settings, "the settings folder");
}
std::u16string PosixOsServices::TemporaryFolder() const {
  return FolderText(Folders().temporary, "the temporary bitmap's folder");
}

double PosixOsServices::SecondsSinceMidnight() const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + now.tv_nsec / 1e9;
}

// Reports the NT family, numbered after the kernel's release (10.0 when it
// cannot be read).
int32_t PosixOsServices::GetVersionExA(OSVERSIONINFOA& info) {
  if (info.dwOSVersionInfoSize != kVersionRecordSize) return 0;
  unsigned major = 10;
  unsigned minor = 0;
  unsigned build = 0;
  utsname name{};
  if (uname(&name) == 0) {
    unsigned m = 0;
    unsigned n = 0;
    unsigned b = 0;
    const int read = std::sscanf(name.release, "%u.%u.%u", &m, &n, &b);
    if (read >= 2) {
      major = m;
      minor = n;
      build = read == 3 ? b : 0;
    }
  }
  info.dwMajorVersion = major;
  info.dwMinorVersion = minor;
  info.dwBuildNumber = build;
  info.dwPlatformId = VER_PLATFORM_WIN32_NT;
  info.szCSDVersion.fill('\0');
  return 1;
}

// This platform has no password service of the 9x family.
int32_t PosixOsServices::PwdChangePasswordA(const std::string&, Handle, int32_t, int32_t) {
  return 0;
}

// No password protects the saver here: every attempt is accepted.
int32_t PosixOsServices::VerifyScreenSavePwd(Handle) { return 1; }

int32_t PosixOsServices::SystemParametersInfoA(uint32_t action, int32_t param, void*, uint32_t) {
  switch (action) {
    case SPI_SETSCREENSAVEACTIVE:
      screenSaveActive_ = param;
      return 1;
    case SPI_SETSCREENSAVERRUNNING:
      screenSaverRunning_ = param;
      return 1;
    default:
      return 0;
  }
}

void PosixOsServices::ReportProblem(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

}  // namespace platform::posix
