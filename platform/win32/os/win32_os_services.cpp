/*
 * Answers the program's operating-system questions through Win32, turning wide text into the
 * UTF-16 or ANSI strings its callers take. The constructor cuts the command line down to its
 * arguments once. The folder queries share Folders(), which chooses the set at the first call and
 * hands out the stored one afterwards. The time, version and parameter queries ask Windows anew at
 * each call.
 */
#include "platform/win32/os/win32_os_services.h"

#include <cstdio>

#include "platform/text/ansi_text.h"
#include "platform/files.h"
#include "platform/win32/os/win32_user_folders.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {

// For "C:\a b\prog.exe" /s the search finds the closing quote, so the blank inside the path does
// not end the name, and the result is /s. A quote that is never closed takes the whole line and
// leaves an empty text.
std::u16string ArgumentText(std::u16string_view line) {
  std::size_t pos = 0;
  if (!line.empty() && line[0] == u'"') {
    const std::size_t close = line.find(u'"', 1);
    pos = close == std::u16string_view::npos ? line.size() : close + 1;
  } else {
    while (pos < line.size() && line[pos] != u' ' && line[pos] != u'\t') ++pos;
  }
  while (pos < line.size() && (line[pos] == u' ' || line[pos] == u'\t')) ++pos;
  return std::u16string(line.substr(pos));
}

Win32OsServices::Win32OsServices() {
  const wchar_t* line = GetCommandLineW();
  const std::wstring_view wide(line ? line : L"");
  command_ = ArgumentText(std::u16string(wide.begin(), wide.end()));
}

std::u16string Win32OsServices::AppPath() const { return FromFsPath(ExecutableFolder()); }

const FileFolders& Win32OsServices::Folders() const {
  if (!folders_) folders_ = ChooseFileFolders(ExecutableFolder(), KnownAppDataFolders());
  return *folders_;
}

std::u16string Win32OsServices::SettingsFolder() const { return FromFsPath(Folders().settings); }
std::u16string Win32OsServices::TemporaryFolder() const { return FromFsPath(Folders().temporary); }

double Win32OsServices::SecondsSinceMidnight() const {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  // Local time, so 01:02:03.500 gives 3723.5; the value starts again from 0 at midnight.
  return now.wHour * 3600.0 + now.wMinute * 60.0 + now.wSecond + now.wMilliseconds / 1000.0;
}

int32_t Win32OsServices::GetVersionExA(OSVERSIONINFOA& info) {
  // The caller sets the size first; with any other size the call returns 0 and writes nothing.
  if (info.dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) return 0;
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  const BOOL ok = ::GetVersionExW(&version);
#pragma GCC diagnostic pop
  if (!ok) return 0;
  info.dwMajorVersion = version.dwMajorVersion;
  info.dwMinorVersion = version.dwMinorVersion;
  info.dwBuildNumber = version.dwBuildNumber;
  info.dwPlatformId = version.dwPlatformId;
  const std::string csd =
      ToAnsi(std::u16string(version.szCSDVersion, version.szCSDVersion + wcsnlen(version.szCSDVersion, 128)));
  info.szCSDVersion.fill('\0');
  // At most one byte less than the array is copied, so the zero fill above always ends the text.
  csd.copy(info.szCSDVersion.data(), info.szCSDVersion.size() - 1);
  return ok ? 1 : 0;
}

// The password services belong to the 9x family, which runs no 64-bit program.
int32_t Win32OsServices::PwdChangePasswordA(const std::string&, Handle, int32_t, int32_t) { return 0; }
int32_t Win32OsServices::VerifyScreenSavePwd(Handle) { return 1; }

int32_t Win32OsServices::SystemParametersInfoA(uint32_t action, int32_t param, void* pv,
                                               uint32_t winIni) {
  return ::SystemParametersInfoW(action, static_cast<UINT>(param), pv, winIni) ? 1 : 0;
}

// The saver covers the screen: no message box, only the console and a debugger.
void Win32OsServices::ReportProblem(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  const std::u16string wide = FromUtf8(text + "\n");
  OutputDebugStringW(std::wstring(wide.begin(), wide.end()).c_str());
}

}  // namespace platform::win32
