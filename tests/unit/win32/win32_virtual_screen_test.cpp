// The saver's rectangle on Windows: the whole virtual screen, on whatever side
// of the primary monitor the other monitors lie.
#include <gtest/gtest.h>

#include "platform/win32/win32_windowing.h"

namespace platform::win32 {
namespace {

struct Layout {
  const char* name;
  int x, y, cx, cy;  // the virtual-screen metrics
  Rect covered;      // what the saver window covers, in screen pixels
};

// The metrics of a system whose primary monitor is 1920 x 1080.
SystemMetrics MetricsOf(const Layout& layout) {
  return [layout](int index) {
    switch (index) {
      case SM_CXSCREEN: return 1920;
      case SM_CYSCREEN: return 1080;
      case SM_XVIRTUALSCREEN: return layout.x;
      case SM_YVIRTUALSCREEN: return layout.y;
      case SM_CXVIRTUALSCREEN: return layout.cx;
      case SM_CYVIRTUALSCREEN: return layout.cy;
      default: return 0;
    }
  };
}

TEST(Win32VirtualScreen, TheSaverCoversEveryMonitor) {
  const Layout layouts[] = {
      {"one monitor", 0, 0, 1920, 1080, {0, 0, 1920, 1080}},
      {"a second one right of it", 0, 0, 3200, 1080, {0, 0, 3200, 1080}},
      {"a second one left of it", -1280, 0, 3200, 1080, {-1280, 0, 1920, 1080}},
      {"a second one above it", 0, -1024, 1920, 2104, {0, -1024, 1920, 1080}},
      {"one left of it reaching higher and lower", -1600, -300, 3520, 1500, {-1600, -300, 1920, 1200}},
      {"a system without virtual-screen metrics", 0, 0, 0, 0, {0, 0, 1920, 1080}},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    const Win32Windowing ui(MetricsOf(layout));
    // The logic sizes its window and surfaces to the screen and puts the window at (0, 0).
    const int32_t width = ui.ScreenWidthPx();
    const int32_t height = ui.ScreenHeightPx();
    const Point topLeft = ui.virtualScreen().OnScreen(0, 0);
    const Point bottomRight = ui.virtualScreen().OnScreen(width, height);
    EXPECT_EQ((Rect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}), layout.covered);
    // A point of the saver's surfaces is where the monitors show it.
    EXPECT_EQ(ui.virtualScreen().OnScreen(-layout.x, -layout.y), (Point{0, 0}));
  }
}

}  // namespace
}  // namespace platform::win32
