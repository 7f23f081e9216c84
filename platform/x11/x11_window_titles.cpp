/*
 * Writes and reads window titles and searches the window tree by them. A title is stored twice, as
 * UTF-8 in the EWMH property and in the older WM_NAME; reading tries them in that order. The
 * search walks the root's children from the top down and compares titles, going through a window
 * manager's frame to the client inside it. It runs under one error trap, because other clients may
 * destroy their windows between two calls.
 */
#include "platform/x11/x11_window_titles.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <vector>

#include "platform/x11/x11_error_trap.h"

namespace platform::x11 {

namespace {

// Frames of window managers nest their client a few levels deep at most.
constexpr int kFrameDepth = 3;

// The list keeps the server's order, bottom window first. It is empty both for a window without
// children and when the query fails.
std::vector<Window> Children(Display* display, Window window) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  std::vector<Window> result;
  if (!XQueryTree(display, window, &root, &parent, &children, &count)) return result;
  result.assign(children, children + count);
  if (children) XFree(children);
  return result;
}

bool HasProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // A read of length 0 fetches no data but still reports the property's type, which stays None
  // when the window lacks the property.
  int status = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type,
                                  &format, &items, &after, &data);
  if (data) XFree(data);
  return status == Success && type != None;
}

// _NET_WM_NAME is UTF-8 whatever type a client gives it (some say STRING).
std::optional<std::string> Utf8Property(const Connection& c, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so 4096 allows 16384 bytes; a longer title is cut there.
  int status = XGetWindowProperty(c.display, window, property, 0, 4096, False, AnyPropertyType,
                                  &type, &format, &items, &after, &data);
  std::optional<std::string> text;
  if (status == Success && type != None && format == 8)
    text = std::string(reinterpret_cast<const char*>(data), items);
  if (data) XFree(data);
  return text;
}

std::optional<std::string> ClassicTitle(const Connection& c, Window window) {
  XTextProperty property{};
  if (!XGetWMName(c.display, window, &property)) return std::nullopt;
  std::optional<std::string> text;
  char** list = nullptr;
  int count = 0;
  // A positive result counts characters that could not be converted, and the list is still
  // delivered, so just negative values are errors. After an error the raw bytes serve as the
  // title.
  if (Xutf8TextPropertyToTextList(c.display, &property, &list, &count) >= Success && list) {
    std::string joined;
    for (int i = 0; i < count; ++i) joined += list[i];
    text = joined;
    XFreeStringList(list);
  } else if (property.value) {
    text = std::string(reinterpret_cast<const char*>(property.value), property.nitems);
  }
  if (property.value) XFree(property.value);
  return text;
}

bool TitleIs(const Connection& c, Window window, const std::string& utf8) {
  std::optional<std::string> title = WindowTitle(c, window);
  return title && *title == utf8;
}

// The client window a frame holds: the first window below `frame` that carries
// WM_STATE.
Window ClientOf(const Connection& c, Window frame, int depth) {
  // Ends the recursion: a start depth of 3 examines windows up to three levels below the frame.
  // All children of one level are tested before any is entered, so a direct child with the
  // property wins over a deeper one.
  if (depth == 0) return 0;
  std::vector<Window> children = Children(c.display, frame);
  for (Window child : children)
    if (HasProperty(c.display, child, c.wmState)) return child;
  for (Window child : children)
    if (Window client = ClientOf(c, child, depth - 1)) return client;
  return 0;
}

}  // namespace

void SetWindowTitle(const Connection& c, Window window, const std::string& utf8) {
  XChangeProperty(c.display, window, c.netWmName, c.utf8String, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  // WM_NAME as STRING (Latin-1) or compound text; UTF-8 where neither can hold it.
  char* list[] = {const_cast<char*>(utf8.c_str())};
  XTextProperty property{};
  // Here a positive result, meaning some characters were lost, counts as failure too, so the title
  // is stored whole as UTF-8 instead.
  if (Xutf8TextListToTextProperty(c.display, list, 1, XStdICCTextStyle, &property) == Success) {
    XSetWMName(c.display, window, &property);
  } else {
    XChangeProperty(c.display, window, XA_WM_NAME, c.utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  }
  if (property.value) XFree(property.value);
}

std::optional<std::string> WindowTitle(const Connection& c, Window window) {
  // An existing but empty property counts as a title, so WM_NAME is not consulted then.
  if (std::optional<std::string> title = Utf8Property(c, window, c.netWmName)) return title;
  return ClassicTitle(c, window);
}

Window FindTopLevelWindow(const Connection& c, const std::string& utf8) {
  // Windows may go away while we look; their errors are dropped.
  ErrorTrap trap(c.display);
  std::vector<Window> topLevel = Children(c.display, c.root);
  // Children lists the bottom window first, so walking backwards finds the topmost match.
  for (auto it = topLevel.rbegin(); it != topLevel.rend(); ++it) {
    if (TitleIs(c, *it, utf8)) return *it;
    // A window that carries WM_STATE is a client itself, not a frame, so its inner windows are not
    // searched.
    if (HasProperty(c.display, *it, c.wmState)) continue;
    if (Window client = ClientOf(c, *it, kFrameDepth); client && TitleIs(c, client, utf8))
      return client;
  }
  return 0;
}

}  // namespace platform::x11
