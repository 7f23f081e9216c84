#include "platform/runtime/unseen_rest.h"
#include "platform/text/numbers.h"
#include "saver/cls_picture.h"
#include "saver/zolen_s.h"
#include "startup/zolen_b.h"

namespace saver {

namespace {

// A sixth of a screen side, rounded half to even into a 16-bit value.
int32_t Sixth(int16_t side) { return platform::CInt16(static_cast<double>(side) / 6); }

struct SourceRect {
  int32_t x, y, width, height;
};

}  // namespace

void Zolen_S::ZoomEnterH() { Zoom(Edge::Left, Sixth(ScreenWidthPx), ScreenWidthPx - 1, 8); }
void Zolen_S::ZoomLeaveH() { Zoom(Edge::Right, ScreenWidthPx, Sixth(ScreenWidthPx), -8); }
void Zolen_S::ZoomEnterV() { Zoom(Edge::Top, Sixth(ScreenHeightPx), ScreenHeightPx, 6); }
void Zolen_S::ZoomLeaveV() { Zoom(Edge::Bottom, ScreenHeightPx, Sixth(ScreenHeightPx), -6); }

void Zolen_S::Zoom(Edge anchor, int32_t start, int32_t last, int32_t step) {
  const int32_t w = ScreenWidthPx;
  const int32_t h = ScreenHeightPx;
  Zolen_B::ScratchResult = sys_.gdi.SetStretchBltMode(Display().hDC(), platform::COLORONCOLOR);
  // v stays within the 16-bit range of the screen size; computing it wider
  // lets the last step past the bound end the loop instead of overflowing.
  for (int32_t v = start; step > 0 ? v <= last : v >= last; v += step) {
    // Nobody sees a frame while the window is covered or the monitor is off.
    platform::RestWhileUnseen(sys_.ui, *window_);
    SourceRect source{};
    switch (anchor) {
      case Edge::Left: source = {0, 0, v, h}; break;
      case Edge::Right: source = {w - v, 0, v, h}; break;
      case Edge::Top: source = {0, 0, w, v}; break;
      case Edge::Bottom: source = {0, h - v, w, v}; break;
    }
    Zolen_B::ScratchResult = sys_.gdi.StretchBlt(
        Display().hDC(), 0, 0, w, h, saver::OffscreenPicture(sys_.gdi).hDC, source.x, source.y,
        source.width, source.height, platform::SRCCOPY);
    // The frames between may come within a source column or row of the
    // stretch where the window system draws them; the first, where the new
    // picture appears, and the last, which stays while the next image is made
    // or the next picture loaded, are exact.
    const bool end = v == start || (step > 0 ? v + step > last : v + step < last);
    Display().Refresh(end ? platform::StretchPrecision::Exact
                          : platform::StretchPrecision::WithinOneStep);
    sys_.ui.DoEvents();
  }
}

}  // namespace saver
