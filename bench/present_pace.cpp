// Presents full-screen frames on a saver window as fast as it takes them and
// reports how well they keep to the display's refresh.
//   zolen_present_pace [frames]      (on a display of the size to measure)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "platform/failure.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_windowing.h"

namespace {

// Times the return of each Present plus its event handling, then counts the gaps that stray from
// the refresh interval. Needs at least two frames, which main checks.
int Run(int frameCount) {
  platform::x11::X11Windowing ui(platform::x11::OpenConnection());
  const auto& connection = ui.connection();
  platform::WindowEvents events;
  auto window = ui.CreateSurfaceWindow({u"present pace", platform::WindowKind::Saver, 0}, events);
  // Two frames drawn beforehand, so that only presenting is measured.
  const platform::Surface frames[2] = {
      platform::Surface(ui.ScreenWidthPx(), ui.ScreenHeightPx(), 0x204080),
      platform::Surface(ui.ScreenWidthPx(), ui.ScreenHeightPx(), 0x804020)};
  window->Show();
  // Handles the events pending after Show before the clock starts, to keep them out of the first
  // frame.
  ui.DoEvents();

  using Clock = std::chrono::steady_clock;
  // In seconds, like the gaps: 60 Hz gives about 0.0167.
  const double interval = 1.0 / connection.refreshHz;
  std::vector<double> gaps;
  gaps.reserve(static_cast<std::size_t>(frameCount));
  const Clock::time_point start = Clock::now();
  Clock::time_point previous = start;
  for (int i = 0; i < frameCount; ++i) {
    // The two pictures alternate, so successive frames differ in colour.
    window->Present(frames[i % 2], 0, 0);
    ui.DoEvents();
    const Clock::time_point now = Clock::now();
    // The first frame has no present before it to measure from, so 300 frames give 299 gaps.
    if (i > 0) gaps.push_back(std::chrono::duration<double>(now - previous).count());
    previous = now;
  }
  const double seconds = std::chrono::duration<double>(previous - start).count();
  int late = 0;
  int early = 0;
  for (double gap : gaps) {
    // At 60 Hz a gap above 25 ms is late and one below about 8.3 ms is early.
    if (gap > 1.5 * interval) ++late;
    if (gap < 0.5 * interval) ++early;
  }
  std::printf("screen %dx%d, MIT-SHM %s\n", ui.ScreenWidthPx(), ui.ScreenHeightPx(),
              connection.hasShm ? "yes" : "no");
  std::printf("reported refresh %.2f Hz; achieved %.2f frames/s over %d frames\n",
              connection.refreshHz, (frameCount - 1) / seconds, frameCount);
  std::printf("late frames (gap > 1.5 intervals): %d; early frames (gap < 0.5 intervals): %d\n",
              late, early);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 300;
  // One frame would leave no gap to judge. Text that is not a number becomes 0 in atoi and ends
  // here as well, with exit code 2 rather than the 1 of a failed run.
  if (frames < 2) {
    std::fprintf(stderr, "usage: zolen_present_pace [frames >= 2]\n");
    return 2;
  }
  try {
    return Run(frames);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
