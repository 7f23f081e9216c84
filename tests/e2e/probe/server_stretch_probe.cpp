// Shows the four stretch transitions of a picture whose every pixel names its
// own column and row on the X display, as the saver does (its first and last
// frames asked exact, the others within one step), reads every checked frame
// back from the server and compares it with the client-side stretch. One line
// per transition:
//   <name> frames <n> exact <n> first exact|differs last exact|differs
//   max column <d> max row <d> differing pixels <n> drawn by server|client
//   server_stretch_probe [every]      (checks every n-th frame, first and last always)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "platform/graphics/gdi.h"
#include "platform/dialog/picture_box.h"
#include "platform/text/numbers.h"
#include "platform/x11/x11_backend.h"
#include "platform/x11/x11_invocation.h"
#include "platform/x11/x11_surface_window.h"
#include "platform/x11/x11_windowing.h"

namespace {

// The low 12 bits hold the column (0 to 4095) and the bits above hold the row, so row 3, column 5
// becomes 3 << 12 | 5 = 12293. With at most 4096 rows the value also stays inside 24 bits of
// colour.
constexpr uint32_t kColumnBits = 12;
constexpr uint32_t kColumnMask = (1u << kColumnBits) - 1;

platform::Surface CoordinatePicture(int32_t w, int32_t h) {
  platform::Surface picture(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x)
      picture.setPixel(x, y, static_cast<uint32_t>(y) << kColumnBits | static_cast<uint32_t>(x));
  return picture;
}

struct Transition {
  const char* name;
  bool horizontal;
  bool fromFarEdge;  // the strip is anchored at the right or bottom edge
  int32_t start, last, step;
};

// The two maxima are kept apart, so the largest column error and the largest row error may come
// from different pixels. A pixel wrong in both directions still counts once in the total.
struct Deviation {
  int64_t maxColumn = 0;
  int64_t maxRow = 0;
  int64_t pixels = 0;
};

// Each shown pixel against the column and row the client-side stretch takes.
Deviation Compare(const platform::Surface& shown, int32_t sx, int32_t sy, int32_t sw, int32_t sh) {
  Deviation d;
  const int64_t w = shown.width(), h = shown.height();
  for (int64_t j = 0; j < h; ++j) {
    // The division truncates, so a source strip of 100 rows on 600 shown rows gives row 0 for j =
    // 0 to 5 and row 1 from j = 6. Both maps are computed in 64 bits, and shown pixels must follow
    // this same rounding to count as exact.
    const int64_t row = sy + j * sh / h;
    const uint32_t* line = shown.row(static_cast<int32_t>(j));
    for (int64_t i = 0; i < w; ++i) {
      const int64_t column = sx + i * sw / w;
      const int64_t gotColumn = line[i] & kColumnMask;
      // The row takes all upper bits, so anything the server leaves in the top byte would count as
      // a row error.
      const int64_t gotRow = line[i] >> kColumnBits;
      if (gotColumn == column && gotRow == row) continue;
      ++d.pixels;
      d.maxColumn = std::max(d.maxColumn, std::abs(gotColumn - column));
      d.maxRow = std::max(d.maxRow, std::abs(gotRow - row));
    }
  }
  return d;
}

int Run(int every, char* program) {
  char* argv[] = {program, nullptr};
  const platform::x11::Invocation invocation = platform::x11::ReadInvocation(1, argv, nullptr);
  platform::Backend backend = platform::x11::OpenBackend(invocation);
  std::unique_ptr<platform::Windowing>& ui = backend.ui;
  const int32_t w = ui->ScreenWidthPx();
  const int32_t h = ui->ScreenHeightPx();
  if (w > static_cast<int32_t>(kColumnMask) + 1 || h > (1 << 12)) {
    std::fprintf(stderr, "the screen is too large for the coordinate picture\n");
    return 2;
  }
  platform::Gdi gdi;
  auto window = ui->CreateSurfaceWindow({u"stretch probe", platform::WindowKind::Saver, 0}, {});
  auto& x11Window = dynamic_cast<platform::x11::X11SurfaceWindow&>(*window);
  platform::PictureBox display(gdi, 0);
  display.ShowOn(window.get());
  window->SetBounds(0, 0, w, h);
  display.SetSize(w, h);
  window->Show();
  const platform::HDC picture = gdi.CreateCompatibleDC(display.hDC());
  const platform::Surface coordinates = CoordinatePicture(w, h);
  gdi.SetStretchBltMode(display.hDC(), platform::COLORONCOLOR);

  const int32_t sixthW = platform::CInt16(static_cast<double>(w) / 6);
  const int32_t sixthH = platform::CInt16(static_cast<double>(h) / 6);
  const Transition transitions[] = {
      {"ZoomEnterH", true, false, sixthW, w - 1, 8},
      {"ZoomLeaveH", true, true, w, sixthW, -8},
      {"ZoomEnterV", false, false, sixthH, h, 6},
      {"ZoomLeaveV", false, true, h, sixthH, -6},
  };
  platform::Surface shown;
  for (const Transition& t : transitions) {
    // Every transition starts from a picture new to the window, as in the cycle.
    gdi.DeleteObject(gdi.SelectObject(picture, gdi.CreateBitmap(coordinates)));
    int frames = 0, checked = 0, exact = 0;
    bool firstExact = false, lastExact = false, server = true;
    Deviation worst;
    const int32_t count = (t.last - t.start) / t.step + 1;
    for (int32_t k = 0; k < count; ++k) {
      const int32_t v = t.start + k * t.step;
      const int32_t sx = t.horizontal && t.fromFarEdge ? w - v : 0;
      const int32_t sy = !t.horizontal && t.fromFarEdge ? h - v : 0;
      const int32_t sw = t.horizontal ? v : w;
      const int32_t sh = t.horizontal ? h : v;
      gdi.StretchBlt(display.hDC(), 0, 0, w, h, picture, sx, sy, sw, sh, platform::SRCCOPY);
      display.Refresh(k == 0 || k == count - 1 ? platform::StretchPrecision::Exact
                                               : platform::StretchPrecision::WithinOneStep);
      ++frames;
      server = server && x11Window.ServerDrawsFrame();
      if (k != 0 && k != count - 1 && k % every != 0) continue;
      if (!ui->CaptureWindow(window->hWnd(), shown)) {
        std::fprintf(stderr, "the window cannot be read back\n");
        return 1;
      }
      ++checked;
      const Deviation d = Compare(shown, sx, sy, sw, sh);
      exact += d.pixels == 0 ? 1 : 0;
      if (k == 0) firstExact = d.pixels == 0;
      if (k == count - 1) lastExact = d.pixels == 0;
      worst.maxColumn = std::max(worst.maxColumn, d.maxColumn);
      worst.maxRow = std::max(worst.maxRow, d.maxRow);
      worst.pixels += d.pixels;
    }
    std::printf("%s frames %d checked %d exact %d first %s last %s max column %lld max row %lld "
                "differing pixels %lld drawn by %s\n",
                t.name, frames, checked, exact, firstExact ? "exact" : "differs",
                lastExact ? "exact" : "differs", static_cast<long long>(worst.maxColumn),
                static_cast<long long>(worst.maxRow), static_cast<long long>(worst.pixels),
                server ? "server" : "client");
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int every = argc > 1 ? std::atoi(argv[1]) : 1;
  // atoi gives 0 for text without a leading number, so that ends here as well. Zero must not reach
  // Run, where it would be the divisor in k % every.
  if (every < 1) {
    std::fprintf(stderr, "usage: server_stretch_probe [every >= 1]\n");
    return 2;
  }
  try {
    return Run(every, argv[0]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
