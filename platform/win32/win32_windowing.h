#pragma once
// The window system on Windows: the program's windows, input, timers and event
// processing, and the window calls on any window of the desktop.
#include <cstdint>
#include <vector>

#include "platform/runtime/present_pacer.h"
#include "platform/windowing.h"
#include "platform/win32/win32_virtual_screen.h"
#include "platform/win32/windows_api.h"

namespace platform::win32 {

class Win32SurfaceWindow;

class Win32Windowing : public Windowing {
 public:
  // `metrics` gives the screen's geometry (GetSystemMetrics but in tests).
  explicit Win32Windowing(SystemMetrics metrics = ::GetSystemMetrics);
  ~Win32Windowing() override;
  Win32Windowing(const Win32Windowing&) = delete;
  Win32Windowing& operator=(const Win32Windowing&) = delete;

  int32_t ScreenWidthPx() const override;
  int32_t ScreenHeightPx() const override;
  float TwipsPerPixelX() const override;
  float TwipsPerPixelY() const override;
  Rect PrimaryMonitorPx() const override;
  std::unique_ptr<SurfaceWindow> CreateSurfaceWindow(const WindowDefinition& definition,
                                                     WindowEvents events) override;
  bool ClaimInstance() override;
  Handle FindWindowA(const std::u16string& title) override;
  Handle GetDesktopWindow() override;
  int32_t IsWindow(Handle hwnd) override;
  int32_t IsWindowVisible(Handle hwnd) override;
  int32_t GetWindowRect(Handle hwnd, Rect& rect) override;
  int32_t GetWindowLongA(Handle hwnd, int32_t index) override;
  int32_t SetWindowLongA(Handle hwnd, int32_t index, int32_t value) override;
  Handle SetParent(Handle child, Handle parent) override;
  int32_t SetWindowPos(Handle hwnd, Handle after, int32_t x, int32_t y, int32_t cx, int32_t cy,
                       uint32_t flags) override;
  int32_t PostMessageA(Handle hwnd, uint32_t msg, int32_t wParam, int32_t lParam) override;
  int32_t DrawAnimatedRects(Handle hwnd, int32_t idAni, const Rect& from, const Rect& to) override;
  int32_t ShowWindow(Handle hwnd, int32_t cmdShow) override;
  int32_t SetForegroundWindow(Handle hwnd) override;
  int32_t ShowCursor(int32_t show) override;
  int32_t GetCursorPos(Point& point) override;
  bool CaptureWindow(Handle hwnd, Surface& image) override;
  void DoEvents() override;
  void WaitEvents(int32_t maxMs) override;
  TimerQueue& Timers() override { return timers_; }
  [[noreturn]] void EndProgram() override;

  // --- For the program's windows ---
  HINSTANCE instance() const { return instance_; }
  // The rectangle the saver covers; ScreenWidthPx and ScreenHeightPx are its size.
  VirtualScreen virtualScreen() const { return ReadVirtualScreen(metrics_); }
  // Waits for the display's next refresh after a present.
  void PaceAfterPresent();
  void Register(Win32SurfaceWindow& window);
  void Unregister(Win32SurfaceWindow& window);
  // Dialog windows whose keyboard (Tab, Esc, the arrows in their controls) the
  // dialog manager handles.
  void AddKeyboardDialog(HWND dialog);
  void RemoveKeyboardDialog(HWND dialog);

 private:
  // Windows whose host went away without destroying them (a host of another
  // process may go without its children being told at once).
  void CheckHosts();

  SystemMetrics metrics_;
  HINSTANCE instance_;
  HANDLE instanceClaim_ = nullptr;
  int dotsPerInchX_;
  int dotsPerInchY_;
  PresentPacer pacer_;
  std::vector<Win32SurfaceWindow*> windows_;
  std::vector<HWND> keyboardDialogs_;
  TimerQueue timers_;
};

}  // namespace platform::win32
