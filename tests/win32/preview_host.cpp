// A host window for the preview, as the screen-saver control panel makes one.
//   preview_host host <width> <height> <seconds>
//     shows a host window, prints "host <handle>", and after <seconds> prints
//     the host's child windows ("child <title> <visible> <x> <y> <width>
//     <height>", client coordinates), destroys the host and ends.
//   preview_host inside <width> <height> <seconds>
//     the same host, with the program's preview run in this process through
//     the real backend (so that its pixels show); after the host is destroyed
//     it ends with status 0 when the preview went with it, 3 when not.
#include "platform/win32/windows_api.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/text/ansi_text.h"
#include "platform/forms.h"
#include "platform/graphics/gdi.h"
#include "platform/runtime/random.h"
#include "platform/system.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/os/win32_os_services.h"
#include "app/start_program.h"
#include "tests/win32/message_pump.h"

namespace {

using testing_support::Pump;

constexpr COLORREF kHostColour = 0x0000C000;  // green

LRESULT CALLBACK HostProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND MakeHost(int width, int height) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = HostProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = CreateSolidBrush(kHostColour);
  windowClass.lpszClassName = L"ZolenTestHost";
  RegisterClassW(&windowClass);
  HWND host = CreateWindowExW(0, L"ZolenTestHost", L"Zolen test host", WS_POPUP | WS_VISIBLE, 40, 30,
                              width, height, nullptr, nullptr, windowClass.hInstance, nullptr);
  UpdateWindow(host);
  return host;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM host) {
  wchar_t title[256] = {};
  GetWindowTextW(child, title, 256);
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, reinterpret_cast<HWND>(host), reinterpret_cast<POINT*>(&r), 2);
  std::string narrow;
  for (const wchar_t* c = title; *c; ++c) narrow += *c < 0x80 ? static_cast<char>(*c) : '?';
  std::printf("child %s|%d %ld %ld %ld %ld\n", narrow.c_str(), IsWindowVisible(child) ? 1 : 0, r.left, r.top,
              r.right - r.left, r.bottom - r.top);
  return TRUE;
}

// The program's own services, with the preview's command line.
class PreviewCommand : public platform::win32::Win32OsServices {
 public:
  explicit PreviewCommand(std::u16string command) : command_(std::move(command)) {}
  std::u16string Command() const override { return command_; }

 private:
  std::u16string command_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const std::string mode = argv[1];
  const int width = std::atoi(argv[2]);
  const int height = std::atoi(argv[3]);
  const DWORD ms = static_cast<DWORD>(std::atof(argv[4]) * 1000);
  HWND host = MakeHost(width, height);
  const long handle = static_cast<long>(reinterpret_cast<intptr_t>(host));
  std::printf("host %ld\n", handle);
  std::fflush(stdout);
  if (mode == "host") {
    Pump(ms);
    EnumChildWindows(host, PrintChild, reinterpret_cast<LPARAM>(host));
    std::fflush(stdout);
    DestroyWindow(host);
    Pump(500);
    return 0;
  }
  if (mode != "inside") return 2;
  platform::Backend backend = platform::win32::OpenBackend();
  backend.os = std::make_unique<PreviewCommand>(u"/p " + platform::FromUtf8(std::to_string(handle)));
  std::unique_ptr<platform::OsServices>& os = backend.os;
  std::unique_ptr<platform::Windowing>& ui = backend.ui;
  std::unique_ptr<platform::Multimedia>& media = backend.media;
  std::unique_ptr<platform::DialogToolkit>& dialogs = backend.dialogs;
  platform::Gdi gdi;
  platform::Random random([&os] { return os->SecondsSinceMidnight(); });
  platform::System sys{*ui, *os, *media, gdi, random, *dialogs};
  platform::Forms forms;
  Zolen_B::Main(sys, forms);
  const DWORD until = GetTickCount() + ms;
  while (static_cast<LONG>(until - GetTickCount()) > 0) ui->WaitEvents(20);
  EnumChildWindows(host, PrintChild, reinterpret_cast<LPARAM>(host));
  std::fflush(stdout);
  DestroyWindow(host);
  for (int i = 0; i < 50 && !forms.DropUnloaded(); ++i) ui->WaitEvents(20);
  return forms.DropUnloaded() ? 0 : 3;
}
