// The settings dialog run in this process through the real backend, and after
// <ms> a WM_DPICHANGED for <dpi> dots per inch sent to it the way Windows sends
// it when the dialog moves to a monitor of that resolution (with the window
// rectangle Windows suggests: the size grown about the same centre):
//   dialog_dpi <dpi> <ms>
// prints "rescaled <left> <top> <right> <bottom>", the dialog's window after it.
// Settings come from this program's folder; the dialog ends as it always does.
#include "platform/win32/windows_api.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/serve_program.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/os/win32_os_services.h"

namespace {

UINT dotsPerInch = 96;

class DialogCommand : public platform::win32::Win32OsServices {
 public:
  std::u16string Command() const override { return u"/c"; }
};

void CALLBACK SendDpiChanged(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  HWND dialog = FindWindowW(nullptr, L"Zolen\u306E\u8A2D\u5B9A");
  RECT now{};
  if (!dialog || !GetWindowRect(dialog, &now)) {
    std::puts("no dialog");
    std::fflush(stdout);
    return;
  }
  const long width = (now.right - now.left) * static_cast<long>(dotsPerInch) / 96;
  const long height = (now.bottom - now.top) * static_cast<long>(dotsPerInch) / 96;
  const long centreX = (now.left + now.right) / 2, centreY = (now.top + now.bottom) / 2;
  RECT suggested{centreX - width / 2, centreY - height / 2, centreX - width / 2 + width, centreY - height / 2 + height};
  SendMessageW(dialog, WM_DPICHANGED, MAKEWPARAM(dotsPerInch, dotsPerInch), reinterpret_cast<LPARAM>(&suggested));
  GetWindowRect(dialog, &now);
  std::printf("rescaled %ld %ld %ld %ld\n", now.left, now.top, now.right, now.bottom);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return 2;
  dotsPerInch = static_cast<UINT>(std::atoi(argv[1]));
  SetTimer(nullptr, 0, static_cast<UINT>(std::atoi(argv[2])), SendDpiChanged);
  return ServeProgram(
      [] {
        platform::Backend backend = platform::win32::OpenBackend();
        backend.os = std::make_unique<DialogCommand>();
        return backend;
      },
      [](const std::string& message) { std::printf("failed: %s\n", message.c_str()); });
}
