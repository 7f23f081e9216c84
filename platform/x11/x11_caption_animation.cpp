/*
 * Flies a plain coloured bar from one rectangle to another by moving and resizing a single
 * temporary window, and blocks the caller until it is gone. Each step interpolates between the two
 * normalised rectangles, then rounds and clamps the result to what X can carry.
 */
#include "platform/x11/x11_caption_animation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/x11/x11_pixel_format.h"

namespace platform::x11 {

namespace {

constexpr int kSteps = 10;
constexpr auto kStepTime = std::chrono::milliseconds(20);
constexpr int kCaptionHeight = 18;
constexpr uint32_t kCaptionColour = 0x000080;  // the classic active title bar

struct Box {
  double left, top, width, height;
};

// Accepts corners in either order. The edges are subtracted as doubles, so that distant ones
// cannot overflow.
Box Normalised(const Rect& r) {
  return {static_cast<double>(std::min(r.left, r.right)), static_cast<double>(std::min(r.top, r.bottom)),
          std::abs(static_cast<double>(r.right) - r.left),
          std::abs(static_cast<double>(r.bottom) - r.top)};
}

double Between(double a, double b, double t) { return a + (b - a) * t; }

// X coordinates and sizes are 16-bit.
int Coordinate(double v) { return static_cast<int>(std::lround(std::clamp(v, -32768.0, 32767.0))); }
// X refuses a window of width or height 0, hence the lower limit of 1.
unsigned Size(double v) { return static_cast<unsigned>(std::lround(std::clamp(v, 1.0, 32767.0))); }

}  // namespace

void AnimateCaption(const Connection& c, const Rect& from, const Rect& to) {
  const Box a = Normalised(from);
  const Box b = Normalised(to);
  XSetWindowAttributes attributes{};
  // Keeps the window manager from framing or placing the bar.
  attributes.override_redirect = True;
  attributes.background_pixel = VisualPixel(*c.visual, kCaptionColour);
  attributes.border_pixel = 0;
  Window bar = XCreateWindow(c.display, c.root, 0, 0, 1, 1, 0, c.depth, InputOutput, c.visual,
                             CWOverrideRedirect | CWBackPixel | CWBorderPixel, &attributes);
  // Both ends are drawn: t runs 0, 0.1 up to 1, eleven positions of 20 ms each.
  for (int step = 0; step <= kSteps; ++step) {
    const double t = static_cast<double>(step) / kSteps;
    const double height = std::min(Between(a.height, b.height, t), double{kCaptionHeight});
    XMoveResizeWindow(c.display, bar, Coordinate(Between(a.left, b.left, t)),
                      Coordinate(Between(a.top, b.top, t)), Size(Between(a.width, b.width, t)),
                      Size(height));
    // Mapped only once it has its first position, so that the 1 x 1 window at (0, 0) is not seen.
    if (step == 0) XMapRaised(c.display, bar);
    XSync(c.display, False);
    std::this_thread::sleep_for(kStepTime);
  }
  XDestroyWindow(c.display, bar);
  XSync(c.display, False);
}

}  // namespace platform::x11
