/*
 * Carries out window calls on handles that are X window ids. An id found in windows_ belongs to
 * one of the program's own X11SurfaceWindow objects, which answers for its style, size and host;
 * other ids are put to the X server, mostly under an error trap because a foreign window can
 * vanish at any time. The constructor hooks toolkit events, end signals and the loss of the
 * connection to this object, and the destructor unhooks them. Closes posted by PostMessageA wait
 * in queuedCloses_ until RunQueuedCloses takes them.
 */
#include "platform/x11/x11_windowing.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/graphics/twips_per_pixel.h"
#include "platform/runtime/monotonic_clock.h"
#include "platform/text/ansi_text.h"
#include "platform/x11/x11_caption_animation.h"
#include "platform/x11/x11_error_trap.h"
#include "platform/x11/x11_surface_window.h"
#include "platform/x11/x11_window_capture.h"
#include "platform/x11/x11_window_manager.h"
#include "platform/x11/x11_window_titles.h"

namespace platform::x11 {

namespace {

constexpr Handle kHwndTop = 0;
constexpr uint32_t kSwpNoZOrder = 0x4;
// The selection whose owner is the display's one saver or dialog of the program.
constexpr char kInstanceSelection[] = "_ZOLEN_INSTANCE";

// Zero and negative handles, HWND_TOPMOST for one, become 0, which the calls below take as no
// window.
Window ToWindow(Handle hwnd) { return hwnd > 0 ? static_cast<Window>(hwnd) : 0; }

Cursor MakeInvisibleCursor(const Connection& c) {
  static const char kEmpty[1] = {0};
  // The one-pixel bitmap serves as shape and mask alike; its mask bit is clear, so nothing is
  // drawn. The pixmap can be freed at once because the cursor does not depend on it afterwards.
  Pixmap blank = XCreateBitmapFromData(c.display, c.root, kEmpty, 1, 1);
  XColor black{};
  Cursor cursor = XCreatePixmapCursor(c.display, blank, blank, &black, &black, 0, 0);
  XFreePixmap(c.display, blank);
  return cursor;
}

}  // namespace

X11Windowing::X11Windowing(Connection connection)
    : connection_(connection),
      pacer_(connection.refreshHz),
      gc_(XCreateGC(connection.display, connection.root, 0, nullptr)),
      invisibleCursor_(MakeInvisibleCursor(connection)),
      timers_(MonotonicMs),
      monitorPower_(connection.display) {
  // Otherwise copies made with this context would add GraphicsExpose or NoExpose events to the
  // queue.
  XSetGraphicsExposures(connection_.display, gc_, False);
  Fl::add_system_handler(ToolkitEvent, this);
  if (connection_.randrEventBase >= 0)
    XRRSelectInput(connection_.display, connection_.root, RRScreenChangeNotifyMask);
  // The toolkit's own loops (a modal dialog) wait for the signals too.
  if (endSignals_.fd() >= 0) Fl::add_fd(endSignals_.fd(), FL_READ, EndSignalReadable, this);
  OnConnectionLost([this] { ServerGone(); });
}

X11Windowing::~X11Windowing() {
  // The callback captures `this`, so it is cleared before anything it could reach is torn down.
  OnConnectionLost(nullptr);
  // With its owner window destroyed, the selection has no owner again and another instance can
  // claim it.
  if (claimWindow_) XDestroyWindow(connection_.display, claimWindow_);
  if (endSignals_.fd() >= 0) Fl::remove_fd(endSignals_.fd());
  Fl::remove_system_handler(ToolkitEvent);
  XFreeCursor(connection_.display, invisibleCursor_);
  XFreeGC(connection_.display, gc_);
  XSync(connection_.display, False);
}

float X11Windowing::TwipsPerPixelX() const {
  return TwipsPerPixel(connection_.dotsPerInchX);
}
float X11Windowing::TwipsPerPixelY() const {
  return TwipsPerPixel(connection_.dotsPerInchY);
}

Rect X11Windowing::PrimaryMonitorPx() const { return PrimaryMonitor(connection_); }

std::unique_ptr<SurfaceWindow> X11Windowing::CreateSurfaceWindow(const WindowDefinition& definition,
                                                                 WindowEvents events) {
  return std::make_unique<X11SurfaceWindow>(*this, definition, std::move(events));
}

// The map holds plain pointers and owns nothing: a window has to be registered after it has its X
// id and unregistered, under the same id, before the object goes.
void X11Windowing::Register(X11SurfaceWindow& window) { windows_[window.xid()] = &window; }
void X11Windowing::Unregister(X11SurfaceWindow& window) { windows_.erase(window.xid()); }

X11SurfaceWindow* X11Windowing::Own(Window window) const {
  auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : it->second;
}

// Test and take in one step: the server serves no other client in between.
// Inside XScreenSaver the daemon counts the savers (one per monitor, one in
// its settings' preview).
bool X11Windowing::ClaimInstance() {
  // Once the claim is taken, further calls succeed without asking the server again.
  if (claimWindow_ || connection_.host) return true;
  Display* d = connection_.display;
  const Atom selection = XInternAtom(d, kInstanceSelection, False);
  XGrabServer(d);
  if (XGetSelectionOwner(d, selection) == None) {
    // Selections are owned by windows, so a 1 x 1 input-only window, which is not mapped here,
    // stands in as the owner. If another client already owns the selection, claimWindow_ stays 0
    // and a later call tries afresh.
    claimWindow_ = XCreateWindow(d, connection_.root, -1, -1, 1, 1, 0, 0, InputOnly,
                                 CopyFromParent, 0, nullptr);
    XSetSelectionOwner(d, selection, claimWindow_, CurrentTime);
  }
  XUngrabServer(d);
  XSync(d, False);
  // XSetSelectionOwner reports no result, so the owner is read back to confirm the claim.
  return claimWindow_ != 0 && XGetSelectionOwner(d, selection) == claimWindow_;
}

Handle X11Windowing::FindWindowA(const std::u16string& title) {
  return static_cast<Handle>(FindTopLevelWindow(connection_, ToUtf8(title)));
}

Handle X11Windowing::GetDesktopWindow() {
  // Inside a host its window plays the desktop, so measuring or capturing the desktop yields the
  // host's area.
  return static_cast<Handle>(connection_.host ? connection_.host : connection_.root);
}

int32_t X11Windowing::IsWindow(Handle hwnd) {
  Window window = ToWindow(hwnd);
  if (!window) return 0;
  // The program's own windows are answered from their flag, without a round trip to the server.
  if (X11SurfaceWindow* own = Own(window)) return own->alive() ? 1 : 0;
  ErrorTrap trap(connection_.display);
  XWindowAttributes attributes{};
  return XGetWindowAttributes(connection_.display, window, &attributes) && !trap.Failed() ? 1 : 0;
}

int32_t X11Windowing::IsWindowVisible(Handle hwnd) {
  Window window = ToWindow(hwnd);
  if (!window) return 0;
  // Own windows are put to the server here as well. IsViewable also requires mapped ancestors, so
  // a mapped window inside an unmapped host counts as not visible.
  ErrorTrap trap(connection_.display);
  XWindowAttributes attributes{};
  return XGetWindowAttributes(connection_.display, window, &attributes) && !trap.Failed() &&
                 attributes.map_state == IsViewable
             ? 1
             : 0;
}

int32_t X11Windowing::GetWindowRect(Handle hwnd, Rect& rect) {
  Window window = ToWindow(hwnd);
  if (!window) return 0;
  ErrorTrap trap(connection_.display);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(connection_.display, window, &attributes) || trap.Failed()) return 0;
  int x = 0;
  int y = 0;
  Window child = 0;
  // The attributes give a position relative to the parent, which may be a frame or a host, so the
  // origin is translated to root coordinates.
  if (!XTranslateCoordinates(connection_.display, window, connection_.root, 0, 0, &x, &y, &child) ||
      trap.Failed())
    return 0;
  int64_t width = attributes.width + 2 * attributes.border_width;
  int64_t height = attributes.height + 2 * attributes.border_width;
  // The X window is at least 1 x 1, so the size set by the logic is reported instead; one set to 0
  // x 0 keeps a size of 0.
  if (X11SurfaceWindow* own = Own(window)) {
    width = own->width();
    height = own->height();
  }
  int32_t left = x - attributes.border_width;
  int32_t top = y - attributes.border_width;
  // A managed top-level window: its rectangle includes the window manager's frame.
  if (const std::optional<FrameExtents> frame = ReadFrameExtents(connection_, window)) {
    // With a frame of 5 left, 5 right, 30 top and 5 bottom, a borderless 400 x 300 window at (105,
    // 130) gives left 100, top 100, right 510 and bottom 435.
    left -= frame->left;
    top -= frame->top;
    width += frame->left + frame->right;
    height += frame->top + frame->bottom;
  }
  rect = {left, top, static_cast<int32_t>(left + width), static_cast<int32_t>(top + height)};
  return 1;
}

int32_t X11Windowing::GetWindowLongA(Handle hwnd, int32_t index) {
  X11SurfaceWindow* own = Own(ToWindow(hwnd));
  if (index != GWL_STYLE || !own || !own->alive()) return 0;
  return own->style;
}

int32_t X11Windowing::SetWindowLongA(Handle hwnd, int32_t index, int32_t value) {
  X11SurfaceWindow* own = Own(ToWindow(hwnd));
  if (index != GWL_STYLE || !own || !own->alive()) return 0;
  // The style is a stored number here and no request goes to the server. A return of 0 can mean a
  // refused call or a previous style of 0.
  const int32_t previous = own->style;
  own->style = value;
  return previous;
}

Handle X11Windowing::SetParent(Handle child, Handle parent) {
  Window window = ToWindow(child);
  Window newParent = parent == 0 ? connection_.root : ToWindow(parent);
  if (!window || !newParent || !IsWindow(child)) return 0;
  ErrorTrap trap(connection_.display);
  Window root = 0;
  Window oldParent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // Asked before the move, since the old parent is the return value and is no longer known
  // afterwards.
  if (!XQueryTree(connection_.display, window, &root, &oldParent, &children, &count)) return 0;
  if (children) XFree(children);
  XReparentWindow(connection_.display, window, newParent, 0, 0);
  X11SurfaceWindow* own = Own(window);
  // The host is watched as well: its going also tells that the window has gone.
  if (own && newParent != connection_.root && !Own(newParent))
    XSelectInput(connection_.display, newParent, StructureNotifyMask);
  // The host is recorded after this test, so a failed move leaves the old one in place.
  if (trap.Failed()) return 0;
  if (own) own->host = newParent == connection_.root ? 0 : newParent;
  return static_cast<Handle>(oldParent);
}

int32_t X11Windowing::SetWindowPos(Handle hwnd, Handle after, int32_t x, int32_t y, int32_t cx,
                                   int32_t cy, uint32_t flags) {
  Window window = ToWindow(hwnd);
  if (!window || !IsWindow(hwnd)) return 0;
  X11SurfaceWindow* own = Own(window);
  const bool move = !(flags & SWP_NOMOVE);
  const bool size = !(flags & SWP_NOSIZE);
  ErrorTrap trap(connection_.display);
  if (move || size) {
    // Whichever of position and size is not to change is filled in from the current rectangle,
    // because both branches below set all four values together.
    Rect now{};
    GetWindowRect(hwnd, now);
    const int32_t newX = move ? x : now.left;
    const int32_t newY = move ? y : now.top;
    const int32_t newWidth = size ? cx : now.right - now.left;
    const int32_t newHeight = size ? cy : now.bottom - now.top;
    // X rejects a width or height of 0, so a foreign window gets at least 1. An own window
    // receives the values as given and SetBounds deals with them.
    if (own)
      own->SetBounds(newX, newY, newWidth, newHeight);
    else
      XMoveResizeWindow(connection_.display, window, newX, newY,
                        static_cast<unsigned>(std::max(newWidth, 1)),
                        static_cast<unsigned>(std::max(newHeight, 1)));
  }
  // HWND_TOPMOST is served by a single raise, just like the top position; other values of `after`
  // leave the stacking alone.
  if (!(flags & kSwpNoZOrder) && (after == HWND_TOPMOST || after == kHwndTop)) {
    if (own)
      own->Raise();
    else
      XRaiseWindow(connection_.display, window);
  }
  return trap.Failed() ? 0 : 1;
}

int32_t X11Windowing::PostMessageA(Handle hwnd, uint32_t msg, int32_t, int32_t) {
  X11SurfaceWindow* own = Own(ToWindow(hwnd));
  if (msg != WM_CLOSE || !own || !own->alive()) return 0;
  // The id is queued rather than the pointer, so a window that is destroyed before its turn is
  // simply not found.
  queuedCloses_.push_back(own->xid());
  return 1;
}

void X11Windowing::RunQueuedCloses() {
  std::vector<Window> closes;
  // Swapping first leaves the loop a list that nothing else changes: a close posted meanwhile
  // waits for the next run. Each id is looked up at its turn, as an earlier close may have removed
  // that window.
  closes.swap(queuedCloses_);
  for (Window window : closes)
    if (X11SurfaceWindow* own = Own(window)) own->Close();
}

int32_t X11Windowing::DrawAnimatedRects(Handle, int32_t idAni, const Rect& from, const Rect& to) {
  if (idAni != IDANI_CAPTION) return 0;
  AnimateCaption(connection_, from, to);
  return 1;
}

int32_t X11Windowing::ShowWindow(Handle hwnd, int32_t cmdShow) {
  Window window = ToWindow(hwnd);
  // Restoring is meant for windows of other programs; an own window is refused with 0.
  if (cmdShow != SW_RESTORE || !window || Own(window) || !IsWindow(hwnd)) return 0;
  // Mapping a minimized top-level window asks the window manager to restore it.
  ErrorTrap trap(connection_.display);
  XMapWindow(connection_.display, window);
  return trap.Failed() ? 0 : 1;
}

int32_t X11Windowing::SetForegroundWindow(Handle hwnd) {
  Window window = ToWindow(hwnd);
  if (!window || Own(window) || !IsWindow(hwnd)) return 0;
  // User as the source tells the window manager that the request comes from a direct user action.
  ActivateWindow(connection_, window, ActivationSource::User);
  return 1;
}

int32_t X11Windowing::ShowCursor(int32_t show) {
  const bool wasHidden = CursorHidden();
  // The cursor is hidden while the count is below 0. From 0, two hides give -2, and it takes two
  // shows to bring it back.
  cursorCount_ += show != 0 ? 1 : -1;
  // Windows are updated when the count crosses between -1 and 0, not on each call, and without a
  // connection just the count changes.
  if (CursorHidden() != wasHidden && !ConnectionLost()) {
    for (auto& [id, window] : windows_) window->ApplyCursor(CursorHidden());
    XFlush(connection_.display);
  }
  return cursorCount_;
}

int32_t X11Windowing::GetCursorPos(Point& point) {
  Window root = 0;
  Window child = 0;
  int rootX = 0;
  int rootY = 0;
  int x = 0;
  int y = 0;
  unsigned int mask = 0;
  // XQueryPointer returns False when the pointer is on another screen of the display; `point` is
  // then left as it was.
  if (!XQueryPointer(connection_.display, connection_.root, &root, &child, &rootX, &rootY, &x, &y,
                     &mask))
    return 0;
  point = {rootX, rootY};
  return 1;
}

bool X11Windowing::CaptureWindow(Handle hwnd, Surface& image) {
  Window window = ToWindow(hwnd);
  return window && CaptureWindowPixels(connection_, window, image);
}

void X11Windowing::EndProgram() {
  // Without a connection nothing can be undone on the server, so the program ends with status 1
  // straight away.
  if (ConnectionLost()) std::_Exit(1);
  // _Exit runs no destructors, so grabs and the hidden cursor are undone by hand here.
  for (auto& [id, window] : windows_) {
    window->ReleaseGrabs();
    window->ApplyCursor(false);
  }
  // Requests still in Xlib's buffer would be lost with the process; the sync sends them and waits
  // until the server has handled them.
  XSync(connection_.display, False);
  std::_Exit(0);
}

}  // namespace platform::x11
