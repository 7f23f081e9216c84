// A window that asks for the settings dialog, as the display control panel's
// does, and what it sees of the dialog:
//   dialog_owner <x> <y> <width> <height> <seconds>
//     shows the window, prints "owner <handle>", then until <seconds> have
//     passed prints each change of what it sees: "enabled <0|1>" (the window
//     itself), "dialog <owner handle> <left> <top> <right> <bottom>" when a
//     window titled "Zolenの設定" shows, "gone" when it has gone.
#include "platform/win32/windows_api.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/win32/message_pump.h"

namespace {

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

std::string Seen(HWND owner) {
  std::string seen = "enabled " + std::to_string(IsWindowEnabled(owner) ? 1 : 0) + "\n";
  HWND dialog = FindWindowW(nullptr, L"Zolen\u306E\u8A2D\u5B9A");
  if (!dialog || !IsWindowVisible(dialog)) return seen + "gone\n";
  RECT r{};
  GetWindowRect(dialog, &r);
  const auto handle = reinterpret_cast<intptr_t>(GetWindow(dialog, GW_OWNER));
  return seen + "dialog " + std::to_string(handle) + " " + std::to_string(r.left) + " " + std::to_string(r.top) +
         " " + std::to_string(r.right) + " " + std::to_string(r.bottom) + "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) return 2;
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = OwnerProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = CreateSolidBrush(0x00C08000);
  windowClass.lpszClassName = L"ZolenTestOwner";
  RegisterClassW(&windowClass);
  HWND owner = CreateWindowExW(0, L"ZolenTestOwner", L"Zolen test owner", WS_POPUP | WS_VISIBLE, std::atoi(argv[1]),
                               std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), nullptr, nullptr,
                               windowClass.hInstance, nullptr);
  std::printf("owner %ld\n", static_cast<long>(reinterpret_cast<intptr_t>(owner)));
  std::fflush(stdout);
  std::string shown;
  const DWORD until = GetTickCount() + static_cast<DWORD>(std::atof(argv[5]) * 1000);
  while (static_cast<LONG>(until - GetTickCount()) > 0) {
    testing_support::Pump(20);
    if (const std::string seen = Seen(owner); seen != shown) {
      std::fputs(seen.c_str(), stdout);
      std::fflush(stdout);
      shown = seen;
    }
  }
  DestroyWindow(owner);
  return 0;
}
