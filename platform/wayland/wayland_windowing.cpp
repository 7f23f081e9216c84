/*
 * Answers window calls in the Win32 manner with Wayland surfaces, and runs the event loop for
 * them. Compositor events read in Pump are only queued as input; DoEvents hands them to the
 * windows' handlers, fires timers and draws what is dirty. WaitEvents sleeps until the nearest
 * deadline and then does the same. Windows belong to their creator and are listed here by handle,
 * and since handlers may destroy them, the queues hold handles that are looked up again before
 * use. The program ends through EndProgram, which does not return.
 */
#include "platform/wayland/wayland_windowing.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>

#include "platform/failure.h"
#include "platform/graphics/twips_per_pixel.h"
#include "platform/runtime/monotonic_clock.h"
#include "platform/wayland/wayland_output_plan.h"
#include "platform/wayland/wayland_screen_copy.h"
#include "platform/wayland/wayland_surface_window.h"

namespace platform::wayland {

namespace {

// Outputs tell no resolution of their own: the usual 96 dots per inch.
constexpr int kDotsPerInch = 96;
constexpr Handle kDesktopWindow = 1;
// The program's windows count up from here, so they never meet the desktop's 1 or the 0 that means
// no window.
constexpr Handle kFirstWindow = 0x100;
// How long a present waits for the compositor to show the frame before, and a
// new window for its overlays' sizes: a hidden output sends no frame events.
constexpr int kFrameWaitMs = 100;
constexpr int kConfigureWaitMs = 2000;
// Counts per output: two outputs that do not answer hold CaptureWindow for about two seconds.
constexpr int kCopyWaitMs = 1000;

// One lock per compositor and user: its socket's name in the user's runtime
// folder; none without that folder.
std::optional<std::filesystem::path> InstanceLockPath(const std::string& socketName) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // A relative path would depend on the working folder, and two savers could then lock different
  // files.
  if (!runtime || *runtime != '/') return std::nullopt;
  std::string name = socketName;
  // A socket name may be a whole path; without the slashes it stays one file name. "wayland-0"
  // gives "zolen-wayland-0.lock", "/run/a" gives "zolen-_run_a.lock".
  std::replace(name.begin(), name.end(), '/', '_');
  return std::filesystem::path(runtime) / ("zolen-" + name + ".lock");
}

void WarnNoInstanceLock(const std::string& why) {
  std::fprintf(stderr,
               "Zolen: the lock file that keeps a second saver from starting cannot be used "
               "(%s); this one runs without it.\n",
               why.c_str());
}

}  // namespace

WaylandWindowing::WaylandWindowing(std::shared_ptr<Connection> connection)
    : connection_(std::move(connection)),
      nextHandle_(kFirstWindow),
      timers_(MonotonicMs),
      holdsByFocus_(connection_->layerShell() == nullptr) {
  connection_->outputChanged = [this](Output& output) { OutputChanged(output); };
  connection_->outputGoing = [this](Output& output) { OutputGoing(output); };
  // The sink is set before the roundtrip, as events that come without one are dropped.
  connection_->seats().SetSink(this);
  connection_->Roundtrip();  // the seats' devices
  MeasurePicture();
}

WaylandWindowing::~WaylandWindowing() {
  // The connection is shared and may outlive this object, while the callbacks and the sink point
  // to it.
  connection_->outputChanged = nullptr;
  connection_->outputGoing = nullptr;
  connection_->seats().SetSink(nullptr);
}

// Without any output the picture keeps its size: the next output to come
// shows it.
void WaylandWindowing::MeasurePicture() {
  std::vector<OutputSize> sizes;
  // An output that is not ready is left out here, as it is in Show and CaptureWindow.
  for (const auto& output : connection_->outputs())
    if (output->ready) sizes.push_back(output->size());
  const PictureSize largest = LargestOutput(sizes);
  if (largest.width > 0 && largest.height > 0) picture_ = largest;
}

int32_t WaylandWindowing::ScreenWidthPx() const { return picture_.width; }
int32_t WaylandWindowing::ScreenHeightPx() const { return picture_.height; }

float WaylandWindowing::TwipsPerPixelX() const { return TwipsPerPixel(kDotsPerInch); }
float WaylandWindowing::TwipsPerPixelY() const { return TwipsPerPixel(kDotsPerInch); }

Rect WaylandWindowing::PrimaryMonitorPx() const {
  return {0, 0, ScreenWidthPx(), ScreenHeightPx()};
}

std::unique_ptr<SurfaceWindow> WaylandWindowing::CreateSurfaceWindow(
    const WindowDefinition& definition, WindowEvents events) {
  if (definition.kind != WindowKind::Saver)
    throw Failure("Zolen: on Wayland only the saver has a window; the preview runs on X11");
  auto window =
      std::make_unique<WaylandSurfaceWindow>(*this, nextHandle_++, definition, std::move(events));
  // A plain pointer: the caller owns the window, and the window's destructor takes the entry out
  // through Unregister. So this object must outlive its windows.
  windows_[window->hWnd()] = window.get();
  return window;
}

void WaylandWindowing::Unregister(WaylandSurfaceWindow& window) { windows_.erase(window.hWnd()); }

WaylandSurfaceWindow* WaylandWindowing::Own(Handle hwnd) const {
  auto it = windows_.find(hwnd);
  return it == windows_.end() ? nullptr : it->second;
}

// The lock is taken in one step and goes with the process, however it ends.
// Where it cannot be used at all, the saver runs: nothing else could tell.
bool WaylandWindowing::ClaimInstance() {
  const std::optional<std::filesystem::path> path = InstanceLockPath(connection_->socketName());
  if (!path) {
    WarnNoInstanceLock("XDG_RUNTIME_DIR names no folder");
    return true;
  }
  // Only a lock held by another saver gives false; a lock that cannot be used gives a warning and
  // true.
  switch (instanceLock_.Take(*path)) {
    case posix::InstanceLock::Outcome::Taken:
      return true;
    case posix::InstanceLock::Outcome::Held:
      return false;
    case posix::InstanceLock::Outcome::Unusable:
      WarnNoInstanceLock(instanceLock_.error());
      return true;
  }
  return true;
}

Handle WaylandWindowing::FindWindowA(const std::u16string& title) {
  // A closed window stays listed until it is destroyed, hence the test for alive().
  for (auto& [handle, window] : windows_)
    if (window->alive() && window->title() == title) return handle;
  return 0;
}

Handle WaylandWindowing::GetDesktopWindow() { return kDesktopWindow; }

int32_t WaylandWindowing::IsWindow(Handle hwnd) {
  const WaylandSurfaceWindow* own = Own(hwnd);
  return hwnd == kDesktopWindow || (own && own->alive()) ? 1 : 0;
}

// Only the program's own windows are known here, and they show while they live.
int32_t WaylandWindowing::IsWindowVisible(Handle hwnd) { return IsWindow(hwnd); }

int32_t WaylandWindowing::GetWindowRect(Handle hwnd, Rect& rect) {
  if (hwnd == kDesktopWindow) {
    rect = PrimaryMonitorPx();
    return 1;
  }
  const WaylandSurfaceWindow* own = Own(hwnd);
  if (!own || !own->alive()) return 0;
  rect = {0, 0, own->width(), own->height()};
  return 1;
}

int32_t WaylandWindowing::GetWindowLongA(Handle hwnd, int32_t index) {
  const WaylandSurfaceWindow* own = Own(hwnd);
  // The style is just a number kept for the caller; it changes nothing on screen. Any other index
  // reads as 0.
  return index == GWL_STYLE && own && own->alive() ? own->style : 0;
}

int32_t WaylandWindowing::SetWindowLongA(Handle hwnd, int32_t index, int32_t value) {
  WaylandSurfaceWindow* own = Own(hwnd);
  if (index != GWL_STYLE || !own || !own->alive()) return 0;
  // Returns the previous style, so 0 can mean a failure as well as a style that was 0.
  return std::exchange(own->style, value);
}

// No window of another program can be reached.
Handle WaylandWindowing::SetParent(Handle, Handle) { return 0; }

// The overlays lie above every other surface already.
int32_t WaylandWindowing::SetWindowPos(Handle hwnd, Handle, int32_t x, int32_t y, int32_t cx,
                                       int32_t cy, uint32_t flags) {
  WaylandSurfaceWindow* own = Own(hwnd);
  if (!own || !own->alive()) return 0;
  // The position is passed on but has no effect, because SetBounds uses only the size.
  if (!(flags & SWP_NOSIZE))
    own->SetBounds(x, y, cx, cy);
  return 1;
}

int32_t WaylandWindowing::PostMessageA(Handle hwnd, uint32_t msg, int32_t, int32_t) {
  const WaylandSurfaceWindow* own = Own(hwnd);
  if (msg != WM_CLOSE || !own || !own->alive()) return 0;
  // The window is closed in the next DoEvents, not inside this call, so the caller can go on using
  // it until then.
  queuedCloses_.push_back(hwnd);
  return 1;
}

int32_t WaylandWindowing::DrawAnimatedRects(Handle, int32_t, const Rect&, const Rect&) { return 0; }
int32_t WaylandWindowing::ShowWindow(Handle, int32_t) { return 0; }
int32_t WaylandWindowing::SetForegroundWindow(Handle) { return 0; }

int32_t WaylandWindowing::ShowCursor(int32_t show) {
  // Hides and shows are counted, not switched: from 0, two hides give -2, and it takes two shows
  // until the pointer is back. It is hidden while the count is below 0.
  cursorCount_ += show != 0 ? 1 : -1;
  connection_->seats().SetCursorHidden(cursorCount_ < 0);
  return cursorCount_;
}

int32_t WaylandWindowing::GetCursorPos(Point& point) {
  // Wayland tells a client the pointer's position only over its own surfaces, so there is none
  // until the first pointer event reaches a window.
  if (!pointerKnown_) return 0;
  point = pointer_;
  return 1;
}

bool WaylandWindowing::CaptureWindow(Handle hwnd, Surface& image) {
  // Only the desktop as a whole can be copied, and only where the compositor offers screen copy.
  if (hwnd != kDesktopWindow || !connection_->screencopy()) return false;
  desktop_.clear();
  for (const auto& output : connection_->outputs())
    if (output->ready)
      if (std::optional<Surface> copy = CopyOutput(*connection_, *output, kCopyWaitMs))
        desktop_.emplace(output.get(), std::move(*copy));
  // The caller gets one copy of exactly the picture's size; the copies of all outputs stay for the
  // first frame. With a picture of 1920x1080 and outputs of 1920x1080 and 1280x720, the first is
  // returned and both are kept. If none fits, all are dropped and the first frame shows the
  // picture everywhere.
  for (const auto& [output, copy] : desktop_)
    if (copy.width() == picture_.width && copy.height() == picture_.height) {
      image = copy;
      return true;
    }
  desktop_.clear();
  return false;
}

const Surface* WaylandWindowing::DesktopOf(const Output& output) const {
  auto it = desktop_.find(&output);
  return it == desktop_.end() ? nullptr : &it->second;
}

void WaylandWindowing::OutputChanged(Output& output) {
  MeasurePicture();
  // Nothing here runs the logic, so no window comes or goes meanwhile.
  for (auto& [handle, window] : windows_) {
    // The picture takes its new size first, so the overlay made or marked next draws from the
    // right one.
    window->SetBounds(0, 0, picture_.width, picture_.height);
    window->OutputChanged(output);
  }
}

// The going output is already out of the list: the picture is that of the
// largest one left.
void WaylandWindowing::OutputGoing(Output& output) {
  // The copies are keyed by the output's address, which must not stay behind once the output is
  // gone.
  desktop_.erase(&output);
  MeasurePicture();
  for (auto& [handle, window] : windows_) {
    // The overlay goes before the resize, so SetBounds marks only the remaining ones.
    window->OutputGoing(output);
    window->SetBounds(0, 0, picture_.width, picture_.height);
  }
}

WaylandSurfaceWindow* WaylandWindowing::WindowAt(wl_surface* surface, double x, double y,
                                                 float& pictureX, float& pictureY) {
  for (auto& [handle, window] : windows_) {
    const Overlay* overlay = window->OverlayOf(surface);
    if (!overlay || !window->alive()) continue;
    // Overlay and picture may differ in size, so the position is translated from the one's extent
    // to the other's. The pointer's last position is stored on the way, for GetCursorPos.
    pictureX = PicturePixel(x, overlay->width(), window->width());
    pictureY = PicturePixel(y, overlay->height(), window->height());
    pointer_ = {static_cast<int32_t>(pictureX), static_cast<int32_t>(pictureY)};
    pointerKnown_ = true;
    return window;
  }
  return nullptr;
}

// Input is queued while the compositor is read, and handed to the logic only
// where events are processed: never inside a present.
void WaylandWindowing::KeyDown(wl_surface* surface, int16_t keyCode, int16_t shift) {
  for (auto& [handle, window] : windows_)
    if (window->OverlayOf(surface) && window->alive())
      input_.push_back({QueuedInput::Kind::Key, handle, keyCode, shift, 0, 0});
}

void WaylandWindowing::ButtonDown(wl_surface* surface, int16_t button, int16_t shift, double x,
                                  double y) {
  QueuePointer(QueuedInput::Kind::Button, surface, button, shift, x, y);
}

void WaylandWindowing::Motion(wl_surface* surface, int16_t buttons, int16_t shift, double x,
                              double y) {
  QueuePointer(QueuedInput::Kind::Motion, surface, buttons, shift, x, y);
}

bool WaylandWindowing::IsOwnSurface(wl_surface* surface) const {
  return std::any_of(windows_.begin(), windows_.end(),
                     [surface](const auto& entry) { return entry.second->OverlayOf(surface); });
}

void WaylandWindowing::KeyboardEntered(const void* keyboard, wl_surface* surface) {
  // Only focus on one of the program's own surfaces counts as holding the keyboard.
  if (IsOwnSurface(surface)) keyboardHold_.Entered(keyboard);
}

void WaylandWindowing::KeyboardLeft(const void* keyboard) {
  keyboardHold_.Left(keyboard, MonotonicMs());
}

void WaylandWindowing::KeyboardGone(const void* keyboard) { keyboardHold_.Gone(keyboard); }

void WaylandWindowing::FrameCommitted() { keyboardHold_.Shown(MonotonicMs()); }

void WaylandWindowing::QueuePointer(QueuedInput::Kind kind, wl_surface* surface, int16_t code,
                                    int16_t shift, double x, double y) {
  float px = 0;
  float py = 0;
  // An event on a surface that belongs to no living window is dropped.
  if (WaylandSurfaceWindow* window = WindowAt(surface, x, y, px, py))
    input_.push_back({kind, window->hWnd(), code, shift, px, py});
}

void WaylandWindowing::Pump(int timeoutMs) {
  // After the loss each call returns at once, so the Gone events below are queued a single time.
  if (connectionLost_) return;
  // The descriptor for the end signals goes into the wait too, so that a signal need not sit out
  // the timeout.
  if (connection_->Pump(timeoutMs, endSignals_.fd())) return;
  // The compositor has gone: so have the windows.
  connectionLost_ = true;
  std::fputs("Zolen: the Wayland compositor went away; ending.\n", stderr);
  for (auto& [handle, window] : windows_)
    input_.push_back({QueuedInput::Kind::Gone, handle, 0, 0, 0, 0});
}

void WaylandWindowing::AwaitConfigure(WaylandSurfaceWindow& window) {
  ServeWhile(window, kConfigureWaitMs, &WaylandSurfaceWindow::AwaitingConfigure);
}

void WaylandWindowing::AwaitFrames(WaylandSurfaceWindow& window) {
  ServeWhile(window, kFrameWaitMs, &WaylandSurfaceWindow::FramesPending);
}

void WaylandWindowing::ServeWhile(WaylandSurfaceWindow& window, int timeoutMs,
                                  bool (WaylandSurfaceWindow::*waiting)() const) {
  // A fixed deadline keeps a stream of events from stretching the wait: with 100 ms and an event
  // after 30, the next Pump gets 70.
  const uint64_t deadline = MonotonicMs() + static_cast<uint64_t>(timeoutMs);
  // Taken before the loop, because `window` may no longer exist after a Pump; from here on only
  // the handle is used.
  const Handle handle = window.hWnd();
  for (;;) {
    // The window may go while the compositor is served.
    WaylandSurfaceWindow* own = Own(handle);
    // The lost connection is tested as well, since Pump would then return at once and the loop
    // would spin until the deadline.
    if (!own || !(own->*waiting)() || connectionLost_) return;
    const uint64_t now = MonotonicMs();
    if (now >= deadline) return;
    Pump(static_cast<int>(deadline - now));
  }
}

void WaylandWindowing::RunQueuedCloses() {
  std::vector<Handle> closes;
  // The list is swapped out first, so a close posted meanwhile waits for the next round. Close
  // does not call the window's `destroyed` handler.
  closes.swap(queuedCloses_);
  for (Handle handle : closes)
    if (WaylandSurfaceWindow* own = Own(handle)) own->Close();
}

void WaylandWindowing::ServeEndSignals() {
  if (endSignals_.Take()) EndAsTheSystemDoes();
}

// Another program has the keys: the saver must not cover the screen.
void WaylandWindowing::ServeKeyboardHold() {
  // Where the layer shell holds the keyboard exclusively, losing the focus ends nothing.
  if (holdsByFocus_ && keyboardHold_.Lost(MonotonicMs())) EndAsTheSystemDoes();
}

void WaylandWindowing::EndAsTheSystemDoes() {
  std::vector<Handle> open;
  for (auto& [handle, window] : windows_)
    if (window->alive() && window->events().closeRequested) open.push_back(handle);
  // The handler ends the program or destroys windows: each is looked up afresh.
  for (Handle handle : open) {
    WaylandSurfaceWindow* window = Own(handle);
    if (!window || !window->alive()) continue;
    // One window is asked, and its handler decides what ends. Only when no living window has such
    // a handler does the program end here directly.
    window->events().closeRequested();
    return;
  }
  EndProgram();
}

void WaylandWindowing::DeliverInput() {
  std::vector<Handle> gone;
  // Handlers must not run inside this loop, as they could change `windows_`; the handles are
  // collected and pass through the queue, behind input that came earlier.
  for (auto& [handle, window] : windows_)
    if (window->DropClosedOverlays()) gone.push_back(handle);
  for (Handle handle : gone) input_.push_back({QueuedInput::Kind::Gone, handle, 0, 0, 0, 0});
  while (!input_.empty()) {
    // Copied and taken out before the handler runs, which may itself cause more input to be
    // queued.
    const QueuedInput event = input_.front();
    input_.pop_front();
    WaylandSurfaceWindow* window = Own(event.window);
    if (!window || !window->alive()) continue;
    const WindowEvents& events = window->events();
    switch (event.kind) {
      case QueuedInput::Kind::Key:
        if (events.keyDown) events.keyDown(event.code, event.shift);
        break;
      case QueuedInput::Kind::Button:
        if (events.mouseDown) events.mouseDown(event.code, event.shift, event.x, event.y);
        break;
      case QueuedInput::Kind::Motion:
        if (events.mouseMove) events.mouseMove(event.code, event.shift, event.x, event.y);
        break;
      case QueuedInput::Kind::Gone:
        // Closed first, so the window already counts as dead when `destroyed` runs, and the input
        // left for it is skipped.
        window->Close();
        if (events.destroyed) events.destroyed();
        break;
    }
  }
}

// The order matters. Events are read first, so a key just released no longer repeats; closes run
// before input, so a closed window gets none; drawing comes last, so what handlers and timers
// changed shows in the same round.
void WaylandWindowing::DoEvents() {
  Pump(0);
  connection_->seats().ServeRepeat(MonotonicMs());
  RunQueuedCloses();
  ServeEndSignals();
  ServeKeyboardHold();
  DeliverInput();
  timers_.FireDue();
  for (auto& [handle, window] : windows_) window->DrawDirty();
}

void WaylandWindowing::WaitEvents(int32_t maxMs) {
  // With work already queued there is no sleep at all.
  if (queuedCloses_.empty() && input_.empty()) {
    int64_t wait = std::max(maxMs, 0);
    const uint64_t now = MonotonicMs();
    // The shortest wait wins, and -1 stands for no deadline: with maxMs 50, a timer due in 20 and
    // no key held, the wait is 20.
    for (const int64_t due : {timers_.MsUntilNextDue(), connection_->seats().MsUntilRepeat(now),
                              holdsByFocus_ ? keyboardHold_.MsUntilDecision(now) : -1})
      if (due >= 0 && due < wait) wait = due;
    if (wait > 0) Pump(static_cast<int>(wait));
  }
  DoEvents();
}

// A lost compositor ends the program with the status of a failure, after the
// windows have ended as when they are destroyed (music stopped, bitmap removed).
void WaylandWindowing::EndProgram() {
  // _Exit runs no destructors, so the lock is given back by hand, on both ways out.
  instanceLock_.Release();
  if (connectionLost_) std::_Exit(1);
  // The compositor takes the overlays away with the connection.
  wl_display_flush(connection_->display());
  std::_Exit(0);
}

}  // namespace platform::wayland
