#pragma once
// The operating-system services on Linux.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/posix/posix_user_folders.h"

#include "platform/os_services.h"

namespace platform::posix {

class PosixOsServices : public OsServices {
 public:
  // `command`: the argument text, UTF-8.
  explicit PosixOsServices(const std::string& command);

  std::u16string Command() const override { return command_; }
  std::u16string AppPath() const override { return appPath_; }
  std::u16string SettingsFolder() const override;
  std::u16string TemporaryFolder() const override;
  double SecondsSinceMidnight() const override;
  int32_t GetVersionExA(OSVERSIONINFOA& info) override;
  int32_t PwdChangePasswordA(const std::string& registryKey, Handle parent, int32_t reserved1,
                             int32_t reserved2) override;
  int32_t VerifyScreenSavePwd(Handle hwnd) override;
  int32_t SystemParametersInfoA(uint32_t action, int32_t param, void* pv,
                                uint32_t winIni) override;
  void ReportProblem(const std::string& text) override;

 private:
  const FileFolders& Folders() const;

  std::u16string command_;
  // The bytes of the folder, as the kernel gave them, and their text.
  std::filesystem::path programFolder_;
  std::u16string appPath_;
  // Chosen at the first use, once for the run.
  mutable std::optional<ChosenFolders> folders_;
  // The flags the program sets; this platform has no system-wide ones.
  int32_t screenSaveActive_ = 1;
  int32_t screenSaverRunning_ = 0;
};

}  // namespace platform::posix
