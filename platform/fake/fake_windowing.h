#pragma once
// The test double of the window system: an in-memory screen, a manual clock,
// scripted input delivered by DoEvents, and recorded calls.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/windowing.h"

namespace platform::fake {

// Thrown by EndProgram, so that a test sees where the program ended.
struct ProgramEnded {};

class FakeWindowing;

class FakeSurfaceWindow : public SurfaceWindow {
 public:
  FakeSurfaceWindow(FakeWindowing& owner, Handle handle, WindowDefinition definition, WindowEvents events);
  ~FakeSurfaceWindow() override;

  Handle hWnd() const override { return handle_; }
  void SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) override;
  void Show() override;
  void Present(const Surface& image, int32_t x, int32_t y) override;
  bool LendFrame(Surface& surface, int32_t width, int32_t height, uint32_t fill) override;
  bool PresentStretch(const Surface& picture, uint64_t content, const PixelArea& source,
                      const PixelArea& target, StretchPrecision precision) override;

  bool Seen() override { return seen; }
  // Whether anybody can see the window, as the test sets it.
  bool seen = true;

  const WindowDefinition& Definition() const { return definition_; }
  WindowEvents& Events() { return events_; }
  bool Shown() const { return shown_; }
  Rect Bounds() const { return bounds_; }
  // What the window shows: the presented images composed at their positions.
  const Surface& Screen() const { return screen_; }
  int PresentCount() const { return presentCount_; }
  // The stretches the window drew itself, in order.
  struct Stretch {
    uint64_t content;
    PixelArea source;
    PixelArea target;
    StretchPrecision precision;
  };
  const std::vector<Stretch>& Stretches() const { return stretches_; }

 private:
  FakeWindowing& owner_;
  Handle handle_;
  WindowDefinition definition_;
  WindowEvents events_;
  bool shown_ = false;
  Rect bounds_;
  Surface screen_;
  Surface* lent_ = nullptr;  // the surface drawing into screen_
  int presentCount_ = 0;
  std::vector<Stretch> stretches_;
};

class FakeWindowing : public Windowing {
 public:
  FakeWindowing();
  ~FakeWindowing() override;

  // --- Settings of the fake screen ---
  int32_t screenWidth = 1024;
  int32_t screenHeight = 768;
  // The primary monitor; empty: the whole screen.
  Rect primaryMonitor{};
  float twipsPerPixelX = 15;
  float twipsPerPixelY = 15;
  // The desktop's pixels, as CaptureWindow(GetDesktopWindow()) gives them.
  Surface desktop;
  // The clock advances by this much at every DoEvents, so timers tick.
  uint64_t msPerDoEvents = 16;
  uint64_t nowMs = 0;
  // Called at every DoEvents, before queued input is delivered.
  std::function<void()> onDoEvents;
  Point cursorPos{0, 0};
  bool cursorPosFails = false;
  // Another instance holds the claim of ClaimInstance.
  bool instanceClaimedElsewhere = false;
  // Windows lend their screen to a surface of their size, as the X11 backend
  // lends its shared-memory frame.
  bool lendFrames = false;
  // Windows stretch pictures themselves, as the X11 backend does with RENDER.
  bool stretchesOnItsOwn = false;

  // --- Scripted input, delivered to the most recently created window ---
  void QueueKey(int16_t keyCode, int16_t shift = 0);
  void QueueMouseDown(int16_t button, float x, float y);
  void QueueMouseMove(float x, float y);

  // --- Windows of other programs ---
  Handle AddForeignWindow(const std::u16string& title, Rect rect, bool topLevel = true, bool visible = true);
  void DestroyWindow(Handle hwnd);

  // --- Observations ---
  FakeSurfaceWindow* Window(Handle hwnd) const;
  FakeSurfaceWindow* LastWindow() const { return last_; }
  int doEventsCount = 0;
  int32_t cursorCount = 0;
  std::vector<int32_t> showCursorArgs;
  std::vector<std::string> calls;  // e.g. "SetWindowPos 4097 -1 0 0 0 0 19"
  std::map<Handle, Handle> parents;
  std::map<Handle, int32_t> styles;
  std::vector<std::pair<Rect, Rect>> animations;  // DrawAnimatedRects from, to

  // --- Windowing ---
  int32_t ScreenWidthPx() const override { return screenWidth; }
  int32_t ScreenHeightPx() const override { return screenHeight; }
  float TwipsPerPixelX() const override { return twipsPerPixelX; }
  float TwipsPerPixelY() const override { return twipsPerPixelY; }
  Rect PrimaryMonitorPx() const override;
  std::unique_ptr<SurfaceWindow> CreateSurfaceWindow(const WindowDefinition& definition,
                                                     WindowEvents events) override;
  bool ClaimInstance() override;
  Handle FindWindowA(const std::u16string& title) override;
  Handle GetDesktopWindow() override { return kDesktop; }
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

 private:
  friend class FakeSurfaceWindow;
  static constexpr Handle kDesktop = 0x10;
  struct ForeignWindow {
    std::u16string title;
    Rect rect;
    bool topLevel = true;
    bool visible = true;
  };
  struct Input {
    enum class Kind { Key, MouseDown, MouseMove } kind;
    int16_t code;
    int16_t shift;
    float x;
    float y;
  };
  void Deliver(const Input& input);

  Handle nextHandle_ = 0x1001;
  std::map<Handle, ForeignWindow> foreign_;
  std::map<Handle, FakeSurfaceWindow*> own_;
  FakeSurfaceWindow* last_ = nullptr;
  std::deque<Input> input_;
  TimerQueue timers_;
};

}  // namespace platform::fake
