#pragma once
// The window system of the saver on Wayland: its windows as overlays on every
// output (fullscreen toplevels where the layer shell is missing, which must
// keep the keyboard's focus), the seat's input, timers and event processing. The window calls on
// other programs' windows find none: a Wayland client sees no other windows.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "platform/posix/posix_end_signals.h"
#include "platform/posix/posix_instance_lock.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_keyboard_hold.h"
#include "platform/wayland/wayland_output_plan.h"
#include "platform/wayland/wayland_seats.h"
#include "platform/windowing.h"

namespace platform::wayland {

class WaylandSurfaceWindow;

class WaylandWindowing : public Windowing, private InputSink {
 public:
  explicit WaylandWindowing(std::shared_ptr<Connection> connection);
  ~WaylandWindowing() override;
  WaylandWindowing(const WaylandWindowing&) = delete;
  WaylandWindowing& operator=(const WaylandWindowing&) = delete;

  // The largest output's size: the picture every output shows, scaled to its own.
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
  // The desktop where the compositor offers a screen copy: every output is
  // copied, `image` gets the largest one's, and each output shows its own as
  // a window's first frame.
  bool CaptureWindow(Handle hwnd, Surface& image) override;
  void DoEvents() override;
  void WaitEvents(int32_t maxMs) override;
  TimerQueue& Timers() override { return timers_; }
  [[noreturn]] void EndProgram() override;

  // --- For the program's windows ---
  Connection& connection() { return *connection_; }
  void Unregister(WaylandSurfaceWindow& window);
  // Serves the compositor until every overlay of `window` has its first size.
  void AwaitConfigure(WaylandSurfaceWindow& window);
  // Serves the compositor until the frames `window` committed last have been
  // shown (at most a few refreshes): presents keep to the outputs' pace.
  void AwaitFrames(WaylandSurfaceWindow& window);
  // A window's surface has committed a frame.
  void FrameCommitted();
  // The desktop copied from `output` for a window's first frame; null for none.
  const Surface* DesktopOf(const Output& output) const;
  // A frame after the first is shown: the copies go.
  void ForgetDesktop() { desktop_.clear(); }

 private:
  struct QueuedInput {
    enum class Kind { Key, Button, Motion, Gone } kind;
    Handle window;
    int16_t code;  // key code, button or buttons held
    int16_t shift;
    float x;
    float y;
  };

  // The picture's size from the outputs there are now.
  void MeasurePicture();
  WaylandSurfaceWindow* Own(Handle hwnd) const;
  void KeyDown(wl_surface* surface, int16_t keyCode, int16_t shift) override;
  void ButtonDown(wl_surface* surface, int16_t button, int16_t shift, double x, double y) override;
  void Motion(wl_surface* surface, int16_t buttons, int16_t shift, double x, double y) override;
  void KeyboardEntered(const void* keyboard, wl_surface* surface) override;
  void KeyboardLeft(const void* keyboard) override;
  void KeyboardGone(const void* keyboard) override;
  bool IsOwnSurface(wl_surface* surface) const;
  void QueuePointer(QueuedInput::Kind kind, wl_surface* surface, int16_t code, int16_t shift,
                    double x, double y);
  // The window and picture pixel of a position on one of its overlays.
  WaylandSurfaceWindow* WindowAt(wl_surface* surface, double x, double y, float& pictureX,
                                 float& pictureY);
  void OutputChanged(Output& output);
  void OutputGoing(Output& output);
  // Reads what the compositor sent; a lost connection takes every window with it.
  void Pump(int timeoutMs);
  // Serves the compositor while `waiting` holds for `window`, at most `timeoutMs`.
  void ServeWhile(WaylandSurfaceWindow& window, int timeoutMs,
                  bool (WaylandSurfaceWindow::*waiting)() const);
  void RunQueuedCloses();
  void ServeEndSignals();
  void ServeKeyboardHold();
  // Ends as the system ends the program: through the window's close request.
  void EndAsTheSystemDoes();
  void DeliverInput();

  std::shared_ptr<Connection> connection_;
  posix::EndSignals endSignals_;
  posix::InstanceLock instanceLock_;
  std::map<Handle, WaylandSurfaceWindow*> windows_;
  std::map<const Output*, Surface> desktop_;
  PictureSize picture_;  // the largest output's size
  Handle nextHandle_;
  std::deque<QueuedInput> input_;
  std::vector<Handle> queuedCloses_;
  bool connectionLost_ = false;
  int32_t cursorCount_ = 0;
  Point pointer_{};
  bool pointerKnown_ = false;
  TimerQueue timers_;
  // Only toplevels can lose the keyboard to another program.
  bool holdsByFocus_;
  KeyboardHold keyboardHold_;
};

}  // namespace platform::wayland
