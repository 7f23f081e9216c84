#pragma once
// The window system on X11: the program's windows, input, timers and event
// processing, and the window calls on any window of the display.
#include <X11/Xlib.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/runtime/present_pacer.h"
#include "platform/windowing.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_monitor_power.h"
#include "platform/posix/posix_end_signals.h"

namespace platform::x11 {

class X11SurfaceWindow;

class X11Windowing : public Windowing {
 public:
  explicit X11Windowing(Connection connection);
  ~X11Windowing() override;
  X11Windowing(const X11Windowing&) = delete;
  X11Windowing& operator=(const X11Windowing&) = delete;

  int32_t ScreenWidthPx() const override { return connection_.widthPx; }
  int32_t ScreenHeightPx() const override { return connection_.heightPx; }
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
  const Connection& connection() const { return connection_; }
  PresentPacer& pacer() { return pacer_; }
  GC gc() const { return gc_; }
  bool CursorHidden() const { return cursorCount_ < 0; }
  Cursor InvisibleCursor() const { return invisibleCursor_; }
  // XScreenSaver's window, where the saver is drawn into it, is mapped.
  bool HostShown() const { return hostShown_; }
  bool MonitorsOn() { return monitorPower_.On(); }
  void Register(X11SurfaceWindow& window);
  void Unregister(X11SurfaceWindow& window);

 private:
  X11SurfaceWindow* Own(Window window) const;
  // An event of one of our windows, or the going of a host of one.
  bool Concerns(const XEvent& event) const;
  void Dispatch(const XEvent& event);
  void RunQueuedCloses();
  bool IsScreenChange(const XEvent& event) const;
  bool IsHostResize(const XEvent& event) const;
  bool IsHostMapping(const XEvent& event) const;
  // The screen (or XScreenSaver's window) changed size: the saver windows follow it.
  void ScreenChanged(const XEvent& event);
  // A signal asked the program to end: the windows that can close are asked
  // to; without one the program ends at once.
  void ServeEndSignals();
  std::vector<Window> OpenWindows() const;
  // The connection to the server is lost.
  void ServerGone();
  static int ToolkitEvent(void* event, void* self);
  static Bool IsOurs(Display* display, XEvent* event, XPointer self);
  static void EndSignalReadable(int fd, void* self);

  Connection connection_;
  posix::EndSignals endSignals_;
  PresentPacer pacer_;
  GC gc_;
  Cursor invisibleCursor_;
  std::map<Window, X11SurfaceWindow*> windows_;
  std::vector<Window> queuedCloses_;
  // Owns the instance selection once the claim is taken.
  Window claimWindow_ = 0;
  int32_t cursorCount_ = 0;
  TimerQueue timers_;
  MonitorPower monitorPower_;
  bool hostShown_ = true;
};

}  // namespace platform::x11
