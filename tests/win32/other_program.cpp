// Another program beside a running saver, as a user or the system starts one.
//   other_program front <seconds>
//     waits for the saver's window "Zolen_Main" to show, then shows a window of
//     its own and brings it to the front; prints "front <1 or 0>" (whether it
//     is the foreground window then) and stays <seconds> before it ends.
//   other_program syscommand <code> <parameter>
//     posts WM_SYSCOMMAND with <code> (hexadecimal, as SC_CLOSE F060) and
//     <parameter> (its lParam, as 2 for SC_MONITORPOWER's "off") to the saver's
//     window; prints "posted <1 or 0>".
#include "platform/win32/windows_api.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/win32/message_pump.h"

namespace {

using testing_support::Pump;

constexpr DWORD kSaverWaitMs = 30000;

HWND WaitForSaver() {
  const DWORD until = GetTickCount() + kSaverWaitMs;
  while (static_cast<LONG>(until - GetTickCount()) > 0) {
    const HWND saver = FindWindowW(nullptr, L"Zolen_Main");
    if (saver && IsWindowVisible(saver)) return saver;
    Sleep(20);
  }
  return nullptr;
}

int ComeToTheFront(DWORD ms) {
  if (!WaitForSaver()) return 3;
  HWND own = CreateWindowExW(0, L"STATIC", L"Zolen test: another program", WS_POPUP | WS_VISIBLE, 20, 20, 200,
                             100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!own) return 4;
  SetForegroundWindow(own);
  Pump(100);
  std::printf("front %d\n", GetForegroundWindow() == own ? 1 : 0);
  std::fflush(stdout);
  Pump(ms);
  DestroyWindow(own);
  return 0;
}

int PostSystemCommand(WPARAM code, LPARAM parameter) {
  const HWND saver = WaitForSaver();
  if (!saver) return 3;
  std::printf("posted %d\n", PostMessageW(saver, WM_SYSCOMMAND, code, parameter) ? 1 : 0);
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "front" && argc == 3) return ComeToTheFront(static_cast<DWORD>(std::atof(argv[2]) * 1000));
  if (mode == "syscommand" && argc == 4)
    return PostSystemCommand(std::strtoul(argv[2], nullptr, 16), std::strtol(argv[3], nullptr, 10));
  return 2;
}
