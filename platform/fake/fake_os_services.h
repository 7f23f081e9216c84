#pragma once
// The test double of the operating-system services: a settable command line,
// program folder and clock, scripted password answers, recorded calls.
#include <deque>
#include <string>
#include <vector>

#include "platform/os_services.h"

namespace platform::fake {

class FakeOsServices : public OsServices {
 public:
  std::u16string command;
  std::u16string appPath;
  double secondsSinceMidnight = 43200.0;
  // The version query: the platform id it reports, and its return value.
  uint32_t platformId = VER_PLATFORM_WIN32_NT;
  int32_t versionResult = 1;
  // Answers of VerifyScreenSavePwd, one per call; accepted (1) when none is left.
  std::deque<int32_t> passwordAnswers;

  struct PwdChangeCall {
    std::string registryKey;
    Handle parent;
    int32_t reserved1;
    int32_t reserved2;
  };
  std::vector<PwdChangeCall> pwdChangeCalls;
  std::vector<Handle> verifyCalls;
  struct SpiCall {
    uint32_t action;
    int32_t param;
    uint32_t winIni;
  };
  std::vector<SpiCall> spiCalls;
  int versionCalls = 0;
  std::vector<std::string> problems;

  std::u16string Command() const override { return command; }
  std::u16string AppPath() const override { return appPath; }
  // The user's folder for the settings, where one is set (an installed copy).
  std::u16string settingsFolder;
  std::u16string SettingsFolder() const override { return settingsFolder.empty() ? appPath : settingsFolder; }
  double SecondsSinceMidnight() const override { return secondsSinceMidnight; }
  int32_t GetVersionExA(OSVERSIONINFOA& info) override;
  int32_t PwdChangePasswordA(const std::string& registryKey, Handle parent, int32_t reserved1,
                             int32_t reserved2) override;
  int32_t VerifyScreenSavePwd(Handle hwnd) override;
  int32_t SystemParametersInfoA(uint32_t action, int32_t param, void* pv,
                                uint32_t winIni) override;
  void ReportProblem(const std::string& text) override { problems.push_back(text); }
};

}  // namespace platform::fake
