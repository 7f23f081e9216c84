// Runs the saver's display cycle on the X display for whole cycles, with the
// program folder in a fresh temporary folder and no music, and reports how
// long the first light-field frame took from the start of the process, and per
// cycle the frames presented, those that missed their slot and the longest
// time between two presents.
//   zolen_cycle_pace [cycles] [density]      (on a display of the size to measure)
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include "platform/failure.h"
#include "platform/fake/fake_multimedia.h"
#include "platform/fake/fake_os_services.h"
#include "platform/fake/temporary_folder.h"
#include "platform/files.h"
#include "platform/graphics/gdi.h"
#include "platform/runtime/random.h"
#include "platform/system.h"
#include "platform/runtime/timers.h"
#include "platform/x11/x11_backend.h"
#include "platform/x11/x11_windowing.h"
#include "saver/cls_picture.h"
#include "saver/zolen_s.h"
#include "startup/zolen_b.h"

namespace {

struct Done {};

// Seconds since this process started, from its start time in /proc.
double SecondsSinceProcessStart() {
  std::ifstream in("/proc/self/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), {});
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  for (int i = 3; i <= 22; ++i) fields >> field;  // field 22: start time in clock ticks
  timespec boot{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  const double started = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
  return static_cast<double>(boot.tv_sec) + boot.tv_nsec / 1e9 - started;
}

double Milliseconds(platform::PresentPacer::Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

int Run(int cycles, int16_t density, char* program) {
  char* argv[] = {program, nullptr};
  const platform::x11::Invocation invocation = platform::x11::ReadInvocation(1, argv, nullptr);
  // The real windows and dialogs; the settings and the sound are the fakes'.
  platform::Backend backend = platform::x11::OpenBackend(invocation);
  std::unique_ptr<platform::Windowing>& ui = backend.ui;
  auto& x11 = dynamic_cast<platform::x11::X11Windowing&>(*ui);
  const platform::fake::TemporaryFolder folder("zolen-cycle-pace");
  platform::fake::FakeOsServices os;
  os.command = u"/s";
  os.appPath = platform::FromFsPath(folder.path());
  platform::fake::FakeMultimedia media;
  std::unique_ptr<platform::DialogToolkit>& dialogs = backend.dialogs;
  platform::Gdi gdi;
  const auto start = std::chrono::system_clock::now();
  platform::Random random([start] {
    return std::chrono::duration<double>(std::chrono::system_clock::now() - start).count();
  });
  platform::System sys{*ui, os, media, gdi, random, *dialogs};
  Zolen_B::Density = density;

  std::printf("screen %dx%d, density %d, refresh %.2f Hz\n", ui->ScreenWidthPx(),
              ui->ScreenHeightPx(), density, x11.connection().refreshHz);
  saver::Zolen_S window(sys);
  platform::HDC shown = 0;
  int cycle = 0;
  // Ticks after every frame's present: a new picture starts a cycle.
  platform::Timer watch(ui->Timers(), 1, [&] {
    const platform::HDC dc = saver::OffscreenPicture(gdi).hDC;
    if (dc == 0 || dc == shown) return;
    auto& pacer = x11.pacer();
    if (cycle == 0) {
      std::printf("first light-field frame %.1f ms after the process started\n",
                  SecondsSinceProcessStart() * 1000);
    } else {
      const auto& stats = pacer.stats();
      std::printf("cycle %d: %lld frames, %lld late, longest time between frames %.1f ms "
                  "(frame period %.1f ms)\n",
                  cycle, static_cast<long long>(stats.presents), static_cast<long long>(stats.late),
                  Milliseconds(stats.longestGap), Milliseconds(pacer.Interval()));
    }
    std::fflush(stdout);
    pacer.ResetStats();
    shown = dc;
    if (++cycle > cycles) throw Done{};
  });
  watch.SetEnabled(true);
  try {
    window.Form_Load();
  } catch (const Done&) {
    return 0;
  }
  std::fprintf(stderr, "the display cycle stopped\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int cycles = argc > 1 ? std::atoi(argv[1]) : 2;
  const int density = argc > 2 ? std::atoi(argv[2]) : 6;
  if (cycles < 1 || density < 1 || density > 32767) {
    std::fprintf(stderr, "usage: zolen_cycle_pace [cycles >= 1] [density]\n");
    return 2;
  }
  try {
    return Run(cycles, static_cast<int16_t>(density), argv[0]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}
