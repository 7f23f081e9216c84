#pragma once
// The operating-system services on Windows: the real version query, system
// parameters, command line and the folders of the program's files.
#include <optional>
#include <string>

#include "platform/storage/file_folders.h"
#include "platform/os_services.h"

namespace platform::win32 {

class Win32OsServices : public OsServices {
 public:
  Win32OsServices();

  std::u16string Command() const override { return command_; }
  std::u16string AppPath() const override;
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
  // Chosen at the first use, once for the run.
  mutable std::optional<FileFolders> folders_;
};

// The command line after the program's own name, as Windows passes it: the
// name is quoted or ends at the first blank; the blanks after it are dropped.
std::u16string ArgumentText(std::u16string_view commandLine);

}  // namespace platform::win32
