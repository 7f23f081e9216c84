#pragma once
// What the logic asks of the window system. The X11, Wayland (the saver only),
// Win32 and fake backends implement it; window handles are 32-bit values (X
// window ids on X11, HWNDs, which Windows keeps within 32 bits, on Win32,
// numbers of the backend's own on Wayland).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/surface.h"
#include "platform/runtime/timers.h"
#include "platform/types.h"

namespace platform {

inline constexpr int32_t GWL_STYLE = -16;
inline constexpr int32_t WS_CHILD = 0x40000000;
inline constexpr uint32_t WM_CLOSE = 0x0010;
inline constexpr Handle HWND_TOPMOST = -1;
inline constexpr uint32_t SWP_NOSIZE = 0x1;
inline constexpr uint32_t SWP_NOMOVE = 0x2;
inline constexpr uint32_t SWP_NOACTIVATE = 0x10;
inline constexpr int32_t IDANI_CAPTION = 3;
inline constexpr int32_t SW_RESTORE = 9;

// Input as the logic sees it: key codes are Windows virtual-key codes, mouse
// positions are pixels of the window's client area. Mouse buttons: 1 left,
// 2 right, 4 middle.
struct WindowEvents {
  std::function<void(int16_t keyCode, int16_t shift)> keyDown;
  std::function<void(int16_t button, int16_t shift, float x, float y)> mouseDown;
  std::function<void(int16_t button, int16_t shift, float x, float y)> mouseMove;
  // The window was destroyed from outside the program (with its host window, or
  // by the window manager).
  std::function<void()> destroyed;
  // The system asks the window to close: the program is told to end (a signal,
  // the end of the session), or another client closes the window.
  std::function<void()> closeRequested;
};

enum class WindowKind {
  Saver,    // borderless, covers the screen, above every other window, holds
            // keyboard and pointer while shown
  Preview,  // borderless, becomes a child of a host window
};

struct WindowDefinition {
  std::u16string title;
  WindowKind kind = WindowKind::Saver;
  ColorRef background = 0;
};

// A top-level window that shows persistent images.
class SurfaceWindow {
 public:
  virtual ~SurfaceWindow() = default;
  virtual Handle hWnd() const = 0;
  // Position and size in pixels: of the parent for a child; for the saver of
  // the screen, whose top-left corner is (0, 0) (on Windows that of the virtual
  // screen, also where monitors lie left of or above the primary one).
  virtual void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  virtual void Show() = 0;
  // Shows `image` at (x, y) of the client area at once (paced to the display's
  // refresh). The window keeps showing it when it is exposed again.
  virtual void Present(const Surface& image, int32_t x, int32_t y) = 0;
  // Where the window system can stretch on its own, shows `source` of `picture`
  // stretched over `target` of the client area at once, as Present would show
  // StretchTransfer's result, to `precision` (paced like Present). `content`
  // names the picture's pixels: while it stays the same the picture is
  // unchanged, so that it can be kept where the window system stretches it.
  // The window keeps showing the frame when it is exposed again. False when it
  // cannot: nothing was shown.
  virtual bool PresentStretch(const Surface& picture, uint64_t content, const PixelArea& source,
                              const PixelArea& target, StretchPrecision precision) {
    (void)picture, (void)content, (void)source, (void)target, (void)precision;
    return false;
  }
  // Where it can, lets `surface` draw straight into the frame the window shows
  // (width x height, the window's own size), every pixel set to `fill`, so that
  // presenting it at (0, 0) copies nothing. The loan ends when the surface lets
  // go of those pixels; the window ends it (resizing, closing) by making the
  // surface keep a copy of its own. False leaves the surface as it was.
  virtual bool LendFrame(Surface& surface, int32_t width, int32_t height, uint32_t fill) {
    (void)surface, (void)width, (void)height, (void)fill;
    return false;
  }
  // False while nobody can see the window: it is covered or unmapped, every
  // monitor it is on is off, or the session is locked. A backend that has to
  // ask the system for part of it asks at most about once a second.
  virtual bool Seen() { return true; }
};

class Windowing {
 public:
  virtual ~Windowing() = default;

  // Screen size in pixels, the whole area the saver covers (on Windows the
  // virtual screen round every monitor; on Wayland the largest output, which
  // every output shows scaled to its own size); twips per pixel from the
  // display's resolution (15 at 96 dots per inch).
  virtual int32_t ScreenWidthPx() const = 0;
  virtual int32_t ScreenHeightPx() const = 0;
  virtual float TwipsPerPixelX() const = 0;
  virtual float TwipsPerPixelY() const = 0;
  // The primary monitor in screen pixels, the one the screen metrics describe
  // on a system whose monitors all lie in one screen.
  virtual Rect PrimaryMonitorPx() const = 0;

  // Creates the window hidden, already findable by its title.
  virtual std::unique_ptr<SurfaceWindow> CreateSurfaceWindow(const WindowDefinition& definition,
                                                             WindowEvents events) = 0;

  // Claims the display for this run's saver or dialog at once, before any
  // window shows; false when another instance holds it, even one whose window
  // is not open yet. The claim lasts until the program ends.
  virtual bool ClaimInstance() = 0;

  // Window calls with the meanings Windows documents.
  virtual Handle FindWindowA(const std::u16string& title) = 0;  // top-level only; 0 when none
  virtual Handle GetDesktopWindow() = 0;
  virtual int32_t IsWindow(Handle hwnd) = 0;
  virtual int32_t IsWindowVisible(Handle hwnd) = 0;
  virtual int32_t GetWindowRect(Handle hwnd, Rect& rect) = 0;
  virtual int32_t GetWindowLongA(Handle hwnd, int32_t index) = 0;
  virtual int32_t SetWindowLongA(Handle hwnd, int32_t index, int32_t value) = 0;
  virtual Handle SetParent(Handle child, Handle parent) = 0;
  virtual int32_t SetWindowPos(Handle hwnd, Handle after, int32_t x, int32_t y, int32_t cx,
                               int32_t cy, uint32_t flags) = 0;
  virtual int32_t PostMessageA(Handle hwnd, uint32_t msg, int32_t wParam, int32_t lParam) = 0;
  virtual int32_t DrawAnimatedRects(Handle hwnd, int32_t idAni, const Rect& from,
                                    const Rect& to) = 0;
  virtual int32_t ShowWindow(Handle hwnd, int32_t cmdShow) = 0;  // here only SW_RESTORE
  virtual int32_t SetForegroundWindow(Handle hwnd) = 0;
  virtual int32_t ShowCursor(int32_t show) = 0;
  virtual int32_t GetCursorPos(Point& point) = 0;

  // The pixels of a window (the desktop window: the whole screen) into `image`.
  virtual bool CaptureWindow(Handle hwnd, Surface& image) = 0;

  // Runs the handlers of queued input, paint and timer events, then returns.
  virtual void DoEvents() = 0;
  // Waits until an event arrives or a timer is due (at most `maxMs`), then
  // processes pending events.
  virtual void WaitEvents(int32_t maxMs) = 0;
  virtual TimerQueue& Timers() = 0;

  // Ends the program at once: no unload handler runs.
  [[noreturn]] virtual void EndProgram() = 0;
};

}  // namespace platform
