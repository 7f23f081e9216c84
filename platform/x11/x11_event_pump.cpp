// The event pump: our windows' events taken from the X queue, the toolkit's
// loop for the rest, the timers and the end signals, and the screen's changes.
#include "platform/x11/x11_windowing.h"

#include <FL/Fl.H>
#include <X11/extensions/Xrandr.h>
#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/x11/x11_surface_window.h"

namespace platform::x11 {

namespace {

// How often a saver that waits for another client's grab tries again while idle.
constexpr int64_t kInputRetryMs = 50;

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

bool X11Windowing::IsScreenChange(const XEvent& event) const {
  return IsHostResize(event) || (connection_.randrEventBase >= 0 &&
                                 event.type == connection_.randrEventBase + RRScreenChangeNotify);
}

bool X11Windowing::IsHostResize(const XEvent& event) const {
  return event.type == ConfigureNotify && connection_.host && connection_.host != connection_.root &&
         event.xconfigure.window == connection_.host;
}

bool X11Windowing::IsHostMapping(const XEvent& event) const {
  return (event.type == MapNotify || event.type == UnmapNotify) && connection_.host &&
         connection_.host != connection_.root && EventWindow(event) == connection_.host;
}

void X11Windowing::ScreenChanged(const XEvent& event) {
  if (IsHostResize(event)) {
    connection_.widthPx = event.xconfigure.width;
    connection_.heightPx = event.xconfigure.height;
  } else {
    XEvent copy = event;
    XRRUpdateConfiguration(&copy);
    if (connection_.host && connection_.host != connection_.root) return;
    connection_.widthPx = DisplayWidth(connection_.display, connection_.screen);
    connection_.heightPx = DisplayHeight(connection_.display, connection_.screen);
  }
  for (auto& [id, window] : windows_)
    if (window->kind() == WindowKind::Saver)
      window->SetBounds(0, 0, connection_.widthPx, connection_.heightPx);
}

bool X11Windowing::Concerns(const XEvent& event) const {
  if (IsScreenChange(event) || IsHostMapping(event)) return true;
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
  if (IsHostMapping(event)) {
    hostShown_ = event.type == MapNotify;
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
  while (XCheckIfEvent(connection_.display, &event, IsOurs, reinterpret_cast<XPointer>(this)))
    Dispatch(event);
  Fl::check();
  timers_.FireDue();
  for (auto& [id, window] : windows_) window->TakeInput();
}

void X11Windowing::WaitEvents(int32_t maxMs) {
  if (queuedCloses_.empty() && XPending(connection_.display) == 0) {
    int64_t wait = std::max(maxMs, 0);
    const int64_t due = timers_.MsUntilNextDue();
    if (due >= 0 && due < wait) wait = due;
    if (std::any_of(windows_.begin(), windows_.end(),
                    [](const auto& w) { return w.second->WantsInput(); }))
      wait = std::min<int64_t>(wait, kInputRetryMs);
    pollfd fds[] = {{ConnectionNumber(connection_.display), POLLIN, 0},
                    {endSignals_.fd(), POLLIN, 0}};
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

}  // namespace platform::x11
