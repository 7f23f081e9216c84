/*
 * Answers operating-system calls from settable fields and a queue, and records their arguments for
 * the test to inspect.
 */
#include "platform/fake/fake_os_services.h"

namespace platform::fake {

int32_t FakeOsServices::GetVersionExA(OSVERSIONINFOA& info) {
  ++versionCalls;
  // The caller must set the size first; otherwise the call is counted but nothing is filled in.
  if (info.dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return 0;
  info.dwPlatformId = platformId;
  info.dwMajorVersion = platformId == VER_PLATFORM_WIN32_NT ? 5 : 4;
  // The fields are filled even when the scripted result is 0.
  return versionResult;
}

int32_t FakeOsServices::PwdChangePasswordA(const std::string& registryKey, Handle parent,
                                           int32_t reserved1, int32_t reserved2) {
  pwdChangeCalls.push_back({registryKey, parent, reserved1, reserved2});
  return 0;
}

int32_t FakeOsServices::VerifyScreenSavePwd(Handle hwnd) {
  verifyCalls.push_back(hwnd);
  // With only 0 queued, the first call returns 0 and the next one 1.
  if (passwordAnswers.empty()) return 1;
  int32_t answer = passwordAnswers.front();
  passwordAnswers.pop_front();
  return answer;
}

int32_t FakeOsServices::SystemParametersInfoA(uint32_t action, int32_t param, void*,
                                              uint32_t winIni) {
  spiCalls.push_back({action, param, winIni});
  return 1;
}

}  // namespace platform::fake
