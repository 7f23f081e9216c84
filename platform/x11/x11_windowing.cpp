/*
 * Offers Win32-style window calls on top of Xlib, for the program's own surface windows as well as
 * for windows of other clients. Own windows are found by their X id in windows_, and calls branch
 * on that lookup; foreign ones are queried at the server under an error trap. Events come in two
 * ways, from the queue in DoEvents and from the toolkit's handler, and both end in Dispatch.
 * WaitEvents sleeps until there is work and then runs DoEvents. End signals, a lost server and a
 * vanished host are passed to the windows that are still alive.
 */
#include "platform/x11/x11_windowing.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>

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
#include "platform/x11/x11_pixel_format.h"
#include "platform/x11/x11_shared_image.h"
#include "platform/x11/x11_surface_window.h"
#include "platform/x11/x11_window_manager.h"
#include "platform/x11/x11_window_titles.h"

namespace platform::x11 {

namespace {

constexpr Handle kHwndTop = 0;
constexpr uint32_t kSwpNoZOrder = 0x4;
// The selection whose owner is the display's one saver or dialog of the program.
constexpr char kInstanceSelection[] = "_ZOLEN_INSTANCE";
// How often a saver that waits for another client's grab tries again while idle.
constexpr int64_t kInputRetryMs = 50;

// Zero and negative handles become 0, which the callers treat as no window.
Window ToWindow(Handle hwnd) { return hwnd > 0 ? static_cast<Window>(hwnd) : 0; }

// The one-pixel bitmap serves as shape and mask alike; its clear mask bit means nothing is drawn.
// The pixmap can be freed at once, because the server keeps what the cursor needs.
Cursor MakeInvisibleCursor(const Connection& c) {
  static const char kEmpty[1] = {0};
  Pixmap blank = XCreateBitmapFromData(c.display, c.root, kEmpty, 1, 1);
  XColor black{};
  Cursor cursor = XCreatePixmapCursor(c.display, blank, blank, &black, &black, 0, 0);
  XFreePixmap(c.display, blank);
  return cursor;
}

// For structure events xany.window is the window the event was reported to, which may be the
// parent. The window that changed stands in a field of its own, so these types are picked apart.
Window EventWindow(const XEvent& event) {
  switch (event.type) {
    case DestroyNotify:
      return event.xdestroywindow.window;
    case UnmapNotify:
      return event.xunmap.window;
    case MapNotify:
      return event.xmap.window;
    case ConfigureNotify:
      return event.xconfigure.window;
    case ReparentNotify:
      return event.xreparent.window;
    default:
      return event.xany.window;
  }
}

}  // namespace

X11Windowing::X11Windowing(Connection connection)
    : connection_(connection),
      pacer_(connection.refreshHz),
      gc_(XCreateGC(connection.display, connection.root, 0, nullptr)),
      invisibleCursor_(MakeInvisibleCursor(connection)),
      timers_(MonotonicMs) {
  // Without this, copies made with this context from a drawable would queue GraphicsExpose or
  // NoExpose events.
  XSetGraphicsExposures(connection_.display, gc_, False);
  Fl::add_system_handler(ToolkitEvent, this);
  if (connection_.randrEventBase >= 0)
    XRRSelectInput(connection_.display, connection_.root, RRScreenChangeNotifyMask);
  // The toolkit's own loops (a modal dialog) wait for the signals too.
  if (endSignals_.fd() >= 0) Fl::add_fd(endSignals_.fd(), FL_READ, EndSignalReadable, this);
  // The callback captures `this`, so the destructor clears it before anything else is torn down.
  OnConnectionLost([this] { ServerGone(); });
}

X11Windowing::~X11Windowing() {
  OnConnectionLost(nullptr);
  // Destroying the owner window makes the server drop its selection, which frees the claim for the
  // next instance.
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

// The map holds bare pointers and owns nothing, so a window has to be unregistered before its
// object goes.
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
  if (claimWindow_ || connection_.host) return true;
  Display* d = connection_.display;
  const Atom selection = XInternAtom(d, kInstanceSelection, False);
  XGrabServer(d);
  if (XGetSelectionOwner(d, selection) == None) {
    // An unmapped, input-only window, there just to own the selection. When another client already
    // owns it, claimWindow_ stays 0 and the claim fails.
    claimWindow_ = XCreateWindow(d, connection_.root, -1, -1, 1, 1, 0, 0, InputOnly,
                                 CopyFromParent, 0, nullptr);
    XSetSelectionOwner(d, selection, claimWindow_, CurrentTime);
  }
  XUngrabServer(d);
  XSync(d, False);
  return claimWindow_ != 0 && XGetSelectionOwner(d, selection) == claimWindow_;
}

Handle X11Windowing::FindWindowA(const std::u16string& title) {
  return static_cast<Handle>(FindTopLevelWindow(connection_, ToUtf8(title)));
}

// Inside a host the host window stands for the desktop, so callers that measure the desktop get
// the host's area.
Handle X11Windowing::GetDesktopWindow() {
  return static_cast<Handle>(connection_.host ? connection_.host : connection_.root);
}

int32_t X11Windowing::IsWindow(Handle hwnd) {
  Window window = ToWindow(hwnd);
  if (!window) return 0;
  // An own window can still be in the map after its X window has gone, so its alive() state
  // decides and the server is not asked.
  if (X11SurfaceWindow* own = Own(window)) return own->alive() ? 1 : 0;
  ErrorTrap trap(connection_.display);
  XWindowAttributes attributes{};
  // Fetching the attributes serves as the test of existence for a foreign window: an error or a
  // zero status means it has gone.
  return XGetWindowAttributes(connection_.display, window, &attributes) && !trap.Failed() ? 1 : 0;
}

int32_t X11Windowing::IsWindowVisible(Handle hwnd) {
  Window window = ToWindow(hwnd);
  if (!window) return 0;
  ErrorTrap trap(connection_.display);
  XWindowAttributes attributes{};
  // IsViewable also requires all ancestors to be mapped, so a mapped window inside an unmapped
  // parent counts as hidden.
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
  // Yields the root position of the window's inner corner, inside its border; the border width is
  // therefore subtracted below. This also holds for a window nested in a frame, whose attributes
  // give a position relative to the parent.
  if (!XTranslateCoordinates(connection_.display, window, connection_.root, 0, 0, &x, &y, &child) ||
      trap.Failed())
    return 0;
  int64_t width = attributes.width + 2 * attributes.border_width;
  int64_t height = attributes.height + 2 * attributes.border_width;
  // Own windows report the size kept in their object rather than the one the server returned.
  if (X11SurfaceWindow* own = Own(window)) {
    width = own->width();
    height = own->height();
  }
  int32_t left = x - attributes.border_width;
  int32_t top = y - attributes.border_width;
  // A managed top-level window: its rectangle includes the window manager's frame.
  if (const std::optional<FrameExtents> frame = ReadFrameExtents(connection_, window)) {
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
  // A result of 0 also stands for an unsupported index, a foreign window or one that has gone, so
  // callers cannot tell these from a style of 0.
  if (index != GWL_STYLE || !own || !own->alive()) return 0;
  return own->style;
}

int32_t X11Windowing::SetWindowLongA(Handle hwnd, int32_t index, int32_t value) {
  X11SurfaceWindow* own = Own(ToWindow(hwnd));
  if (index != GWL_STYLE || !own || !own->alive()) return 0;
  const int32_t previous = own->style;
  // The style is just stored for GetWindowLongA to return; no request goes to the server here.
  own->style = value;
  return previous;
}

Handle X11Windowing::SetParent(Handle child, Handle parent) {
  Window window = ToWindow(child);
  // Parent 0 means the root, as for a top-level window; a negative handle turns into 0 and is
  // refused on the next line.
  Window newParent = parent == 0 ? connection_.root : ToWindow(parent);
  if (!window || !newParent || !IsWindow(child)) return 0;
  ErrorTrap trap(connection_.display);
  Window root = 0;
  Window oldParent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // Asked before the reparenting, since the former parent is the return value.
  if (!XQueryTree(connection_.display, window, &root, &oldParent, &children, &count)) return 0;
  if (children) XFree(children);
  XReparentWindow(connection_.display, window, newParent, 0, 0);
  // XSelectInput replaces this client's whole event mask on a window, so an own window as the new
  // parent is left out: it would lose the events it has selected.
  X11SurfaceWindow* own = Own(window);
  // The host is watched as well: its going also tells that the window has gone.
  if (own && newParent != connection_.root && !Own(newParent))
    XSelectInput(connection_.display, newParent, StructureNotifyMask);
  if (trap.Failed()) return 0;
  // Recorded after the error check, so a failed move leaves the old host in place. Concerns and
  // Dispatch compare this field with destroyed windows; 0 stands for the root.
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
    // SetBounds and XMoveResizeWindow take place and size together, so whichever half the flags
    // exclude is filled in from the current rectangle.
    Rect now{};
    GetWindowRect(hwnd, now);
    const int32_t newX = move ? x : now.left;
    const int32_t newY = move ? y : now.top;
    const int32_t newWidth = size ? cx : now.right - now.left;
    const int32_t newHeight = size ? cy : now.bottom - now.top;
    // For a foreign window the size is raised to at least 1 by 1, because X rejects a width or
    // height of 0 with BadValue.
    if (own)
      own->SetBounds(newX, newY, newWidth, newHeight);
    else
      XMoveResizeWindow(connection_.display, window, newX, newY,
                        static_cast<unsigned>(std::max(newWidth, 1)),
                        static_cast<unsigned>(std::max(newHeight, 1)));
  }
  // Both accepted values just raise the window once; no lasting topmost state is set here. Other
  // values of `after` leave the stacking order as it is.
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
  // The id is queued, not the pointer, because the window may be gone before RunQueuedCloses looks
  // it up. The close thus happens in a later DoEvents, outside the caller's own handler.
  queuedCloses_.push_back(own->xid());
  return 1;
}

void X11Windowing::RunQueuedCloses() {
  std::vector<Window> closes;
  // Swapping empties the queue first, so a close posted by one of these handlers waits for the
  // next round and does not disturb this loop.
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
  // Serves just to restore windows of other clients; own windows and other commands return 0.
  if (cmdShow != SW_RESTORE || !window || Own(window) || !IsWindow(hwnd)) return 0;
  // Mapping a minimized top-level window asks the window manager to restore it.
  ErrorTrap trap(connection_.display);
  XMapWindow(connection_.display, window);
  return trap.Failed() ? 0 : 1;
}

int32_t X11Windowing::SetForegroundWindow(Handle hwnd) {
  Window window = ToWindow(hwnd);
  if (!window || Own(window) || !IsWindow(hwnd)) return 0;
  // Passed as a direct user action, which a window manager may grant where it would hold back a
  // plain application's request.
  ActivateWindow(connection_, window, ActivationSource::User);
  return 1;
}

int32_t X11Windowing::ShowCursor(int32_t show) {
  const bool wasHidden = CursorHidden();
  // Calls nest: after two calls with 0 it takes two with a nonzero value to get back to the same
  // count. The windows are touched just when the hidden state flips, and not once the connection
  // is lost.
  cursorCount_ += show != 0 ? 1 : -1;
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
  // Fails when the pointer is on another screen of the display; `point` is then left unchanged.
  if (!XQueryPointer(connection_.display, connection_.root, &root, &child, &rootX, &rootY, &x, &y,
                     &mask))
    return 0;
  point = {rootX, rootY};
  return 1;
}

bool X11Windowing::CaptureWindow(Handle hwnd, Surface& image) {
  Window window = ToWindow(hwnd);
  if (!window) return false;
  ErrorTrap trap(connection_.display);
  XWindowAttributes attributes{};
  // Reading the pixels of a window that is not viewable would raise BadMatch, so it is refused
  // beforehand.
  if (!XGetWindowAttributes(connection_.display, window, &attributes) || trap.Failed() ||
      attributes.map_state != IsViewable)
    return false;
  // A failed shared-memory capture is not final: the slower XGetImage below, which sends the
  // pixels over the connection, is tried next.
  if (connection_.hasShm && CaptureShared(window, attributes, image)) return true;
  XImage* pixels = XGetImage(connection_.display, window, 0, 0,
                             static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!pixels || trap.Failed()) {
    if (pixels) XDestroyImage(pixels);
    return false;
  }
  CopyImageToSurface(*pixels, image);
  XDestroyImage(pixels);
  return true;
}

// The window's pixels through a shared segment; where their layout is a
// surface's, the surface keeps the segment itself and nothing is copied.
bool X11Windowing::CaptureShared(Window window, const XWindowAttributes& attributes,
                                 Surface& image) {
  std::shared_ptr<SharedImage> shared(SharedImage::Create(
      connection_.display, attributes.visual, attributes.depth, attributes.width,
      attributes.height));
  if (!shared) return false;
  XImage& pixels = shared->image();
  {
    ErrorTrap trap(connection_.display);
    if (!XShmGetImage(connection_.display, window, &pixels, 0, 0, AllPlanes) || trap.Failed())
      return false;
  }
  // Adopting needs rows without gaps: a width of 100 must take exactly 400 bytes per line. Any
  // other layout is copied and converted, and the segment is released on return.
  if (!IsNativeXrgb(pixels) || pixels.bytes_per_line != pixels.width * 4) {
    CopyImageToSurface(pixels, image);
    return true;
  }
  auto* data = reinterpret_cast<uint32_t*>(pixels.data);
  const std::size_t count = static_cast<std::size_t>(pixels.width) * pixels.height;
  for (std::size_t i = 0; i < count; ++i) data[i] &= 0xFFFFFF;  // the padding byte is undefined
  // The empty callback exists for its capture: it holds a reference to the segment, so the pixels
  // stay mapped for as long as the surface keeps the callback.
  image.adopt(data, pixels.width, pixels.height, [shared] {});
  return true;
}

bool X11Windowing::IsScreenChange(const XEvent& event) const {
  // Extension events are numbered from a base the server assigns at run time; a negative base
  // stands for no RandR.
  return IsHostResize(event) || (connection_.randrEventBase >= 0 &&
                                 event.type == connection_.randrEventBase + RRScreenChangeNotify);
}

bool X11Windowing::IsHostResize(const XEvent& event) const {
  return event.type == ConfigureNotify && connection_.host && connection_.host != connection_.root &&
         event.xconfigure.window == connection_.host;
}

void X11Windowing::ScreenChanged(const XEvent& event) {
  if (IsHostResize(event)) {
    connection_.widthPx = event.xconfigure.width;
    connection_.heightPx = event.xconfigure.height;
  } else {
    XEvent copy = event;
    // Updates the sizes Xlib caches, so it has to run before DisplayWidth and DisplayHeight are
    // read. It takes a non-const event, hence the copy.
    XRRUpdateConfiguration(&copy);
    // Inside a real host the size follows the host's own ConfigureNotify, not the screen.
    if (connection_.host && connection_.host != connection_.root) return;
    connection_.widthPx = DisplayWidth(connection_.display, connection_.screen);
    connection_.heightPx = DisplayHeight(connection_.display, connection_.screen);
  }
  for (auto& [id, window] : windows_)
    if (window->kind() == WindowKind::Saver)
      window->SetBounds(0, 0, connection_.widthPx, connection_.heightPx);
}

// Must agree with Dispatch: an event claimed here is withheld from the toolkit, so claiming one
// that Dispatch does not serve would lose it. A host is foreign, so its destruction is recognised
// through the windows that name it.
bool X11Windowing::Concerns(const XEvent& event) const {
  if (IsScreenChange(event)) return true;
  const Window window = EventWindow(event);
  if (Own(window)) return true;
  return event.type == DestroyNotify &&
         std::any_of(windows_.begin(), windows_.end(),
                     [window](const auto& w) { return w.second->host == window; });
}

void X11Windowing::Dispatch(const XEvent& event) {
  if (IsScreenChange(event)) {
    ScreenChanged(event);
    return;
  }
  const Window window = EventWindow(event);
  if (X11SurfaceWindow* own = Own(window)) {
    own->HandleEvent(event);
    return;
  }
  // A host went away: windows still inside it went with it.
  std::vector<Window> inside;
  for (auto& [id, w] : windows_)
    if (w->host == window && w->alive()) inside.push_back(id);
  // Each handler may destroy windows, so every one is looked up afresh.
  for (Window id : inside)
    if (X11SurfaceWindow* w = Own(id)) w->Gone();
}

Bool X11Windowing::IsOurs(Display*, XEvent* event, XPointer self) {
  // Xlib runs this predicate while it searches its queue, and a predicate may not call Xlib.
  // Concerns therefore has to keep to the event and the fields in memory.
  return reinterpret_cast<const X11Windowing*>(self)->Concerns(*event) ? True : False;
}

// Called for every event the toolkit reads, before it handles the event: one
// of ours never reaches the toolkit, which would drop the going of a window it
// does not know.
int X11Windowing::ToolkitEvent(void* event, void* self) {
  auto* windowing = static_cast<X11Windowing*>(self);
  const XEvent& xevent = *static_cast<const XEvent*>(event);
  if (!windowing->Concerns(xevent)) return 0;
  windowing->Dispatch(xevent);
  return 1;
}

// Returns a copy of the ids, so callers can loop over it while handlers add or remove windows.
std::vector<Window> X11Windowing::OpenWindows() const {
  std::vector<Window> open;
  for (const auto& [id, w] : windows_)
    if (w->alive()) open.push_back(id);
  return open;
}

void X11Windowing::EndSignalReadable(int, void* self) {
  static_cast<X11Windowing*>(self)->ServeEndSignals();
}

void X11Windowing::ServeEndSignals() {
  // The windows are asked in turn, and the first whose RequestClose returns true ends the round;
  // the program ends here when none does.
  if (!endSignals_.Take()) return;
  // A handler may end the program or destroy windows: each is looked up afresh.
  for (Window id : OpenWindows())
    if (X11SurfaceWindow* w = Own(id); w && w->RequestClose()) return;
  EndProgram();
}

void X11Windowing::DoEvents() {
  RunQueuedCloses();
  ServeEndSignals();
  // Events of our own windows are taken from the queue here; the toolkit reads
  // the rest itself, so that it also sends the pointer motion it gathers while
  // it empties the queue. What it reads of ours comes back through ToolkitEvent.
  XEvent event;
  // XCheckIfEvent does not block and leaves events that do not match in the queue for the toolkit.
  while (XCheckIfEvent(connection_.display, &event, IsOurs, reinterpret_cast<XPointer>(this)))
    Dispatch(event);
  Fl::check();
  timers_.FireDue();
  // This loop walks the live map, so TakeInput must not destroy a window.
  for (auto& [id, window] : windows_) window->TakeInput();
}

void X11Windowing::WaitEvents(int32_t maxMs) {
  // XPending also counts events Xlib has already read from the socket, which poll would not
  // notice, and it flushes pending requests before the sleep.
  if (queuedCloses_.empty() && XPending(connection_.display) == 0) {
    int64_t wait = std::max(maxMs, 0);
    const int64_t due = timers_.MsUntilNextDue();
    // A negative value means that no timer is set. With maxMs 200, a timer due in 120 ms and a
    // window waiting for input, the wait shrinks to 120 and then to 50.
    if (due >= 0 && due < wait) wait = due;
    if (std::any_of(windows_.begin(), windows_.end(),
                    [](const auto& w) { return w.second->WantsInput(); }))
      wait = std::min<int64_t>(wait, kInputRetryMs);
    pollfd fds[] = {{ConnectionNumber(connection_.display), POLLIN, 0},
                    {endSignals_.fd(), POLLIN, 0}};
    // The signal descriptor comes second so that it can be left out by count when it is not valid.
    // A wait of 0 skips the poll, and DoEvents follows however the poll ends.
    if (wait > 0) poll(fds, endSignals_.fd() >= 0 ? 2 : 1, static_cast<int>(wait));
  }
  DoEvents();
}

// The windows went with the server: each ends as when it is destroyed from
// outside (the saver stops its music and deletes its bitmap), and ends the
// program; EndProgram then gives the status of a lost connection.
void X11Windowing::ServerGone() {
  for (Window id : OpenWindows())
    if (X11SurfaceWindow* w = Own(id)) w->Gone();
  EndProgram();
}

void X11Windowing::EndProgram() {
  // Nothing more can be sent to a lost server, so this exit comes before any X request.
  if (ConnectionLost()) std::_Exit(1);
  for (auto& [id, window] : windows_) {
    window->ReleaseGrabs();
    window->ApplyCursor(false);
  }
  // _Exit runs no destructors and does not flush Xlib's buffer; without this sync the released
  // grabs and the restored cursor might not reach the server.
  XSync(connection_.display, False);
  std::_Exit(0);
}

}  // namespace platform::x11
