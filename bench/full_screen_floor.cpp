// The least an X server can spend on a saver whose every frame covers the
// screen: a full-screen window that, at the display's refresh, has a pixmap of
// the screen's size copied onto it, each copy drawn before the next is sent.
// It draws nothing itself; the caller measures the server's CPU meanwhile.
//   zolen_full_screen_floor [seconds]      (on a display of the size to measure)
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/runtime/present_pacer.h"
#include "platform/x11/x11_connection.h"

namespace {

int Run(double seconds) {
  const platform::x11::Connection connection = platform::x11::OpenConnection();
  Display* display = connection.display;
  const auto width = static_cast<unsigned>(connection.widthPx);
  const auto height = static_cast<unsigned>(connection.heightPx);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const Window window =
      XCreateWindow(display, connection.root, 0, 0, width, height, 0, connection.depth,
                    InputOutput, connection.visual, CWOverrideRedirect, &attributes);
  XMapWindow(display, window);
  const Pixmap pixmap =
      XCreatePixmap(display, window, width, height, static_cast<unsigned>(connection.depth));
  const GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XSetForeground(display, gc, 0x406080);
  XFillRectangle(display, pixmap, gc, 0, 0, width, height);
  XSync(display, False);

  platform::PresentPacer pacer(connection.refreshHz);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int64_t frames = 0;
  while (std::chrono::steady_clock::now() < end) {
    pacer.WaitForSlot();
    XCopyArea(display, pixmap, window, gc, 0, 0, width, height, 0, 0);
    XSync(display, False);
    ++frames;
  }
  std::printf("screen %ux%u, %lld full-screen copies at %.2f Hz\n", width, height,
              static_cast<long long>(frames), connection.refreshHz);
  XFreeGC(display, gc);
  XFreePixmap(display, pixmap);
  XDestroyWindow(display, window);
  XSync(display, False);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 15;
  if (!(seconds > 0)) {
    std::fprintf(stderr, "usage: zolen_full_screen_floor [seconds > 0]\n");
    return 2;
  }
  try {
    return Run(seconds);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
