/*
 * Opens the X display, shares it with FLTK and gathers into one Connection what the server tells
 * of its screen, extensions and atoms. A missing resolution or refresh rate falls back on a
 * default, while a missing display or host window throws. HostIn needs a Connection that
 * OpenConnection has filled: it replaces the recorded size with the host window's and leaves the
 * resolution and refresh rate as they were.
 */
#include "platform/x11/x11_connection.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrender.h>
#include <X11/extensions/Xrandr.h>

#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/failure.h"
#include "platform/x11/x11_error_trap.h"

namespace platform::x11 {

namespace {

constexpr double kDefaultRefreshHz = 60;
constexpr int kDefaultDotsPerInch = 96;

// An inch is 25.4 mm: 1920 pixels over 508 mm give 96. A size of 0 mm would divide by zero, so it
// gets the default.
int DotsPerInch(int pixels, int millimetres) {
  if (pixels <= 0 || millimetres <= 0) return kDefaultDotsPerInch;
  return static_cast<int>(std::lround(pixels * 25.4 / millimetres));
}

// The desktop's logical resolution, the Xft.dpi resource that desktops set
// for their scale; none when it is not set or not a resolution.
std::optional<int> DesktopDotsPerInch(Display* display) {
  const char* resources = XResourceManagerString(display);
  if (!resources) return std::nullopt;
  XrmInitialize();
  XrmDatabase database = XrmGetStringDatabase(resources);
  if (!database) return std::nullopt;
  std::optional<int> dpi;
  char* type = nullptr;
  XrmValue value{};
  if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
    // The size counts the terminating null, which is left off; a size of 0 must not wrap round to
    // a huge length.
    const std::string text(value.addr, value.size > 0 ? value.size - 1 : 0);
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // Text without a leading number leaves `end` at its start. "120" gives 120, while "0" is
    // refused and the caller turns to the screen's millimetres.
    if (end != text.c_str() && number >= 24 && number <= 1200) dpi = static_cast<int>(std::lround(number));
  }
  // The value points into the database, so this waits until the number has been read.
  XrmDestroyDatabase(database);
  return dpi;
}

// The rate of the current screen configuration; servers without one (or that
// report 0) count as 60 Hz.
double RefreshRate(Display* display, Window root) {
  int eventBase = 0;
  int errorBase = 0;
  if (!XRRQueryExtension(display, &eventBase, &errorBase)) return kDefaultRefreshHz;
  XRRScreenConfiguration* config = XRRGetScreenInfo(display, root);
  if (!config) return kDefaultRefreshHz;
  short rate = XRRConfigCurrentRate(config);
  XRRFreeScreenConfigInfo(config);
  return rate > 0 ? rate : kDefaultRefreshHz;
}

}  // namespace

Connection OpenConnection() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name)
    throw Failure("Zolen: cannot open an X display: DISPLAY is not set.");
  Display* display = XOpenDisplay(name);
  if (!display)
    throw Failure(std::string("Zolen: cannot open the X display \"") + name +
                  "\". Is DISPLAY set and the X server running?");
  // FLTK takes this connection instead of opening one of its own, so it has to come before FLTK
  // needs a display.
  fl_open_display(display);
  InstallErrorHandlers();

  Connection c;
  c.display = display;
  c.screen = DefaultScreen(display);
  c.root = RootWindow(display, c.screen);
  c.visual = DefaultVisual(display, c.screen);
  c.depth = DefaultDepth(display, c.screen);
  c.widthPx = DisplayWidth(display, c.screen);
  c.heightPx = DisplayHeight(display, c.screen);
  // The desktop's single value serves both axes and wins over the physical size.
  if (const std::optional<int> desktop = DesktopDotsPerInch(display)) {
    c.dotsPerInchX = c.dotsPerInchY = *desktop;
  } else {
    c.dotsPerInchX = DotsPerInch(c.widthPx, DisplayWidthMM(display, c.screen));
    c.dotsPerInchY = DotsPerInch(c.heightPx, DisplayHeightMM(display, c.screen));
  }
  c.refreshHz = RefreshRate(display, c.root);
  int randrErrorBase = 0;
  if (!XRRQueryExtension(display, &c.randrEventBase, &randrErrorBase)) c.randrEventBase = -1;
  c.hasShm = XShmQueryExtension(display) == True;
  // The server assigns extension event numbers at run time, so the type is the base plus the
  // extension's offset.
  if (c.hasShm) c.shmCompletionEvent = XShmGetEventBase(display) + ShmCompletion;
  // False creates an atom the server does not know yet.
  c.netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  c.utf8String = XInternAtom(display, "UTF8_STRING", False);
  c.wmState = XInternAtom(display, "WM_STATE", False);
  c.wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
  c.wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  c.netWmBypassCompositor = XInternAtom(display, "_NET_WM_BYPASS_COMPOSITOR", False);
  int renderEventBase = 0;
  int renderErrorBase = 0;
  c.hasRender = XRenderQueryExtension(display, &renderEventBase, &renderErrorBase) == True;
  return c;
}

void HostIn(Connection& c, Window window) {
  c.host = window ? window : c.root;
  // The window id comes from outside and may be stale; the trap must stand before the request that
  // would raise the X error.
  ErrorTrap trap(c.display);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(c.display, c.host, &attributes) || trap.Failed())
    throw Failure("Zolen: the window " + std::to_string(c.host) +
                  " that XScreenSaver named does not exist.");
  c.widthPx = attributes.width;
  c.heightPx = attributes.height;
  // Its size is followed; the root's comes with RandR.
  if (c.host != c.root) XSelectInput(c.display, c.host, StructureNotifyMask);
}

}  // namespace platform::x11
