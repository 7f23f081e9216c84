// The least an X server can spend on a saver whose every frame covers the
// screen: a full-screen window that, at the display's refresh, has a pixmap of
// the screen's size drawn onto it, each frame drawn before the next is sent.
//   copy     the pixmap copied as it is
//   stretch  the pixmap stretched over the window by RENDER with the nearest
//            filter, its left W/6 .. W-1 columns widening by 8 per frame, as a
//            saver's stretch transition does
// It draws nothing itself; the caller measures the server's CPU meanwhile.
//   zolen_full_screen_floor [seconds] [copy|stretch]   (on a display of the size to measure)
#include <X11/Xlib.h>
#include <X11/extensions/Xrender.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <stdexcept>

#include "platform/runtime/present_pacer.h"
#include "platform/x11/x11_connection.h"

namespace {

struct Screen {
  Display* display;
  Window window;
  Pixmap pixmap;
  GC gc;
  int width;
  int height;
};

// One frame from the pixmap onto the window; `frame` counts from 0.
using DrawFrame = std::function<void(int64_t frame)>;

DrawFrame Copy(const Screen& s) {
  return [s](int64_t) {
    XCopyArea(s.display, s.pixmap, s.window, s.gc, 0, 0, static_cast<unsigned>(s.width),
              static_cast<unsigned>(s.height), 0, 0);
  };
}

DrawFrame Stretch(const Screen& s, const platform::x11::Connection& connection) {
  if (!connection.hasRender) throw std::runtime_error("the X server has no RENDER");
  XRenderPictFormat* format = XRenderFindVisualFormat(s.display, connection.visual);
  if (!format) throw std::runtime_error("RENDER has no picture format for the visual");
  const Picture source = XRenderCreatePicture(s.display, s.pixmap, format, 0, nullptr);
  const Picture target = XRenderCreatePicture(s.display, s.window, format, 0, nullptr);
  XRenderSetPictureFilter(s.display, source, FilterNearest, nullptr, 0);
  const int first = static_cast<int>(std::nearbyint(s.width / 6.0));
  const int64_t frames = (s.width - 1 - first) / 8 + 1;
  return [s, source, target, first, frames](int64_t frame) {
    const int columns = first + static_cast<int>(frame % frames) * 8;
    XTransform transform{};
    transform.matrix[0][0] = XDoubleToFixed(static_cast<double>(columns) / s.width);
    transform.matrix[1][1] = XDoubleToFixed(1);
    transform.matrix[2][2] = XDoubleToFixed(1);
    XRenderSetPictureTransform(s.display, source, &transform);
    XRenderComposite(s.display, PictOpSrc, source, None, target, 0, 0, 0, 0, 0, 0,
                     static_cast<unsigned>(s.width), static_cast<unsigned>(s.height));
  };
}

int Run(double seconds, bool stretch) {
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
  const Screen screen{display, window, pixmap, gc, connection.widthPx, connection.heightPx};
  const DrawFrame draw = stretch ? Stretch(screen, connection) : Copy(screen);

  platform::PresentPacer pacer(connection.refreshHz);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int64_t frames = 0;
  while (std::chrono::steady_clock::now() < end) {
    pacer.WaitForSlot();
    draw(frames);
    XSync(display, False);
    ++frames;
  }
  std::printf("screen %ux%u, %lld full-screen %s at %.2f Hz\n", width, height,
              static_cast<long long>(frames), stretch ? "stretches" : "copies",
              connection.refreshHz);
  XFreeGC(display, gc);
  XFreePixmap(display, pixmap);
  XDestroyWindow(display, window);
  XSync(display, False);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 15;
  const char* mode = argc > 2 ? argv[2] : "copy";
  const bool stretch = std::strcmp(mode, "stretch") == 0;
  if (!(seconds > 0) || (!stretch && std::strcmp(mode, "copy") != 0) || argc > 3) {
    std::fprintf(stderr, "usage: zolen_full_screen_floor [seconds > 0] [copy|stretch]\n");
    return 2;
  }
  try {
    return Run(seconds, stretch);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
