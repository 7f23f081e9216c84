/*
 * Exchanges properties and client messages with the window manager and asks RandR for the
 * monitors. LongsProperty does the reading for the manager check, the frame extents and the work
 * area, while SendToRoot carries the requests. Both requests ask WindowManagerRunning first:
 * without a manager, RequestFrameExtents gives up at once and ActivateWindow raises and focuses
 * the window itself. Whatever cannot be read comes back as an empty optional or list, except that
 * PrimaryMonitor falls back on the whole screen.
 */
#include "platform/x11/x11_window_manager.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/x11/x11_error_trap.h"

namespace platform::x11 {

namespace {

Atom Intern(const Connection& c, const char* name) { return XInternAtom(c.display, name, False); }

// The first `count` 32-bit items of a property, or none.
std::optional<std::vector<long>> LongsProperty(const Connection& c, Window window, Atom property,
                                               Atom type, unsigned long count) {
  ErrorTrap trap(c.display);
  Atom actualType = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(c.display, window, property, 0, static_cast<long>(count), False,
                                        type, &actualType, &format, &items, &after, &data);
  std::optional<std::vector<long>> result;
  // A property of another type is reported with Success but no items, so the item count has to be
  // tested too. A property shorter than `count` gives none rather than a partial result.
  if (status == Success && !trap.Failed() && data && format == 32 && items >= count) {
    // Xlib hands over 32-bit items as an array of long, which takes 8 bytes an item on 64-bit
    // Linux; reading them as int32_t would mix up the values.
    const long* values = reinterpret_cast<const long*>(data);
    result = std::vector<long>(values, values + count);
  }
  if (data) XFree(data);
  return result;
}

void SendToRoot(const Connection& c, Window window, Atom message, const long (&data)[5]) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = message;
  event.xclient.format = 32;
  for (int i = 0; i < 5; ++i) event.xclient.data.l[i] = data[i];
  // These two masks deliver the message to the clients that selected substructure events on the
  // root, the window manager among them.
  XSendEvent(c.display, c.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

}  // namespace

bool WindowManagerRunning(const Connection& c) {
  const Atom check = Intern(c, "_NET_SUPPORTING_WM_CHECK");
  const auto onRoot = LongsProperty(c, c.root, check, XA_WINDOW, 1);
  if (!onRoot) return false;
  // The check window names itself, so a stale property of a gone manager does not count.
  const auto onChild = LongsProperty(c, static_cast<Window>((*onRoot)[0]), check, XA_WINDOW, 1);
  return onChild && (*onChild)[0] == (*onRoot)[0];
}

std::optional<FrameExtents> ReadFrameExtents(const Connection& c, Window window) {
  const auto v = LongsProperty(c, window, Intern(c, "_NET_FRAME_EXTENTS"), XA_CARDINAL, 4);
  if (!v) return std::nullopt;
  return FrameExtents{static_cast<int>((*v)[0]), static_cast<int>((*v)[1]), static_cast<int>((*v)[2]),
                      static_cast<int>((*v)[3])};
}

std::optional<FrameExtents> RequestFrameExtents(const Connection& c, Window window, int timeoutMs) {
  if (!WindowManagerRunning(c)) return std::nullopt;
  SendToRoot(c, window, Intern(c, "_NET_REQUEST_FRAME_EXTENTS"), {0, 0, 0, 0, 0});
  XFlush(c.display);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Reads before it looks at the clock, so a timeout of 0 still gets one read. Extents already set
  // on the window are returned without a wait.
  while (true) {
    if (auto extents = ReadFrameExtents(c, window)) return extents;
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void ActivateWindow(const Connection& c, Window window, ActivationSource source) {
  if (WindowManagerRunning(c)) {
    SendToRoot(c, window, Intern(c, "_NET_ACTIVE_WINDOW"),
               {static_cast<long>(source), CurrentTime, 0, 0, 0});
  } else {
    ErrorTrap trap(c.display);
    XMapRaised(c.display, window);
    XSetInputFocus(c.display, window, RevertToParent, CurrentTime);
    // XSetInputFocus fails with BadMatch while the window is not viewable. The sync brings such an
    // error in while the trap still stands.
    XSync(c.display, False);
  }
  XFlush(c.display);
}

std::optional<Rect> DesktopWorkArea(const Connection& c) {
  const auto current = LongsProperty(c, c.root, Intern(c, "_NET_CURRENT_DESKTOP"), XA_CARDINAL, 1);
  const unsigned long desktop = current && (*current)[0] >= 0 ? static_cast<unsigned long>((*current)[0]) : 0;
  // The property holds four values for each desktop in turn. For desktop 2 the first 12 are
  // requested and its own start at index 8.
  const auto areas = LongsProperty(c, c.root, Intern(c, "_NET_WORKAREA"), XA_CARDINAL, 4 * (desktop + 1));
  if (!areas) return std::nullopt;
  const long* area = areas->data() + 4 * desktop;
  if (area[2] <= 0 || area[3] <= 0) return std::nullopt;
  // Position and size become edges: 0, 30, 1920, 1050 gives a rectangle from (0, 30) to (1920,
  // 1080).
  return Rect{static_cast<int32_t>(area[0]), static_cast<int32_t>(area[1]), static_cast<int32_t>(area[0] + area[2]),
              static_cast<int32_t>(area[1] + area[3])};
}

std::vector<Monitor> Monitors(const Connection& c) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  // XRRGetMonitors came with RandR 1.5, so 1.4 is turned away while 1.5 and 2.0 pass.
  if (!XRRQueryExtension(c.display, &eventBase, &errorBase) ||
      !XRRQueryVersion(c.display, &major, &minor) || major < 1 || (major == 1 && minor < 5))
    return {};
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(c.display, c.root, True, &count);
  if (!monitors) return {};
  std::vector<Monitor> found;
  for (int i = 0; i < count; ++i)
    found.push_back({{monitors[i].x, monitors[i].y, monitors[i].x + monitors[i].width,
                      monitors[i].y + monitors[i].height},
                     monitors[i].primary != 0});
  XRRFreeMonitors(monitors);
  return found;
}

Rect PrimaryMonitor(const Connection& c) {
  const std::vector<Monitor> monitors = Monitors(c);
  for (const Monitor& monitor : monitors)
    if (monitor.primary) return monitor.rect;
  for (const Monitor& monitor : monitors)
    if (monitor.rect.left == 0 && monitor.rect.top == 0) return monitor.rect;
  // Also reached with an empty list, so callers get a rectangle without RandR as well.
  return {0, 0, c.widthPx, c.heightPx};
}

}  // namespace platform::x11
