/*
 * Simulates a window system in memory, with one owner object holding the clock, the input queue
 * and the tables of handles. Each surface window enters itself in the owner's table when built and
 * leaves it when destroyed, so the owner must outlive its windows. Handle lookups consult that
 * table, the table of foreign windows and the fixed desktop handle. Control runs through DoEvents:
 * it advances the clock, runs the test's hook, hands queued input to the newest window's handlers
 * and then fires due timers.
 */
#include "platform/fake/fake_windowing.h"

#include <algorithm>

namespace platform::fake {

FakeSurfaceWindow::FakeSurfaceWindow(FakeWindowing& owner, Handle handle, WindowDefinition definition,
                                     WindowEvents events)
    : owner_(owner), handle_(handle), definition_(std::move(definition)), events_(std::move(events)) {
  owner_.own_[handle_] = this;
}

FakeSurfaceWindow::~FakeSurfaceWindow() {
  // The borrowing surface draws into the memory of screen_, which goes away with this window, so
  // the loan has to end first.
  if (lent_) lent_->detach();
  owner_.own_.erase(handle_);
  // No earlier window takes over: input delivered from here on is dropped until another window is
  // created.
  if (owner_.last_ == this) owner_.last_ = nullptr;
}

void FakeSurfaceWindow::SetBounds(int32_t x, int32_t y, int32_t width, int32_t height) {
  bounds_ = {x, y, x + width, y + height};
  // A mere move keeps the pixels. A new size ends the loan before the resize, because the borrower
  // holds a pointer into the old pixel memory.
  if (screen_.width() != width || screen_.height() != height) {
    if (lent_) lent_->detach();
    screen_.resize(std::max(width, 0), std::max(height, 0), ToPixel(definition_.background));
  }
}

void FakeSurfaceWindow::Show() { shown_ = true; }

void FakeSurfaceWindow::Present(const Surface& image, int32_t x, int32_t y) {
  ++presentCount_;
  // A lent surface shares its pixels with screen_, so there is nothing to copy and the position is
  // ignored. The present has already been counted.
  if (&image == lent_) return;  // drawn in place
  BlockTransfer(screen_, x, y, image.width(), image.height(), image, 0, 0);
}

bool FakeSurfaceWindow::PresentStretch(const Surface& picture, uint64_t content,
                                       const PixelArea& source, const PixelArea& target,
                                       StretchPrecision precision) {
  // A refusal comes before the counter and the record, so it leaves no trace in either.
  if (!owner_.stretchesOnItsOwn) return false;
  ++presentCount_;
  stretches_.push_back({content, source, target, precision});
  StretchTransfer(screen_, target.x, target.y, target.width, target.height, picture, source.x,
                  source.y, source.width, source.height);
  return true;
}

bool FakeSurfaceWindow::LendFrame(Surface& surface, int32_t width, int32_t height, uint32_t fill) {
  // The borrower gets the whole screen from its first row on, so the sizes must match exactly and
  // there must be at least one pixel.
  if (!owner_.lendFrames || width != screen_.width() || height != screen_.height() ||
      screen_.empty())
    return false;
  if (lent_ && lent_ != &surface) lent_->detach();
  // The callback clears lent_ only while it still names this surface, so a late release cannot
  // cancel a loan made to another one. Setting lent_ after adopt also keeps the new loan if the
  // callback of an earlier one runs inside adopt.
  surface.adopt(screen_.row(0), width, height, [this, &surface] {
    if (lent_ == &surface) lent_ = nullptr;
  });
  lent_ = &surface;
  screen_.clear(fill);
  return true;
}

// The timers read nowMs at each query, so a test that changes nowMs moves them too.
FakeWindowing::FakeWindowing() : timers_([this] { return nowMs; }) {}
FakeWindowing::~FakeWindowing() = default;

void FakeWindowing::QueueKey(int16_t keyCode, int16_t shift) {
  input_.push_back({Input::Kind::Key, keyCode, shift, 0, 0});
}
void FakeWindowing::QueueMouseDown(int16_t button, float x, float y) {
  input_.push_back({Input::Kind::MouseDown, button, 0, x, y});
}
void FakeWindowing::QueueMouseMove(float x, float y) {
  input_.push_back({Input::Kind::MouseMove, 0, 0, x, y});
}

Handle FakeWindowing::AddForeignWindow(const std::u16string& title, Rect rect, bool topLevel, bool visible) {
  // Foreign and own windows draw from the same counter, so their handles don't collide.
  Handle h = nextHandle_++;
  foreign_[h] = {title, rect, topLevel, visible};
  return h;
}

void FakeWindowing::DestroyWindow(Handle hwnd) {
  // The window is erased before its children are told, so a destroyed handler that asks IsWindow
  // about the parent gets 0. Only direct children are notified, and their objects stay alive with
  // their owners.
  foreign_.erase(hwnd);
  for (auto& [child, parent] : parents) {
    if (parent != hwnd) continue;
    if (FakeSurfaceWindow* w = Window(child); w && w->Events().destroyed) w->Events().destroyed();
  }
}

bool FakeWindowing::ClaimInstance() {
  calls.push_back("ClaimInstance");
  return !instanceClaimedElsewhere;
}

FakeSurfaceWindow* FakeWindowing::Window(Handle hwnd) const {
  auto it = own_.find(hwnd);
  return it == own_.end() ? nullptr : it->second;
}

std::unique_ptr<SurfaceWindow> FakeWindowing::CreateSurfaceWindow(const WindowDefinition& definition,
                                                                  WindowEvents events) {
  auto window = std::make_unique<FakeSurfaceWindow>(*this, nextHandle_++, definition, std::move(events));
  // The caller owns the window; last_ is a plain pointer that the window's destructor resets.
  last_ = window.get();
  calls.push_back("CreateSurfaceWindow");
  return window;
}

Handle FakeWindowing::FindWindowA(const std::u16string& title) {
  calls.push_back("FindWindowA");
  // Foreign windows win over own ones with the same title, and within a table the lowest handle
  // wins. Own windows with an entry in parents are skipped, as they count as children.
  for (const auto& [h, w] : foreign_)
    if (w.topLevel && w.title == title) return h;
  for (const auto& [h, w] : own_)
    if (!parents.contains(h) && w->Definition().title == title) return h;
  return 0;
}

int32_t FakeWindowing::IsWindow(Handle hwnd) {
  return hwnd == kDesktop || foreign_.contains(hwnd) || own_.contains(hwnd) ? 1 : 0;
}

int32_t FakeWindowing::IsWindowVisible(Handle hwnd) {
  if (auto it = foreign_.find(hwnd); it != foreign_.end()) return it->second.visible ? 1 : 0;
  // Own windows count as visible even before Show.
  return IsWindow(hwnd);
}

int32_t FakeWindowing::GetWindowRect(Handle hwnd, Rect& rect) {
  if (auto it = foreign_.find(hwnd); it != foreign_.end()) {
    rect = it->second.rect;
    return 1;
  }
  if (FakeSurfaceWindow* w = Window(hwnd)) {
    rect = w->Bounds();
    return 1;
  }
  if (hwnd == kDesktop) {
    rect = {0, 0, screenWidth, screenHeight};
    return 1;
  }
  return 0;
}

int32_t FakeWindowing::GetWindowLongA(Handle hwnd, int32_t index) {
  if (index != GWL_STYLE || !IsWindow(hwnd)) return 0;
  // A window whose style was never set reads as 0, the same result as for an unknown window or
  // another index.
  return styles[hwnd];
}

int32_t FakeWindowing::SetWindowLongA(Handle hwnd, int32_t index, int32_t value) {
  if (index != GWL_STYLE || !IsWindow(hwnd)) return 0;
  int32_t previous = styles[hwnd];
  styles[hwnd] = value;
  return previous;
}

Handle FakeWindowing::SetParent(Handle child, Handle parent) {
  calls.push_back("SetParent " + std::to_string(child) + " " + std::to_string(parent));
  if (!IsWindow(child) || !IsWindow(parent)) return 0;
  // A child without a recorded parent reports the desktop, so 0 is left to mean failure. The new
  // entry also hides the child from FindWindowA and lets DestroyWindow reach it.
  Handle previous = parents.contains(child) ? parents[child] : kDesktop;
  parents[child] = parent;
  return previous;
}

int32_t FakeWindowing::SetWindowPos(Handle hwnd, Handle after, int32_t x, int32_t y, int32_t cx,
                                    int32_t cy, uint32_t flags) {
  // The request is recorded even for an unknown window, and the window's bounds stay as they were.
  calls.push_back("SetWindowPos " + std::to_string(hwnd) + " " + std::to_string(after) + " " +
                  std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(cx) + " " +
                  std::to_string(cy) + " " + std::to_string(flags));
  return IsWindow(hwnd);
}

int32_t FakeWindowing::PostMessageA(Handle hwnd, uint32_t msg, int32_t wParam, int32_t lParam) {
  calls.push_back("PostMessageA " + std::to_string(hwnd) + " " + std::to_string(msg) + " " +
                  std::to_string(wParam) + " " + std::to_string(lParam));
  return IsWindow(hwnd);
}

int32_t FakeWindowing::DrawAnimatedRects(Handle, int32_t idAni, const Rect& from, const Rect& to) {
  if (idAni != IDANI_CAPTION) return 0;
  animations.emplace_back(from, to);
  return 1;
}

Rect FakeWindowing::PrimaryMonitorPx() const {
  return primaryMonitor == Rect{} ? Rect{0, 0, screenWidth, screenHeight} : primaryMonitor;
}

int32_t FakeWindowing::ShowWindow(Handle hwnd, int32_t cmdShow) {
  calls.push_back("ShowWindow " + std::to_string(hwnd) + " " + std::to_string(cmdShow));
  return IsWindow(hwnd);
}

int32_t FakeWindowing::SetForegroundWindow(Handle hwnd) {
  calls.push_back("SetForegroundWindow " + std::to_string(hwnd));
  return IsWindow(hwnd);
}

int32_t FakeWindowing::ShowCursor(int32_t show) {
  showCursorArgs.push_back(show);
  // The count starts at 0, so a first hide returns -1 and a following show returns 0.
  cursorCount += show != 0 ? 1 : -1;
  return cursorCount;
}

int32_t FakeWindowing::GetCursorPos(Point& point) {
  if (cursorPosFails) return 0;
  point = cursorPos;
  return 1;
}

bool FakeWindowing::CaptureWindow(Handle hwnd, Surface& image) {
  if (hwnd != kDesktop) return false;
  image = desktop;
  return true;
}

void FakeWindowing::Deliver(const Input& input) {
  if (!last_) return;
  WindowEvents& events = last_->Events();
  switch (input.kind) {
    case Input::Kind::Key:
      if (events.keyDown) events.keyDown(input.code, input.shift);
      break;
    case Input::Kind::MouseDown:
      if (events.mouseDown) events.mouseDown(input.code, input.shift, input.x, input.y);
      break;
    case Input::Kind::MouseMove:
      if (events.mouseMove) events.mouseMove(0, 0, input.x, input.y);
      break;
  }
}

void FakeWindowing::DoEvents() {
  ++doEventsCount;
  nowMs += msPerDoEvents;
  if (onDoEvents) onDoEvents();
  while (!input_.empty()) {
    Input next = input_.front();
    // The entry is copied and removed before delivery, so a handler that calls DoEvents again does
    // not receive the same input twice.
    input_.pop_front();
    Deliver(next);
  }
  timers_.FireDue();
}

void FakeWindowing::WaitEvents(int32_t maxMs) {
  int64_t due = timers_.MsUntilNextDue();
  uint64_t wait = static_cast<uint64_t>(maxMs);
  // A negative due time leaves the wait at maxMs. With maxMs 100, a timer due in 40 and no input,
  // the clock moves 40 here and another 16 in DoEvents by default, 56 in all. Queued input skips
  // the wait, leaving just the 16.
  if (due >= 0 && static_cast<uint64_t>(due) < wait) wait = static_cast<uint64_t>(due);
  if (input_.empty()) nowMs += wait;
  DoEvents();
}

void FakeWindowing::EndProgram() {
  calls.push_back("EndProgram");
  // The exception unwinds to the test, which keeps the promise not to return without ending the
  // test process.
  throw ProgramEnded{};
}

}  // namespace platform::fake
